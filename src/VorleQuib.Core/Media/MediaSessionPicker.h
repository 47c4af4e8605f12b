#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace VorleQuib {

/// One system media session as the choice of the followed one sees it.
struct MediaSessionState {
    QString Id;
    /// Empty while the session's title is blank.
    QString TrackKey;
    bool IsPlaying = false;
    /// Media clock seconds at which the session last started playing.
    std::optional<double> LastPlayingAt;
};

struct MediaPickInput {
    const std::vector<MediaSessionState>& Sessions;
    /// The session that the system itself names as current.
    std::optional<QString> CurrentId;
    /// Session id -> the track key it showed when the user dismissed it.
    const QHash<QString, QString>& Dismissed;
    bool HideBrowsers = false;
};

namespace MediaSessionPicker {

/// A playing session beats a paused one, the system's current one is preferred within each group, and recency
/// decides otherwise. A dismissed session stays out until its track changes.
std::optional<QString> Pick(const MediaPickInput& input);

} // namespace MediaSessionPicker

} // namespace VorleQuib
