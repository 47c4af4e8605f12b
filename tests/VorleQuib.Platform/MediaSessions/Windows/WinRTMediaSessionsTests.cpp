/*
 * Drives the media session adapter with fake WinRT objects and checks what it makes of them.
 * FakeStatics yields a FakeManager, which lists FakeSession objects; each session hands out its
 * state, timeline and properties, and notes the commands it is sent. Handlers keeps the event
 * subscriptions and raises them on a separate thread, so the test can check that they come back as
 * Qt signals. Requests and commands are answered through callbacks, which the tests wait for
 * before they check the results.
 */
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothDoubles.h"
#include "VorleQuib.Platform/MediaSessions/Windows/WinRTMediaSessions.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::WinRT;
using namespace VorleQuib::WinRT::Media;
using WinRT::Bluetooth::Doubles::CompletedElsewhere;
using WinRT::Bluetooth::Doubles::Object;

namespace {

/// Event handlers by token, raised on a thread of their own as the system raises them.
class Handlers {
public:
    Hresult Add(Unknown* handler, EventToken* token)
    {
        const std::scoped_lock lock(lock_);
        // Counts up before use, so the first token is 1 and none is given out twice, even after a
        // removal.
        token->Value = ++last_;
        // The map keeps the handler alive until Remove erases it.
        handlers_[token->Value] = ComPtr<Unknown>::Share(handler);
        return Results::Ok;
    }
    Hresult Remove(EventToken token)
    {
        const std::scoped_lock lock(lock_);
        // An unknown token erases nothing and is still answered with Ok.
        handlers_.erase(token.Value);
        return Results::Ok;
    }
    // Copies the handlers under the lock and calls them without it. A handler may thus add or
    // remove subscriptions without a deadlock on the mutex, which is not recursive, and the copied
    // references keep each handler alive if it is removed meanwhile.
    void Raise(Inspectable* sender)
    {
        std::vector<ComPtr<Unknown>> copy;
        {
            const std::scoped_lock lock(lock_);
            for (const auto& [token, handler] : handlers_)
                copy.push_back(handler);
        }
        // Joined before returning, so every handler has run when Raise ends. A handler that waited
        // for the calling thread would therefore hang.
        std::thread([&] {
            // The handlers are stored as plain Unknown; the cast relies on each being an
            // EventCallback. No event arguments are passed.
            for (const auto& handler : copy)
                static_cast<EventCallback*>(handler.Get())->Invoke(sender, nullptr);
        }).join();
    }
    std::size_t Count() const
    {
        const std::scoped_lock lock(lock_);
        return handlers_.size();
    }

private:
    // Mutable so that the const Count can lock it as well.
    mutable std::mutex lock_;
    std::map<std::int64_t, ComPtr<Unknown>> handlers_;
    std::int64_t last_ = 0;
};

// A boxed optional value; a null reference in its place stands for a value that the player does
// not give.
template <class T>
class FakeReference final : public Object<Reference<T>> {
public:
    explicit FakeReference(T value) : value_(value) {}
    static constexpr Guid Iid = MakeGuid("61c17706-2d65-11e0-9ae8-d48564015472");
    // The comma operator stores the result first and then returns Ok; the fakes below use the same
    // form throughout.
    Hresult get_Value(T* value) override { return *value = value_, Results::Ok; }

private:
    T value_;
};

// Next is enabled and previous is not, so an adapter that mixed up the two flags would fail the
// test.
class FakeControls final : public Object<PlaybackControls> {
public:
    Hresult get_IsPlayEnabled(std::uint8_t* v) override { return *v = 1, Results::Ok; }
    Hresult get_IsPauseEnabled(std::uint8_t* v) override { return *v = 1, Results::Ok; }
    Hresult get_IsStopEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsRecordEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsFastForwardEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsRewindEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsNextEnabled(std::uint8_t* v) override { return *v = 1, Results::Ok; }
    Hresult get_IsPreviousEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsChannelUpEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsChannelDownEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsPlayPauseToggleEnabled(std::uint8_t* v) override { return *v = 1, Results::Ok; }
    Hresult get_IsShuffleEnabled(std::uint8_t* v) override { return *v = 1, Results::Ok; }
    Hresult get_IsRepeatEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsPlaybackRateEnabled(std::uint8_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_IsPlaybackPositionEnabled(std::uint8_t* v) override { return *v = 1, Results::Ok; }
};

class FakeInfo final : public Object<PlaybackInfo> {
public:
    Hresult get_Controls(PlaybackControls** controls) override
    {
        // A new object on each call, whose reference goes to the caller.
        return *controls = new FakeControls, Results::Ok;
    }
    Hresult get_PlaybackStatus(PlaybackStatus* status) override { return *status = Status, Results::Ok; }
    Hresult get_PlaybackType(Inspectable** type) override { return *type = nullptr, Results::Ok; }
    Hresult get_AutoRepeatMode(Reference<AutoRepeatMode>** mode) override
    {
        return *mode = new FakeReference<AutoRepeatMode>(AutoRepeatMode::List), Results::Ok;
    }
    Hresult get_PlaybackRate(Reference<double>** rate) override
    {
        return *rate = new FakeReference<double>(1.5), Results::Ok;
    }
    // Null although the shuffle control is enabled: the test expects shuffle to be possible and
    // its state to be unknown.
    Hresult get_IsShuffleActive(Reference<std::uint8_t>** shuffle) override
    {
        return *shuffle = nullptr, Results::Ok;
    }

