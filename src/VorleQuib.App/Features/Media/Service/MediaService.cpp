/*
 * Follows one media session at a time and publishes its track, cover and playback state. Session
 * signals update one entry per application, Reselect picks the entry to follow, Refresh reads its
 * properties, and Publish stores the result and emits Changed. Toggling play, seeking, shuffle and
 * repeat change the local state before the player answers, and later reads correct it. Reads and
 * cover loads finish late, so their callbacks first check that their entry is still the followed
 * one. Start has to run before any session is known, and Stop drops them all.
 */
#include "VorleQuib.App/Features/Media/Service/MediaService.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Media/MediaSessionPicker.h"
#include "VorleQuib.Platform/MediaSessions/MediaSessions.h"

#include <QBuffer>
#include <QImageReader>
#include <QTimer>

#include <cmath>

namespace VorleQuib {
namespace {

constexpr int ArtworkWidth = 256;
/// Height to width.
constexpr int TallestArtwork = 4;
constexpr std::int64_t OptimisticHoldMs = 1000;
// Longer than the hold above, so the read that confirms a toggle comes when the player's own state
// is accepted again.
constexpr int ToggleConfirmMs = 1050;
constexpr int ConfirmMs = 350;

// The tint is empty when no colour could be taken; the image is then still used.
struct LoadedArtwork {
    QImage Image;
    std::optional<QColor> Tint;
};

/// Decodes at most 256 pixels wide and four widths tall, so that huge artwork costs little, and takes its
/// average colour from a 1 × 1 smooth scale.
LoadedArtwork DecodeArtwork(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Read from the header where the format allows it. An unknown size skips both limits, and the
    // picture is decoded as it is.
    QSize size = reader.size();
    if (size.isValid()) {
        // A cover shows the middle of a tall picture; a narrow one, however tall, is not decoded whole.
        if (const qint64 tallest = qint64(size.width()) * TallestArtwork; size.height() > tallest) {
            // Keeps the middle part: a picture of 100 by 1000 may be 400 tall, so 300 rows are cut
            // above and below.
            reader.setClipRect(QRect(0, int((size.height() - tallest) / 2), size.width(), int(tallest)));
            size.setHeight(int(tallest));
        }
        // The clip applies before the scaling, so the height is taken from the clipped size. 512
        // by 512 becomes 256 by 256; 3000 by 5 would round down to a height of 0 and gets 1.
        if (size.width() > ArtworkWidth)
            reader.setScaledSize(
                QSize(ArtworkWidth, std::max(1, int(qint64(size.height()) * ArtworkWidth / size.width()))));
    }
    LoadedArtwork artwork;
    artwork.Image = reader.read();
    // The exception ends in the failure callback of the load, which publishes the track without a
    // cover.
    if (artwork.Image.isNull())
        throw Error(reader.errorString());
    const QImage pixel = artwork.Image.convertToFormat(QImage::Format_RGB32)
                             .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!pixel.isNull()) {
        QColor tint = pixel.pixelColor(0, 0);
        tint.setAlpha(255);
        artwork.Tint = tint;
    } else {
        Log::Info("media: artwork colour failed: the image gives no pixel");
    }
    return artwork;
}

MediaTrack TrackOf(const MediaProperties& properties, const QString& appId)
{
    return {properties.Title, properties.Artist, properties.AlbumTitle, appId};
}

QString TrackKeyOf(const MediaTrack& track)
{
    return track.IsEmpty() ? QString() : track.Key();
}

// An absent value means the player reports no repeat mode, which is kept apart from repeat being
// off.
std::optional<SoloRepeatMode> RepeatOf(std::optional<MediaRepeat> repeat)
{
    if (!repeat)
        return std::nullopt;
    switch (*repeat) {
    case MediaRepeat::None: return SoloRepeatMode::Off;
    case MediaRepeat::Track: return SoloRepeatMode::One;
    case MediaRepeat::List: return SoloRepeatMode::All;
    }
    return std::nullopt;
}

} // namespace

MediaService& MediaService::Instance()
{
    // Allocated once and not destroyed at exit, so it stays valid for code that runs late in the
    // shutdown.
    static MediaService* const instance = new MediaService();
    return *instance;
}

MediaService::MediaService() = default;

