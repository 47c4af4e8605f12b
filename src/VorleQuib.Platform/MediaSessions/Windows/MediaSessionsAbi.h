/*
 * Describes the binary interfaces of the system's media session classes as structs whose virtual
 * functions stand in vtable order. The statics start the request for a manager, the manager lists
 * sessions, and a session hands out its playback info, its timeline and, asynchronously, its media
 * properties. Results come back through out pointers, while the return value tells only whether
 * the call worked. The order and parameters of the slots are a contract with the system:
 * inserting, removing or moving one makes later calls land in the wrong function.
 */
#pragma once

#include "VorleQuib.Platform/WinRT/Abi.h"
#include "VorleQuib.Platform/WinRT/Collections.h"
#include "VorleQuib.Platform/WinRT/Signature.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"
#include "VorleQuib.Platform/WinRT/Windows/StreamReading.h"

// The members of the system's media session classes that the media back end calls, and those of the
// collections, boxed values and streams they hand over. Slots that are not called are declared only to keep the
// later ones in their places.
namespace VorleQuib::WinRT::Media {

using String = HStringHandle;
/// 100 ns ticks.
using TimeSpan = std::int64_t;
/// 100 ns ticks since 1601-01-01 UTC.
using DateTime = std::int64_t;

// Fixed at 32 bits because the system writes the value through a pointer. WinRTSession casts the
// number to MediaPlaybackStatus, so both enums must keep the same numbering.
enum class PlaybackStatus : std::int32_t {
    Closed = 0,
    Opened = 1,
    Changing = 2,
    Stopped = 3,
    Playing = 4,
    Paused = 5
};
// Cast from and to MediaRepeat by number, so the two must agree.
enum class AutoRepeatMode : std::int32_t { None = 0, Track = 1, List = 2 };

struct SessionManager;
// SessionVector names this type before its definition.
struct Session;
struct MediaProperties;

/// The generic iids and signatures used here, worked out once.
struct Iids {
    // A handler's id depends on both its sender and its argument type, so these fields cannot
    // stand in for one another.
    Guid SessionsChangedHandler;
    Guid CurrentSessionChangedHandler;
    Guid MediaPropertiesChangedHandler;
    Guid PlaybackInfoChangedHandler;
    Guid TimelinePropertiesChangedHandler;

    static const Iids& Get();
};

// Implemented by the class's activation factory, which is looked up by ClassName; the operation it
// starts delivers a SessionManager.
struct SessionManagerStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("2050c4ee-11a0-57de-aed7-c97c70338245");
    static constexpr const char16_t* ClassName =
        u"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";
    virtual Hresult RequestAsync(AsyncOperation** operation) = 0;

protected:
    // Not virtual, because a virtual destructor would add to the vtable and shift the slots;
    // protected, because these objects end by reference count and not by delete.
    ~SessionManagerStatics() = default;
};

/// IVectorView<GlobalSystemMediaTransportControlsSession>
using SessionVector = VectorView<Session*>;

struct SessionManager : Inspectable {
    // Also part of Signature(), and through it of the ids of both manager event handlers.
    static constexpr Guid Iid = MakeGuid("cace8eac-e86e-504a-ab31-5ff8ff1bce49");
    static QByteArray Signature();
    virtual Hresult GetCurrentSession(Session** session) = 0;
    virtual Hresult GetSessions(SessionVector** sessions) = 0;
    // The handler is passed as a plain Unknown, so the compiler cannot tell a wrong handler type.
    // The token written here is what the matching remove call needs.
    virtual Hresult add_CurrentSessionChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_CurrentSessionChanged(EventToken token) = 0;
    virtual Hresult add_SessionsChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_SessionsChanged(EventToken token) = 0;

protected:
    ~SessionManager() = default;
};

// A WinRT boolean is one byte, hence the std::uint8_t values, which are read as zero or not zero.
struct PlaybackControls : Inspectable {
    static constexpr Guid Iid = MakeGuid("6501a3e6-bc7a-503a-bb1b-68f158f3fb03");
    virtual Hresult get_IsPlayEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsPauseEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsStopEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsRecordEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsFastForwardEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsRewindEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsNextEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsPreviousEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsChannelUpEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsChannelDownEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsPlayPauseToggleEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsShuffleEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsRepeatEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsPlaybackRateEnabled(std::uint8_t* value) = 0;
    virtual Hresult get_IsPlaybackPositionEnabled(std::uint8_t* value) = 0;

protected:
    ~PlaybackControls() = default;
};

