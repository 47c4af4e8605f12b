#include "VorleQuib.Platform/CodePages/CodePages.h"

namespace VorleQuib {

// Qt's named decoders (ICU) know the legacy code pages here, and the readers use them by default.
CodePages::Decoder CodePages::SystemDecoder()
{
    return {};
}

} // namespace VorleQuib