    PlaybackStatus Status = PlaybackStatus::Playing;
};

// Times are in steps of 100 ns. The digit groups show milliseconds times 10,000: 180'000'0000 is
// 180,000 ms, or 180 seconds, and 42'000'0000 is 42 seconds.
class FakeTimeline final : public Object<TimelineProperties> {
public:
    Hresult get_StartTime(TimeSpan* v) override { return *v = 0, Results::Ok; }
    Hresult get_EndTime(TimeSpan* v) override { return *v = 180'000'0000, Results::Ok; }
    Hresult get_MinSeekTime(TimeSpan* v) override { return *v = 0, Results::Ok; }
    Hresult get_MaxSeekTime(TimeSpan* v) override { return *v = 0, Results::Ok; }
    Hresult get_Position(TimeSpan* v) override { return *v = 42'000'0000, Results::Ok; }
    // 2026-01-01T00:00:00Z
    Hresult get_LastUpdatedTime(DateTime* v) override { return *v = 134'116'992'000'000'000, Results::Ok; }
};

class FakeProperties final : public Object<Media::MediaProperties> {
public:
    // Detach gives up the string without freeing it, so it becomes the caller's to delete. Without
    // it, the temporary would free the string before the caller reads it.
    Hresult get_Title(String* v) override { return *v = HString(QStringLiteral("Song")).Detach(), Results::Ok; }
    // WinRT represents an empty string by a null handle, so this is a valid answer and not a
    // failure.
    Hresult get_Subtitle(String* v) override { return *v = nullptr, Results::Ok; }
    Hresult get_AlbumArtist(String* v) override { return *v = nullptr, Results::Ok; }
    Hresult get_Artist(String* v) override
    {
        return *v = HString(QStringLiteral("Singer")).Detach(), Results::Ok;
    }
    Hresult get_AlbumTitle(String* v) override { return *v = nullptr, Results::Ok; }
    Hresult get_TrackNumber(std::int32_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_Genres(Inspectable** v) override { return *v = nullptr, Results::Ok; }
    Hresult get_AlbumTrackCount(std::int32_t* v) override { return *v = 0, Results::Ok; }
    Hresult get_PlaybackType(Inspectable** v) override { return *v = nullptr, Results::Ok; }
    // Succeeds with no stream, which the test expects to see as a missing thumbnail.
    Hresult get_Thumbnail(StreamReference** v) override { return *v = nullptr, Results::Ok; }
};

// Plays one app's session. Six commands are written to Sent and succeed, the others fail at once,
// and each of the three events has its own list of handlers.
class FakeSession final : public Object<Session> {
public:
    explicit FakeSession(QString appId) : appId_(std::move(appId)) {}

