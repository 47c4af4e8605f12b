#include "VorleQuib.Platform/Process/ProcessEnd.h"

#include <cstdlib>

namespace VorleQuib::ProcessEnd {

void Prepare() {}

void Now(int status)
{
    std::exit(status);
}

} // namespace VorleQuib::ProcessEnd
