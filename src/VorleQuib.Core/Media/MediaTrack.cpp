/*
 * Derives a short application name, and whether the application is a browser, from the text of its
 * id alone.
 */
#include "VorleQuib.Core/Media/MediaTrack.h"

namespace VorleQuib {

const MediaTrack MediaTrack::Empty{};

QString MediaTrack::AppNameOf(const QString& appId)
{
    const qsizetype bang = appId.indexOf('!');
    if (bang < 0) {
        if (appId.size() >= 4 && appId.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            return appId.left(appId.size() - 4);
        return appId;
    }
    // The part after the "!" names the application unless it is the generic "App"; then the last
    // dotted part of the package name serves. "Vendor.Suite_1a2b!Mail" gives "Mail",
    // "Vendor.Suite.Player_1a2b!App" gives "Player".
    const QString entry = appId.mid(bang + 1);
    if (entry.compare(QLatin1String("App"), Qt::CaseInsensitive) != 0)
        return entry;
    const QString package = appId.left(bang).section('_', 0, 0);
    return package.section('.', -1);
}

bool MediaTrack::IsBrowserAppId(const QString& appId)
{
    // "chromium" is how that browser's sessions name themselves on Linux, and it holds none of the others.
    static const char* const fragments[] = {"chrome",  "msedge", "firefox", "brave", "opera",
                                            "vivaldi", "arc",    "browser", "zen",   "chromium"};
    // A fragment may stand anywhere in the id and in any case, so paths, vendor prefixes and
    // ".exe" endings don't matter.
    for (const char* fragment : fragments)
        if (appId.contains(QLatin1String(fragment), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace VorleQuib
