#include "VorleQuib.Platform/MediaSessions/MediaAppLaunch.h"

namespace VorleQuib {

std::optional<QString> MediaAppLaunch::ProcessName(const QString& appId)
{
    if (appId.size() < 4 || !appId.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return std::nullopt;
    QString name = appId.left(appId.size() - 4);
    name = name.mid(std::max(name.lastIndexOf('\\'), name.lastIndexOf('/')) + 1);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> MediaAppLaunch::AppsFolderArgument(const QString& appId)
{
    if (appId.isEmpty())
        return std::nullopt;
    for (const QChar c : appId)
        if (c == '"' || c == ',' || c.category() == QChar::Other_Control)
            return std::nullopt;
    return QStringLiteral("shell:AppsFolder\\") + appId;
}

} // namespace VorleQuib
