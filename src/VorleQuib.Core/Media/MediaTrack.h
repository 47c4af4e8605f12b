#pragma once

#include <QString>

namespace VorleQuib {

/// What one media session plays. Every text is empty when the session gives none.
struct MediaTrack {
    QString Title;
    QString Artist;
    QString Album;
    /// The application that publishes the session.
    QString AppId;

    static const MediaTrack Empty;

    /// A blank title means that nothing plays.
    bool IsEmpty() const { return Title.trimmed().isEmpty(); }
    QString Subtitle() const { return Artist.trimmed().isEmpty() ? Album : Artist; }
    /// A short name of the application: "Vendor.Player_1a2b!App" gives "Player", "player.exe" gives "player".
    QString AppName() const { return AppNameOf(AppId); }
    /// Names the track across refreshes: artwork reuse, dismissal, lyrics.
    QString Key() const { return AppId + '|' + Title + '|' + Artist + '|' + Album; }
    bool IsLikelyBrowser() const { return IsBrowserAppId(AppId); }

    static QString AppNameOf(const QString& appId);
    static bool IsBrowserAppId(const QString& appId);

    bool operator==(const MediaTrack&) const = default;
};

} // namespace VorleQuib