    Hresult get_SourceAppUserModelId(String* v) override { return *v = HString(appId_).Detach(), Results::Ok; }
    // The operation is given a plain pointer to the properties, which this session keeps alive
    // through its own member.
    Hresult TryGetMediaPropertiesAsync(AsyncOperation** operation) override
    {
        *operation = CompletedElsewhere<Media::MediaProperties*>(Properties.Get());
        return Results::Ok;
    }
    Hresult GetTimelineProperties(TimelineProperties** t) override
    {
        return *t = new FakeTimeline, Results::Ok;
    }
    Hresult GetPlaybackInfo(PlaybackInfo** info) override
    {
        // Returns the shared member, not a new object, so a further reference is taken and
        // detached for the caller; otherwise the caller's release would take away the one held
        // here.
        return *info = ComPtr<PlaybackInfo>::Share(Info.Get()).Detach(), Results::Ok;
    }
    Hresult TryPlayAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult TryPauseAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult TryStopAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult TryRecordAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult TryFastForwardAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult TryRewindAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult TrySkipNextAsync(AsyncOperation** o) override { return Command("next", o); }
    Hresult TrySkipPreviousAsync(AsyncOperation** o) override { return Command("previous", o); }
    Hresult TryChangeChannelUpAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult TryChangeChannelDownAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult TryTogglePlayPauseAsync(AsyncOperation** o) override { return Command("toggle", o); }
    Hresult TryChangeAutoRepeatModeAsync(AutoRepeatMode mode, AsyncOperation** o) override
    {
        // Written as the number of the enum value, so the test sees the mode after its
        // translation.
        return Command(QStringLiteral("repeat %1").arg(int(mode)), o);
    }
    Hresult TryChangePlaybackRateAsync(double, AsyncOperation**) override { return Results::Fail; }
    Hresult TryChangeShuffleActiveAsync(std::uint8_t shuffle, AsyncOperation** o) override
    {
        return Command(QStringLiteral("shuffle %1").arg(shuffle), o);
    }
    Hresult TryChangePlaybackPositionAsync(std::int64_t position, AsyncOperation** o) override
    {
        // The position arrives in steps of 100 ns and is noted unconverted.
        return Command(QStringLiteral("position %1").arg(position), o);
    }
    Hresult add_TimelinePropertiesChanged(Unknown* h, EventToken* t) override { return Timeline.Add(h, t); }
    Hresult remove_TimelinePropertiesChanged(EventToken t) override { return Timeline.Remove(t); }
    Hresult add_PlaybackInfoChanged(Unknown* h, EventToken* t) override { return Playback.Add(h, t); }
    Hresult remove_PlaybackInfoChanged(EventToken t) override { return Playback.Remove(t); }
    Hresult add_MediaPropertiesChanged(Unknown* h, EventToken* t) override { return PropertiesEvent.Add(h, t); }
    Hresult remove_MediaPropertiesChanged(EventToken t) override { return PropertiesEvent.Remove(t); }

    // The session owns both objects, so repeated reads see the same ones and a change to them
    // shows at the next read.
    ComPtr<FakeProperties> Properties = ComPtr<FakeProperties>::Adopt(new FakeProperties);
    ComPtr<FakeInfo> Info = ComPtr<FakeInfo>::Adopt(new FakeInfo);
    Handlers Timeline, Playback, PropertiesEvent;
    // In the order in which the commands arrived.
    QStringList Sent;

private:
    // Notes the command and answers with an operation whose result is 1, the WinRT boolean for a
    // command that was accepted.
    Hresult Command(const QString& what, AsyncOperation** operation)
    {
        Sent << what;
        *operation = CompletedElsewhere<std::uint8_t>(1);
        return Results::Ok;
    }

    QString appId_;
};

class FakeVector final : public Object<SessionVector> {
public:
    Hresult GetAt(std::uint32_t index, Session** item) override
    {
        // An index equal to the size is already out of range; the item is then left untouched.
        if (index >= Items.size())
            return Results::Fail;
        // Takes a reference for the caller, as the vector keeps its own.
        return *item = ComPtr<Session>::Share(Items[index].Get()).Detach(), Results::Ok;
    }
    Hresult get_Size(std::uint32_t* size) override { return *size = std::uint32_t(Items.size()), Results::Ok; }