struct PlaybackInfo : Inspectable {
    static constexpr Guid Iid = MakeGuid("94b4b6cf-e8ba-51ad-87a7-c10ade106127");
    virtual Hresult get_Controls(PlaybackControls** controls) = 0;
    virtual Hresult get_PlaybackStatus(PlaybackStatus* status) = 0;
    // Nothing reads this boxed value, so Inspectable is enough: the slot's place matters, not the
    // pointer's exact type.
    virtual Hresult get_PlaybackType(Inspectable** type) = 0;
    // The mode, the rate and the shuffle state come boxed because a player may not report them: a
    // null box means "not known", which differs from None, 0 or off.
    virtual Hresult get_AutoRepeatMode(Reference<AutoRepeatMode>** mode) = 0;
    virtual Hresult get_PlaybackRate(Reference<double>** rate) = 0;
    virtual Hresult get_IsShuffleActive(Reference<std::uint8_t>** shuffle) = 0;

protected:
    ~PlaybackInfo() = default;
};

// The spans count ticks, so a position of 90 seconds reads 900'000'000. LastUpdatedTime is a point
// in time instead and goes through InstantOfDateTime.
struct TimelineProperties : Inspectable {
    static constexpr Guid Iid = MakeGuid("ede34136-6f25-588d-8ecf-ea5b6735aaa5");
    virtual Hresult get_StartTime(TimeSpan* value) = 0;
    virtual Hresult get_EndTime(TimeSpan* value) = 0;
    virtual Hresult get_MinSeekTime(TimeSpan* value) = 0;
    virtual Hresult get_MaxSeekTime(TimeSpan* value) = 0;
    virtual Hresult get_Position(TimeSpan* value) = 0;
    virtual Hresult get_LastUpdatedTime(DateTime* value) = 0;

protected:
    ~TimelineProperties() = default;
};

struct MediaProperties : Inspectable {
    static constexpr Guid Iid = MakeGuid("68856cf6-adb4-54b2-ac16-05837907acb6");
    static QByteArray Signature();
    // The receiver owns the string handle it is given and has to release it; the session code
    // takes it into an HString for that.
    virtual Hresult get_Title(String* value) = 0;
    virtual Hresult get_Subtitle(String* value) = 0;
    virtual Hresult get_AlbumArtist(String* value) = 0;
    virtual Hresult get_Artist(String* value) = 0;
    virtual Hresult get_AlbumTitle(String* value) = 0;
    virtual Hresult get_TrackNumber(std::int32_t* value) = 0;
    virtual Hresult get_Genres(Inspectable** value) = 0;
    virtual Hresult get_AlbumTrackCount(std::int32_t* value) = 0;
    virtual Hresult get_PlaybackType(Inspectable** value) = 0;
    // Gives a reference to a stream, not the image itself; opening and reading it are separate
    // steps.
    virtual Hresult get_Thumbnail(StreamReference** value) = 0;

protected:
    ~MediaProperties() = default;
};

struct Session : Inspectable {
    static constexpr Guid Iid = MakeGuid("7148c835-9b14-5ae2-ab85-dc9b1c14e1a8");
    static QByteArray Signature();
    virtual Hresult get_SourceAppUserModelId(String* value) = 0;
    virtual Hresult TryGetMediaPropertiesAsync(AsyncOperation** operation) = 0;
    virtual Hresult GetTimelineProperties(TimelineProperties** timeline) = 0;
    virtual Hresult GetPlaybackInfo(PlaybackInfo** info) = 0;
    // The Try calls only start an operation. A success code here means that it started; whether
    // the session obeyed is the operation's own boolean result.
    virtual Hresult TryPlayAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryPauseAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryStopAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryRecordAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryFastForwardAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryRewindAsync(AsyncOperation** operation) = 0;
    virtual Hresult TrySkipNextAsync(AsyncOperation** operation) = 0;
    virtual Hresult TrySkipPreviousAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryChangeChannelUpAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryChangeChannelDownAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryTogglePlayPauseAsync(AsyncOperation** operation) = 0;
    virtual Hresult TryChangeAutoRepeatModeAsync(AutoRepeatMode mode, AsyncOperation** operation) = 0;
    virtual Hresult TryChangePlaybackRateAsync(double rate, AsyncOperation** operation) = 0;
    virtual Hresult TryChangeShuffleActiveAsync(std::uint8_t shuffle, AsyncOperation** operation) = 0;
    // The position is a bare tick count: 30 seconds into the track is 300'000'000.
    virtual Hresult TryChangePlaybackPositionAsync(std::int64_t position, AsyncOperation** operation) = 0;
    virtual Hresult add_TimelinePropertiesChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_TimelinePropertiesChanged(EventToken token) = 0;
    virtual Hresult add_PlaybackInfoChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_PlaybackInfoChanged(EventToken token) = 0;
    virtual Hresult add_MediaPropertiesChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_MediaPropertiesChanged(EventToken token) = 0;

protected:
    ~Session() = default;
};

} // namespace VorleQuib::WinRT::Media
