#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Media/MediaTrack.h"
#include "VorleQuib.Core/Media/PlaybackPosition.h"
#include "VorleQuib.Core/Media/SoloMedia.h"
#include "VorleQuib.Core/Settings/MediaWidgetSettings.h"
#include "VorleQuib.Platform/MediaSessions/MediaSessions.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <stop_token>

namespace VorleQuib {

/// The one now-playing service: follows the system's media sessions, chooses one to follow and publishes its
/// track, artwork, playing state, abilities and timeline to every media view, and carries out their transport
/// commands. Used on the UI thread only; the commands return at once and finish later.
class MediaService : public QObject {
    Q_OBJECT
public:
    static MediaService& Instance();

    /// The program uses Instance; a test makes its own and hands it a manager with Use.
    MediaService();

    /// Once, at start-up. Without the system's session manager it logs why and stays empty.
    void Start();
    /// Follows the sessions of `manager` from now on.
    void Use(std::unique_ptr<MediaSessionManager> manager);
    /// Once, at quit; the service stays empty afterwards.
    void Stop();
    /// Chooses the followed session again.
    void Reselect();

    bool MusicAppsOnly() const { return musicAppsOnly_; }
    void SetMusicAppsOnly(bool value) { musicAppsOnly_ = value; }

    void ApplySettings(const MediaWidgetSettings& settings);
    const MediaWidgetSettings& Settings() const { return settings_; }

    void TogglePlayPause();
    void SkipNext();
    void SkipPrevious();
    /// Seconds from the start of the track.
    void Seek(double seconds);
    void ToggleShuffle();
    void CycleRepeat();
    /// Hides the followed application until its track changes or it starts playing.
    void Dismiss();
    /// Brings the followed application to the front, or opens it.
    void OpenApp();

    /// Seconds on the service's own monotonic clock.
    double Clock() const { return clock_.Elapsed().count(); }
    /// The playing position now, in seconds.
    double CurrentElapsed() const { return position_.At(Clock()); }

    const MediaTrack& Track() const { return track_; }
    /// Null without artwork.
    const QImage& Artwork() const { return artwork_; }
    std::optional<QColor> ArtworkTint() const { return artworkTint_; }
    bool IsPlaying() const { return isPlaying_; }
    bool CanGoPrevious() const { return canGoPrevious_; }
    bool CanGoNext() const { return canGoNext_; }
    const PlaybackPosition& Position() const { return position_; }
    const MediaCapabilities& Capabilities() const { return capabilities_; }
    std::optional<bool> Shuffle() const { return shuffle_; }
    std::optional<SoloRepeatMode> Repeat() const { return repeat_; }
    /// Whether a session manager is in use.
    bool IsStarted() const { return manager_ != nullptr; }

signals:
    void Changed();
    void TimelineChanged();
    void SettingsChanged();

private:
    struct Entry {
        std::shared_ptr<MediaSession> Session;
        QString Id;
        QString TrackKey;
        bool IsPlaying = false;
        std::optional<double> LastPlayingAt;
        std::vector<QMetaObject::Connection> Subscriptions;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    void SyncSessions();
    void Unsubscribe(Entry& entry);
    void UpdatePlayback(const EntryPtr& entry, bool reselect);
    void UpdateTrackKey(const EntryPtr& entry);
    void UpdateTimeline(const EntryPtr& entry);
    void ReadTimeline(MediaSession& session, const MediaPlaybackInfo& info);
    void Refresh();
    void StopArtworkLoad();
    void Publish(const MediaTrack& track, const QImage& artwork, std::optional<QColor> tint);
    void Try(const MediaCommand& command);
    void ConfirmSoon();
    static std::int64_t TickCount();

    Stopwatch clock_;
    std::unique_ptr<MediaSessionManager> manager_;
    bool stopped_ = false;
    std::vector<EntryPtr> entries_;
    std::map<QString, double> lastPlaying_;
    QHash<QString, QString> dismissed_;
    EntryPtr followed_;
    std::optional<QString> artworkKey_;
    MediaTrack track_;
    QImage artwork_;
    std::optional<QColor> artworkTint_;
    MediaWidgetSettings settings_;
    std::int64_t optimisticUntil_ = 0;
    double timelineStart_ = 0;
    int refreshGeneration_ = 0;
    /// The artwork on its way, with the session and the track key it is for; a refresh that finds another
    /// track stops it, so that a slow download frees its pool thread.
    std::stop_source artworkLoad_;
    std::optional<std::pair<EntryPtr, QString>> loadingArtwork_;
    bool musicAppsOnly_ = false;
    bool isPlaying_ = false;
    bool canGoPrevious_ = false;
    bool canGoNext_ = false;
    PlaybackPosition position_;
    MediaCapabilities capabilities_;
    std::optional<bool> shuffle_;
    std::optional<SoloRepeatMode> repeat_;
};

} // namespace VorleQuib
