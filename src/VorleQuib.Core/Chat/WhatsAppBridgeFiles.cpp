/*
 * Turns an application version into three dotted numbers, or 0.1.0 when none can be read.
 */
#include "VorleQuib.Core/Chat/WhatsAppBridgeFiles.h"

#include <QVersionNumber>

namespace VorleQuib {

QString BridgeAppVersion(const QString& applicationVersion)
{
    const QVersionNumber version = QVersionNumber::fromString(applicationVersion);
    if (version.isNull())
        return QStringLiteral("0.1.0");
    // Missing parts become 0 and further ones are dropped: "2.5" gives "2.5.0".
    return QStringLiteral("%1.%2.%3")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion());
}

} // namespace VorleQuib