std::int64_t MediaService::TickCount()
{
    // A steady clock, so setting the system time neither stretches nor cuts the optimistic hold.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MediaService::Start()
{
    MediaSessionManager::Request([this](std::unique_ptr<MediaSessionManager> manager, QString error) {
        if (!manager) {
            Log::Info("media: GSMTC unavailable: {0}", error);
            return;
        }
        // The answer comes through a callback, and Stop may have been called in between; the
        // manager is then dropped unused.
        if (!stopped_)
            Use(std::move(manager));
    });
}

void MediaService::Use(std::unique_ptr<MediaSessionManager> manager)
{
    manager_ = std::move(manager);
    connect(manager_.get(), &MediaSessionManager::SessionsChanged, this, [this] { SyncSessions(); });
    connect(manager_.get(), &MediaSessionManager::CurrentChanged, this, [this] { Reselect(); });
    SyncSessions();
}

void MediaService::Stop()
{
    // Set first, so that a manager still on its way is not taken up. Nothing is emitted, and the
    // last published track stays readable.
    stopped_ = true;
    for (const EntryPtr& entry : entries_)
        Unsubscribe(*entry);
    entries_.clear();
    followed_.reset();
    StopArtworkLoad();
    manager_.reset();
}

// Brings the entries in line with the manager's sessions, one for each application identifier. An
// entry is kept while its session object is the same; a new object for a known application gets a
// new entry in the old one's place.
void MediaService::SyncSessions()
{
    if (!manager_)
        return;
    std::vector<std::pair<QString, std::shared_ptr<MediaSession>>> sessions;
    for (const auto& session : manager_->Sessions()) {
        const QString id = session->AppId();
        // Two sessions of one application: the first one listed is the one followed.
        if (std::none_of(sessions.begin(), sessions.end(),
                         [&](const auto& known) { return known.first == id; }))
            sessions.emplace_back(id, session);
    }

    std::erase_if(entries_, [&](const EntryPtr& entry) {
        const bool gone = std::none_of(sessions.begin(), sessions.end(),
                                       [&](const auto& session) { return session.first == entry->Id; });
        if (gone)
            Unsubscribe(*entry);
        return gone;
    });

    for (const auto& [id, session] : sessions) {
        const auto existing = std::find_if(entries_.begin(), entries_.end(),
                                           [&](const EntryPtr& entry) { return entry->Id == id; });
        if (existing != entries_.end() && (*existing)->Session == session)
            continue;
        auto entry = std::make_shared<Entry>();
        entry->Session = session;
        entry->Id = id;
        // A strong pointer in the handlers would form a ring, as the entry holds the session and
        // the session's connections hold the handlers. With a weak one, a dropped entry goes away
        // and late signals find nothing.
        const std::weak_ptr<Entry> weak = entry;
        MediaSession* raw = session.get();
        entry->Subscriptions = {
            connect(raw, &MediaSession::PropertiesChanged, this,
                    [this, weak] {
                        if (auto alive = weak.lock())
                            UpdateTrackKey(alive);
                    }),
            connect(raw, &MediaSession::PlaybackChanged, this,
                    [this, weak] {
                        if (auto alive = weak.lock())
                            UpdatePlayback(alive, true);
                    }),
            connect(raw, &MediaSession::TimelineChanged, this,
                    [this, weak] {
                        if (auto alive = weak.lock())
                            UpdateTimeline(alive);
                    }),
        };
        if (existing != entries_.end()) {
            Unsubscribe(**existing);
            *existing = entry;
        } else {
            entries_.push_back(entry);
        }
        // No reselection here, since one call after the loop covers all new entries.
        UpdatePlayback(entry, false);
        UpdateTrackKey(entry);
    }
    Reselect();
}

void MediaService::Unsubscribe(Entry& entry)
{
    for (const QMetaObject::Connection& subscription : entry.Subscriptions)
        disconnect(subscription);
    entry.Subscriptions.clear();
}

void MediaService::UpdatePlayback(const EntryPtr& entry, bool reselect)
{
    try {
        const auto info = entry->Session->PlaybackInfo();
        const bool plays = info && info->Status == MediaPlaybackStatus::Playing;
        if (plays && !entry->IsPlaying) {
            // The time is noted when playing starts, not while it goes on. It is stored by
            // application, so an entry with a new session object still finds it.
            lastPlaying_[entry->Id] = Clock();
            // A dismissed application comes back when it starts playing again.
            dismissed_.remove(entry->Id);
        }
        entry->IsPlaying = plays;
        if (const auto at = lastPlaying_.find(entry->Id); at != lastPlaying_.end())
            entry->LastPlayingAt = at->second;
        else
            entry->LastPlayingAt.reset();
    } catch (const std::exception&) {
        return; // the session went away
    }
    if (!reselect)
        return;
    // The followed entry is refreshed first; if Reselect then turns to another one, its own
    // Refresh makes this read stale.
    if (entry == followed_)
        Refresh();
    Reselect();
}

void MediaService::UpdateTrackKey(const EntryPtr& entry)
{
    entry->Session->ReadProperties(
        [this, weak = std::weak_ptr(entry)](std::optional<MediaProperties> properties, QString) {
            const EntryPtr alive = weak.lock();
            if (!alive || !properties)
                return;
            // The key feeds the picker for entries that are not followed too. A failed read leaves
            // the previous key.
            alive->TrackKey = TrackKeyOf(TrackOf(*properties, alive->Id));
            if (alive == followed_)
                Refresh();
            Reselect();
        });
}

void MediaService::UpdateTimeline(const EntryPtr& entry)
{
    // Timelines of other sessions are ignored, as they are read anew by Refresh when one of them
    // gets followed.
    if (entry != followed_)
        return;
    try {
        const auto info = entry->Session->PlaybackInfo();
        ReadTimeline(*entry->Session, info.value_or(MediaPlaybackInfo{}));
    } catch (const std::exception&) {
        return;
    }
    emit TimelineChanged();
}

void MediaService::ReadTimeline(MediaSession& session, const MediaPlaybackInfo& info)
{
    const MediaTimeline timeline = session.Timeline();
    // The age moves the report onto this service's clock: one made 3 seconds ago is dated Clock()
    // - 3, so a playing position accounts for the time since.
    double age = Seconds(Now() - timeline.LastUpdated).count();
    // A report from the future, or from more than a day back, is taken as made now.
    if (!(age >= 0) || age >= 86'400)
        age = 0;
    // Kept for Seek, which has to add it back because the position is counted from the start of
    // the timeline.
    timelineStart_ = timeline.Start.count();
    position_ = PlaybackPosition::FromTimeline(
        {timeline.Start.count(), timeline.End.count(), timeline.Position.count()}, Clock() - age,
        info.Status == MediaPlaybackStatus::Playing, info.Rate);
}

// Builds the picker's input from all entries and switches `followed_` if the choice differs. A
// change to another application refreshes at once; a choice of nothing clears the published state.
void MediaService::Reselect()
{
    std::vector<MediaSessionState> states;
    states.reserve(entries_.size());
    for (const EntryPtr& entry : entries_)
        states.push_back({entry->Id, entry->TrackKey, entry->IsPlaying, entry->LastPlayingAt});
    std::optional<QString> current;
    try {
        if (manager_)
            current = manager_->CurrentAppId();
    } catch (const std::exception&) {
        // Without a current application the picker still decides from the entries.
        current.reset();
    }
    const auto pick = MediaSessionPicker::Pick({states, current, dismissed_, musicAppsOnly_});
    EntryPtr chosen;
    if (pick)
        for (const EntryPtr& entry : entries_)
            if (entry->Id == *pick)
                chosen = entry;

    if (chosen && followed_ && chosen->Id == followed_->Id) {
        // The application replaced its session object: follow the new one silently.
        followed_ = chosen;
        // No Refresh is needed here: the read that SyncSessions began for the new entry refreshes
        // it on arrival, as it is now the followed one.
        return;
    }
    if (chosen == followed_)
        return;

    QStringList listed;
    for (const MediaSessionState& state : states)
        listed << state.Id + (state.IsPlaying ? QStringLiteral(" playing") : QString());
    Log::Info("media: following {0} (sessions: {1})", chosen ? chosen->Id : QStringLiteral("nothing"),
              listed.join(QStringLiteral(", ")));
    followed_ = chosen;
    if (followed_) {
        Refresh();
    } else {
        // Stopped before the empty state goes out, so that a cover on its way does not bring the
        // old track back.
        StopArtworkLoad();
        Publish(MediaTrack::Empty, {}, std::nullopt);
    }
}

void MediaService::Refresh()
{
    if (!followed_)
        return;
    const int generation = ++refreshGeneration_;
    const EntryPtr entry = followed_;
    entry->Session->ReadProperties([this, generation, entry](std::optional<MediaProperties> properties,
                                                             QString error) {
        // Of several overlapping reads the newest counts: with calls 7 and 8 under way, the answer
        // to 7 is dropped even if it comes last.
        if (generation != refreshGeneration_ || entry != followed_)
            return;
        try {
            if (!properties)
                throw Error(error);
            const auto info = entry->Session->PlaybackInfo().value_or(MediaPlaybackInfo{});
            const MediaTrack track = TrackOf(*properties, entry->Id);
            entry->TrackKey = TrackKeyOf(track);

            const bool plays = info.Status == MediaPlaybackStatus::Playing;
            // After a toggle at 5000 ms the hold lasts until 6000. A read at 5400 that still
            // reports the old state is ignored, one that agrees ends the hold early, and from 6000
            // on the player's report wins.
            if (plays == isPlaying_) {
                optimisticUntil_ = 0;
            } else if (TickCount() >= optimisticUntil_) {
                isPlaying_ = plays;
                optimisticUntil_ = 0;
            }
            canGoNext_ = info.CanGoNext;
            canGoPrevious_ = info.CanGoPrevious;
            // Has to come before the capabilities, which ask the new position whether it can seek.
            ReadTimeline(*entry->Session, info);
            capabilities_ = {info.CanChangePosition && position_.CanSeek(), info.CanShuffle, info.CanRepeat};
            shuffle_ = info.Shuffle;
            repeat_ = RepeatOf(info.Repeat);

            // The cover of this track is loaded already, so a changed state is published at once
            // without decoding again.
            if (artworkKey_ && *artworkKey_ == track.Key()) {
                StopArtworkLoad();
                Publish(track, artwork_, artworkTint_);
                return;
            }
            if (!properties->Thumbnail) {
                StopArtworkLoad();
                // Forgotten so that a thumbnail the player supplies later for the same track is
                // loaded.
                artworkKey_.reset();
                Publish(track, {}, std::nullopt);
                return;
            }
            // Players report several changes around a new track: the cover already on its way for it is kept,
            // and publishes the track with the state read last, so that a slow cover cannot hold the old title.
            if (loadingArtwork_ && loadingArtwork_->first == entry && loadingArtwork_->second == track.Key())
                return;
            // A load for another track or entry is given up before the new one is recorded and
            // started.
            StopArtworkLoad();
            loadingArtwork_.emplace(entry, track.Key());
            artworkLoad_ = RunInBackground(
                *this,
                [thumbnail = properties->Thumbnail](std::stop_token stop) {
                    // Fetching and decoding run in the background and use the captured thumbnail,
                    // no member of the service.
                    return DecodeArtwork(thumbnail(stop));
                },
                [this, entry, track](LoadedArtwork artwork) {
                    loadingArtwork_.reset();
                    // The player may have quit, or another one been chosen, while the artwork loaded.
                    if (entry != followed_)
                        return;
                    artworkKey_ = track.Key();
                    Publish(track, artwork.Image, artwork.Tint);
                },
                [this, entry, track](const std::exception& failure) {
                    loadingArtwork_.reset();
                    Log::Info("media: artwork failed: {0}", failure.what());
                    if (entry != followed_)
                        return;
                    // With no key remembered, the next Refresh tries the cover again.
                    artworkKey_.reset();
                    Publish(track, {}, std::nullopt);
                });
        } catch (const std::exception& failure) {
            Log::Info("media: refresh failed: {0} {1}", TypeName(typeid(failure)), failure.what());
        }
    });
}

// Asks the running load to stop and forgets what it was for, so that Refresh may start a new one,
// even for the same track.
void MediaService::StopArtworkLoad()
{
    artworkLoad_.request_stop();
    loadingArtwork_.reset();
}

void MediaService::Publish(const MediaTrack& track, const QImage& artwork, std::optional<QColor> tint)
{
    // An empty track takes the playback state with it, so listeners do not see a position or a
    // shuffle mode that belongs to nothing.
    if (track.IsEmpty()) {
        isPlaying_ = false;
        artworkKey_.reset();
        position_ = {};
        capabilities_ = {};
        shuffle_.reset();
        repeat_.reset();
    }
    if (track.Key() != track_.Key())
        Log::Info("media: now {0}{1}", track.IsEmpty() ? QStringLiteral("nothing") : track.Key(),
                  artwork.isNull() ? QStringLiteral(" (no art)") : QString());
    track_ = track;
    artwork_ = track.IsEmpty() ? QImage() : artwork;
    // A tint without its image is not kept. Changed goes out even for an unchanged track, as
    // playback state and capabilities travel with it.
    artworkTint_ = artwork_.isNull() ? std::nullopt : tint;
    emit Changed();
}

void MediaService::ApplySettings(const MediaWidgetSettings& settings)
{
    // Equal settings raise no signal, so callers may apply them repeatedly.
    if (settings == settings_)
        return;
    settings_ = settings;
    emit SettingsChanged();
}

void MediaService::Try(const MediaCommand& command)
{
    if (!followed_)
        return;
    // Nothing is changed locally and no confirming read follows; the session's own signals bring
    // the result.
    followed_->Session->Send(command, [](QString error) {
        if (!error.isEmpty())
            Log::Info("media: command failed: {0}", error);
    });
}

void MediaService::TogglePlayPause()
{
    if (!followed_)
        return;
    isPlaying_ = !isPlaying_;
    optimisticUntil_ = TickCount() + OptimisticHoldMs;
    // The end of the hold also names this toggle: a later toggle replaces it and an agreeing read
    // sets it to 0, and in both cases the timer below does nothing.
    const std::int64_t mine = optimisticUntil_;
    emit Changed();
    followed_->Session->Send({MediaCommand::TogglePlayPause}, [this, mine](QString error) {
        if (!error.isEmpty())
            Log::Info("media: command failed: {0}", error);
        QTimer::singleShot(ToggleConfirmMs, Qt::PreciseTimer, this, [this, mine] {
            // Only the latest toggle confirms.
            if (optimisticUntil_ == mine)
                Refresh();
        });
    });
}

void MediaService::SkipNext()
{
    Try({MediaCommand::SkipNext});
}

void MediaService::SkipPrevious()
{
    Try({MediaCommand::SkipPrevious});
}

void MediaService::Seek(double seconds)
{
    if (!followed_ || !position_.CanSeek() || !capabilities_.CanSeek)
        return;
    // Shown at once. The command sends the resulting position, not the raw argument: with a
    // timeline start of 30 and a position of 12 the player is told 42.
    position_ = position_.SeekingTo(seconds, Clock());
    emit TimelineChanged();
    Try({.What = MediaCommand::ChangePosition,
         .Position = ToTicks(Seconds(timelineStart_ + position_.Position))});
}

void MediaService::ToggleShuffle()
{
    if (!followed_ || !capabilities_.CanShuffle)
        return;
    // An unknown state counts as off, so the first toggle turns shuffle on.
    const bool shuffle = !shuffle_.value_or(false);
    shuffle_ = shuffle;
    emit Changed();
    followed_->Session->Send({.What = MediaCommand::ChangeShuffle, .Shuffle = shuffle}, [this](QString error) {
        if (!error.isEmpty())
            Log::Info("media: command failed: {0}", error);
        // Runs after a failure too, so a refused change is replaced by what the player reports.
        ConfirmSoon();
    });
}

void MediaService::CycleRepeat()
{
    if (!followed_ || !capabilities_.CanRepeat)
        return;
    const SoloRepeatMode mode = SoloMedia::Next(repeat_.value_or(SoloRepeatMode::Off));
    repeat_ = mode;
    emit Changed();
    // The reverse of RepeatOf, for the command sent to the player.
    const MediaRepeat platform = mode == SoloRepeatMode::All   ? MediaRepeat::List
                                 : mode == SoloRepeatMode::One ? MediaRepeat::Track
                                                               : MediaRepeat::None;
    followed_->Session->Send({.What = MediaCommand::ChangeRepeat, .Repeat = platform}, [this](QString error) {
        if (!error.isEmpty())
            Log::Info("media: command failed: {0}", error);
        ConfirmSoon();
    });
}

void MediaService::ConfirmSoon()
{
    // Gives the player 350 ms to take up the change before its state is read back.
    QTimer::singleShot(ConfirmMs, Qt::PreciseTimer, this, [this] { Refresh(); });
}

void MediaService::Dismiss()
{
    if (!followed_)
        return;
    // Remembered with the track it was dismissed on, for the picker to weigh. UpdatePlayback
    // removes it when the application starts to play again.
    dismissed_.insert(followed_->Id, followed_->TrackKey);
    Reselect();
}

void MediaService::OpenApp()
{
    if (!followed_ || followed_->Id.isEmpty() || !manager_)
        return;
    try {
        manager_->OpenApp(*followed_->Session);
    } catch (const std::exception& failure) {
        Log::Info("media: cannot open {0}: {1}", followed_->Id, failure.what());
    }
}

} // namespace VorleQuib
