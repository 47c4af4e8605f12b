#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace VorleQuib {

/// The system's own words for a session's state.
enum class MediaPlaybackStatus { Closed, Opened, Changing, Stopped, Playing, Paused };
enum class MediaRepeat { None, Track, List };

/// Reads a session's artwork as encoded image bytes. Blocking: it runs on the pool, and gives up when `stop` is
/// requested. Throws Error when the image cannot be had.
using MediaThumbnail = std::function<QByteArray(std::stop_token stop)>;

struct MediaProperties {
    QString Title;
    QString Artist;
    QString AlbumTitle;
    /// Empty when the session shows no artwork.
    MediaThumbnail Thumbnail;
};

struct MediaPlaybackInfo {
    MediaPlaybackStatus Status = MediaPlaybackStatus::Closed;
    bool CanGoNext = false;
    bool CanGoPrevious = false;
    bool CanChangePosition = false;
    bool CanShuffle = false;
    bool CanRepeat = false;
    std::optional<bool> Shuffle;
    std::optional<MediaRepeat> Repeat;
    std::optional<double> Rate;
};

struct MediaTimeline {
    Seconds Start{};
    Seconds End{};
    Seconds Position{};
    /// When the session last reported the position.
    Instant LastUpdated{};
};

struct MediaCommand {
    enum Kind { TogglePlayPause, SkipNext, SkipPrevious, ChangePosition, ChangeShuffle, ChangeRepeat } What;
    /// ChangePosition, from the timeline's start.
    Ticks Position{};
    bool Shuffle = false;
    MediaRepeat Repeat = MediaRepeat::None;
};

/// One application's media session. Its signals are raised on the UI thread. A session that went away fails
/// its reads with Error.
class MediaSession : public QObject {
    Q_OBJECT
public:
    /// The publishing application's id ("" when it gives none).
    virtual QString AppId() const = 0;

    /// Answers on the UI thread, later; `done` gets nothing when the session cannot be read, with the reason.
    virtual void ReadProperties(std::function<void(std::optional<MediaProperties>, QString error)> done) = 0;
    /// None when the session gives no playback information.
    virtual std::optional<MediaPlaybackInfo> PlaybackInfo() const = 0;
    virtual MediaTimeline Timeline() const = 0;
    /// Answers on the UI thread with the empty text, or why the command failed.
    virtual void Send(const MediaCommand& command, std::function<void(QString error)> done) = 0;

signals:
    void PropertiesChanged();
    void PlaybackChanged();
    void TimelineChanged();
};

/// The system's list of media sessions. Signals are raised on the UI thread.
class MediaSessionManager : public QObject {
    Q_OBJECT
public:
    /// Answers on the UI thread with the manager, or the reason why the system has none.
    static void Request(std::function<void(std::unique_ptr<MediaSessionManager>, QString error)> done);

    /// In the system's order. The same session is the same object for as long as the system keeps it.
    virtual std::vector<std::shared_ptr<MediaSession>> Sessions() = 0;
    /// The application id of the session the system itself names as current; none when it names none.
    virtual std::optional<QString> CurrentAppId() = 0;
    /// Brings the application of `session` to the front, or opens it. Throws Error with the reason.
    virtual void OpenApp(MediaSession& session) = 0;

signals:
    void SessionsChanged();
    void CurrentChanged();
};

} // namespace VorleQuib
