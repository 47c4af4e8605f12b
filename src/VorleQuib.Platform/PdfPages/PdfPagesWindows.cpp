#include "VorleQuib.Platform/PdfPages/PdfPages.h"

#include "VorleQuib.Core/Basics/Errors.h"

namespace VorleQuib {

// The system's PDF renderer is a Windows Runtime class that this program does not bind yet: rendering pages
// takes the converter's failure path on Windows.
std::unique_ptr<PdfPages> PdfPages::Open(const QString&)
{
    throw Error("PDF pages cannot be drawn on this system");
}

} // namespace VorleQuib
