#include "VorleQuib.Platform/Process/ProcessEnd.h"

#include <cstdlib>

namespace VorleQuib::ProcessEnd {

void Now(int status)
{
    std::exit(status);
}

} // namespace VorleQuib::ProcessEnd
