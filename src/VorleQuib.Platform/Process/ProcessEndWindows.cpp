#include "VorleQuib.Platform/Process/ProcessEnd.h"

#include <QImageReader>

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace VorleQuib::ProcessEnd {

void Prepare()
{
    QImageReader::supportedImageFormats();
}

void Now(int status)
{
    std::fflush(nullptr);
    // Objects with static lifetime and the libraries' tidying at exit are skipped: what must be kept has been
    // written, and the system takes back the rest.
    TerminateProcess(GetCurrentProcess(), UINT(status));
    std::abort();
}

} // namespace VorleQuib::ProcessEnd
