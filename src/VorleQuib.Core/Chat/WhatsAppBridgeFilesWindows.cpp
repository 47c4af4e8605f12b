/*
 * Supplies the Windows definition of BridgeFileName, a fixed name without a path.
 */
#include "VorleQuib.Core/Chat/WhatsAppBridgeFiles.h"

namespace VorleQuib {

QString BridgeFileName()
{
    return QStringLiteral("Telvaris.exe");
}

} // namespace VorleQuib
