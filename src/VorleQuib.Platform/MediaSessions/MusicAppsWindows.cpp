/*
 * Builds the path of Spotify.exe below the roaming application-data folder without checking that
 * it exists; if the folder is unknown, the result is empty.
 */
#include "VorleQuib.Platform/MediaSessions/MusicApps.h"

#include <QDir>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace VorleQuib {
namespace {

QString RoamingFolder()
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    // The buffer is the caller's to free, even after a failed call; null is accepted.
    CoTaskMemFree(path);
    return folder;
}

QString SpotifyPath()
{
    const QString roaming = RoamingFolder();
    if (roaming.isEmpty())
        return {};
    return QDir::toNativeSeparators(roaming + QStringLiteral("/Spotify/Spotify.exe"));
}

} // namespace

QString MusicApps::SpotifyProgram()
{
    return SpotifyPath();
}

} // namespace VorleQuib