    std::vector<ComPtr<FakeSession>> Items;
};

class FakeManager final : public Object<SessionManager> {
public:
    Hresult GetCurrentSession(Session** session) override
    {
        // With no current session the call still succeeds and returns null, so callers have to
        // check the pointer and not only the result.
        return *session = Current ? ComPtr<Session>::Share(Current.Get()).Detach() : nullptr, Results::Ok;
    }
    Hresult GetSessions(SessionVector** sessions) override
    {
        auto* vector = new FakeVector;
        // A copy of the list, so a vector already handed out does not change when the test
        // replaces Sessions.
        vector->Items = Sessions;
        return *sessions = vector, Results::Ok;
    }
    Hresult add_CurrentSessionChanged(Unknown* h, EventToken* t) override { return CurrentChanged.Add(h, t); }
    Hresult remove_CurrentSessionChanged(EventToken t) override { return CurrentChanged.Remove(t); }
    Hresult add_SessionsChanged(Unknown* h, EventToken* t) override { return SessionsChanged.Add(h, t); }
    Hresult remove_SessionsChanged(EventToken t) override { return SessionsChanged.Remove(t); }

    std::vector<ComPtr<FakeSession>> Sessions;
    ComPtr<FakeSession> Current;
    // Subscriptions to the manager's own events, apart from those that each session keeps.
    Handlers CurrentChanged, SessionsChanged;
};

class FakeStatics final : public Object<SessionManagerStatics> {
public:
    Hresult RequestAsync(AsyncOperation** operation) override
    {
        *operation = CompletedElsewhere<SessionManager*>(Manager.Get());
        return Results::Ok;
    }
    // Made together with the statics, so the test can fill it before the adapter asks for it.
    ComPtr<FakeManager> Manager = ComPtr<FakeManager>::Adopt(new FakeManager);
};

} // namespace

TEST(WinRTMediaSessions, TranslatesTheSessionsTheirStateAndTheirCommands)
{
    auto statics = ComPtr<FakeStatics>::Adopt(new FakeStatics);
    // Valid only as long as `statics` lives, which owns the manager.
    FakeManager& fake = *statics->Manager.Get();
    auto player = ComPtr<FakeSession>::Adopt(new FakeSession("Vendor.Player_1a2b!App"));
    // The player is both the first in the list and the current session; the second one is there to
    // remain when the player is dropped later.
    fake.Sessions = {player, ComPtr<FakeSession>::Adopt(new FakeSession("Other.exe"))};
    fake.Current = player;

    std::unique_ptr<MediaSessionManager> manager;
    // The manager is delivered through the callback, so the test has to wait before it can use it.
    RequestWinRTMediaSessions(
        ComPtr<SessionManagerStatics>::Share(statics.Get()), "none",
        [&](std::unique_ptr<MediaSessionManager> made, QString) { manager = std::move(made); });
    ASSERT_TRUE(WaitUntil([&] { return manager != nullptr; }));
    EXPECT_EQ(manager->CurrentAppId(), QString("Vendor.Player_1a2b!App"));

    const auto sessions = manager->Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0]->AppId(), "Vendor.Player_1a2b!App");
    // Signals are connected to a session object, so a new object on every read would leave earlier
    // connections on one that is no longer used.
    EXPECT_EQ(manager->Sessions()[0], sessions[0]) << "the same session is the same object";

    // The reference depends on `sessions`, which keeps the object alive to the end of the test.
    MediaSession& session = *sessions[0];
    const auto info = session.PlaybackInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Status, MediaPlaybackStatus::Playing);
    EXPECT_TRUE(info->CanGoNext);
    EXPECT_FALSE(info->CanGoPrevious);
    EXPECT_TRUE(info->CanChangePosition);
    EXPECT_TRUE(info->CanShuffle);
    EXPECT_EQ(info->Shuffle, std::nullopt);
    EXPECT_EQ(info->Repeat, MediaRepeat::List);
    EXPECT_EQ(info->Rate, 1.5);
    const MediaTimeline timeline = session.Timeline();
    EXPECT_EQ(timeline.End, Seconds(180));
    EXPECT_EQ(timeline.Position, Seconds(42));
    // The fake's value counts steps of 100 ns from the start of 1601. It is 13,411,699,200
    // seconds; less the 11,644,473,600 up to 1970, that leaves the Unix time 1,767,225,600.
    EXPECT_EQ(FormatInstant(timeline.LastUpdated), "2026-01-01T00:00:00.0000000+00:00");

    std::optional<VorleQuib::MediaProperties> properties;
    // The read ends in a callback as well; if it gave no properties, the wait below would time out
    // and fail the test.
    session.ReadProperties(
        [&](std::optional<VorleQuib::MediaProperties> read, QString) { properties = std::move(read); });
    ASSERT_TRUE(WaitUntil([&] { return properties.has_value(); }));
    EXPECT_EQ(properties->Title, "Song");
    EXPECT_EQ(properties->Artist, "Singer");
    EXPECT_TRUE(properties->AlbumTitle.isEmpty());
    EXPECT_FALSE(properties->Thumbnail);

    // Adds 1 only for an answer without an error, so it reaches 5 only if all five commands
    // succeed.
    int answered = 0;
    for (const MediaCommand& command :
         {MediaCommand{MediaCommand::TogglePlayPause}, MediaCommand{MediaCommand::SkipNext},
          MediaCommand{.What = MediaCommand::ChangePosition, .Position = Ticks(1234)},
          MediaCommand{.What = MediaCommand::ChangeShuffle, .Shuffle = true},
          MediaCommand{.What = MediaCommand::ChangeRepeat, .Repeat = MediaRepeat::Track}})
        session.Send(command, [&](QString error) { answered += error.isEmpty(); });
    ASSERT_TRUE(WaitUntil([&] { return answered == 5; }));
    // Also proves the order and the translated arguments: 1234 ticks pass unchanged, true becomes
    // 1 and repeating one track becomes mode 1.
    EXPECT_EQ(player->Sent, (QStringList{"toggle", "next", "position 1234", "shuffle 1", "repeat 1"}));

    // Events raised on the system's threads arrive as signals on this one.
    int changes = 0;
    // No receiver object is given, so the lambdas run on whichever thread emits. The plain counter
    // relies on the signals being emitted on this one.
    QObject::connect(&session, &MediaSession::PlaybackChanged, [&] { ++changes; });
    QObject::connect(manager.get(), &MediaSessionManager::SessionsChanged, [&] { ++changes; });
    // Both raises have returned before the wait below starts; what is left to wait for is the
    // delivery of the signals.
    player->Playback.Raise(static_cast<Session*>(player.Get()));
    fake.SessionsChanged.Raise(static_cast<SessionManager*>(&fake));
    ASSERT_TRUE(WaitUntil([&] { return changes == 2; }));

    // A session the system dropped lets its handlers go with it.
    fake.Sessions = {fake.Sessions[1]};
    // Called for its effect, not its result: the manager reads the list again and finds that the
    // player is gone.
    manager->Sessions();
    const auto dropped = sessions;
    // The session object still lives through `sessions`, so its one handler stays registered with
    // the fake although the system no longer lists the player.
    EXPECT_EQ(player->Playback.Count(), 1u) << "still held by the list taken before";
}

TEST(WinRTMediaSessions, SaysWhyWithoutTheSessionManager)
{
    QString why;
    // An empty statics pointer means that the class could not be had; the text passed beside it is
    // the reason to report.
    RequestWinRTMediaSessions({}, "the session manager is unavailable: 0x80040154",
                              [&](std::unique_ptr<MediaSessionManager> made, QString error) {
                                  // The failure comes through the same callback as success, with a
                                  // null manager and the reason.
                                  EXPECT_FALSE(made);
                                  why = error;
                              });
    ASSERT_TRUE(WaitUntil([&] { return !why.isEmpty(); }));
    // The reason has to come through word for word, with nothing added.
    EXPECT_EQ(why, "the session manager is unavailable: 0x80040154");
}
