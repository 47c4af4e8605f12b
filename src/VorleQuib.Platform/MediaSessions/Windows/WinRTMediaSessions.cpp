/*
 * Implements the media session manager and its sessions on the system's WinRT objects.
 * RequestWinRTMediaSessions starts the asynchronous request and wraps the answer in a
 * WinRTManager, which lists the system's sessions as WinRTSession objects and keeps one wrapper
 * per session across listings. System events become signals without data, after which a listener
 * reads the properties, playback info or timeline afresh. Operations report through a callback,
 * and a failure to start one is posted to the event loop instead of being reported from inside the
 * call. Raw pointers from the system are adopted by ComPtr, which releases their references.
 */
#include "VorleQuib.Platform/MediaSessions/Windows/WinRTMediaSessions.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/MediaSessions/MediaAppLaunch.h"
#include "VorleQuib.Platform/WinRT/Async.h"
#include "VorleQuib.Platform/WinRT/Events.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"
#include "VorleQuib.Platform/Window/Desktop.h"

#include <QFileInfo>

#include <windows.h>

#include <shellapi.h>

namespace VorleQuib {
namespace {

using namespace WinRT;
using namespace WinRT::Media;

constexpr std::uint32_t MaximumArtworkBytes = 24 * 1024 * 1024;
constexpr auto ArtworkPatience = 10s;

// Runs a string getter on a handle that the local HString owns. A failed call gives an empty
// string, so callers cannot tell it from a text that is really empty.
QString Text(const std::function<Hresult(String*)>& get)
{
    HString text;
    return Succeeded(get(text.Put())) ? text.ToQString() : QString();
}

// Takes over the caller's reference, so the raw pointer must not be used afterwards. A null box
// and a failed read both give nullopt, which stays distinct from a boxed 0.
template <class T>
std::optional<T> ValueOf(Reference<T>* reference)
{
    const auto owned = ComPtr<Reference<T>>::Adopt(reference);
    T value{};
    if (!owned || !Succeeded(owned->get_Value(&value)))
        return std::nullopt;
    return value;
}

QByteArray ReadThumbnail(const ComPtr<StreamReference>& reference, std::stop_token stop)
{
    // The stream belongs to another program, so both its size and the time spent waiting for it
    // are bounded; 24 MiB is 25'165'824 bytes.
    return ReadStream(*reference,
                      {.MaximumBytes = MaximumArtworkBytes,
                       .Patience = ArtworkPatience,
                       .TooLarge = QStringLiteral("the artwork is too large"),
                       .TooSlow = QStringLiteral("the artwork did not come")},
                      stop);
}

// Wraps one system session. The app id is read once, whereas playback info and timeline are asked
// of the system on each call, so their answers can differ from one call to the next.
class WinRTSession final : public MediaSession {
public:
    explicit WinRTSession(ComPtr<Session> session) : session_(std::move(session))
    {
        appId_ = Text([this](String* value) { return session_->get_SourceAppUserModelId(value); });
        const Iids& iids = Iids::Get();
        // The add and remove functions capture this plain pointer; it stays valid because session_
        // holds a reference.
        Session* raw = session_.Get();
        // Subscribe gets the id of the handler type, a way to add the handler, a way to remove it
        // by token, and the action. The event's arguments are ignored: the signal only says that
        // ReadProperties would now give something new.
        properties_ = Subscribe<Session, Inspectable>(
            *this, iids.MediaPropertiesChangedHandler,
            [raw](Unknown* handler, EventToken* token) {
                return raw->add_MediaPropertiesChanged(handler, token);
            },
            [raw](EventToken token) { return raw->remove_MediaPropertiesChanged(token); },
            [this](const ComPtr<Session>&, const ComPtr<Inspectable>&) { emit PropertiesChanged(); });
        playback_ = Subscribe<Session, Inspectable>(
            *this, iids.PlaybackInfoChangedHandler,
            [raw](Unknown* handler, EventToken* token) { return raw->add_PlaybackInfoChanged(handler, token); },
            [raw](EventToken token) { return raw->remove_PlaybackInfoChanged(token); },
            [this](const ComPtr<Session>&, const ComPtr<Inspectable>&) { emit PlaybackChanged(); });
        timeline_ = Subscribe<Session, Inspectable>(
            *this, iids.TimelinePropertiesChangedHandler,
            [raw](Unknown* handler, EventToken* token) {
                return raw->add_TimelinePropertiesChanged(handler, token);
            },
            [raw](EventToken token) { return raw->remove_TimelinePropertiesChanged(token); },
            [this](const ComPtr<Session>&, const ComPtr<Inspectable>&) { emit TimelineChanged(); });
    }

    QString AppId() const override { return appId_; }

    // Calls done with the properties and an empty text, or with nullopt and the reason.
    void ReadProperties(std::function<void(std::optional<VorleQuib::MediaProperties>, QString)> done) override
    {
        AsyncOperation* raw = nullptr;
        const Hresult started = session_->TryGetMediaPropertiesAsync(&raw);
        // The success and failure handlers both need the callback, so they share one instead of
        // each taking a copy.
        auto shared = std::make_shared<std::function<void(std::optional<VorleQuib::MediaProperties>, QString)>>(
            std::move(done));
        if (!Succeeded(started)) {
            // Posted, so that done does not run before ReadProperties has returned. With this
            // session as context, the timer is dropped if the session is destroyed first.
            QTimer::singleShot(0, this, [shared, started] { (*shared)(std::nullopt, FormatResult(started)); });
            return;
        }
        pending_.Keep(Await<ComPtr<Media::MediaProperties>>(
            *this, ComPtr<AsyncOperation>::Adopt(raw),
            [shared](ComPtr<Media::MediaProperties> read) {
                // An operation can succeed and still deliver null.
                if (!read) {
                    (*shared)(std::nullopt, QStringLiteral("the session gave no properties"));
                    return;
                }
                VorleQuib::MediaProperties properties;
                Media::MediaProperties* p = read.Get();
                // A text that cannot be read stays empty and does not spoil the others.
                properties.Title = Text([p](String* value) { return p->get_Title(value); });
                properties.Artist = Text([p](String* value) { return p->get_Artist(value); });
                properties.AlbumTitle = Text([p](String* value) { return p->get_AlbumTitle(value); });
                StreamReference* reference = nullptr;
                if (Succeeded(p->get_Thumbnail(&reference)) && reference) {
                    auto owned = ComPtr<StreamReference>::Adopt(reference);
                    // No artwork is read here. The function holds its own reference to the stream,
                    // so it can still be called after the properties object has been released.
                    properties.Thumbnail = [owned](std::stop_token stop) { return ReadThumbnail(owned, stop); };
                }
                (*shared)(std::move(properties), {});
            },
            [shared](Hresult code) { (*shared)(std::nullopt, FormatResult(code)); }));
    }

    std::optional<MediaPlaybackInfo> PlaybackInfo() const override
    {
        Media::PlaybackInfo* raw = nullptr;
        CheckCall(session_->GetPlaybackInfo(&raw), "GetPlaybackInfo");
        const auto info = ComPtr<Media::PlaybackInfo>::Adopt(raw);
        // No info at all is a normal answer and not an error. Further down, a part that cannot be
        // read just keeps its default.
        if (!info)
            return std::nullopt;
        MediaPlaybackInfo read;
        Media::PlaybackStatus status = Media::PlaybackStatus::Closed;
        info->get_PlaybackStatus(&status);
        // Clamped before the cast, so that a number outside the enum cannot get through: a status
        // of 7 becomes 5.
        read.Status = static_cast<MediaPlaybackStatus>(std::clamp(std::int32_t(status), 0, 5));
        PlaybackControls* controlsRaw = nullptr;
        if (Succeeded(info->get_Controls(&controlsRaw)) && controlsRaw) {
            const auto controls = ComPtr<PlaybackControls>::Adopt(controlsRaw);
            // True only if the call succeeds and the byte is not zero, so a control that cannot be
            // queried counts as unavailable.
            const auto flag = [](auto get) {
                std::uint8_t value = 0;
                return Succeeded(get(&value)) && value != 0;
            };
            read.CanGoNext = flag([&](std::uint8_t* v) { return controls->get_IsNextEnabled(v); });
            read.CanGoPrevious = flag([&](std::uint8_t* v) { return controls->get_IsPreviousEnabled(v); });
            read.CanChangePosition =
                flag([&](std::uint8_t* v) { return controls->get_IsPlaybackPositionEnabled(v); });
            read.CanShuffle = flag([&](std::uint8_t* v) { return controls->get_IsShuffleEnabled(v); });
            read.CanRepeat = flag([&](std::uint8_t* v) { return controls->get_IsRepeatEnabled(v); });
        }
        Reference<std::uint8_t>* shuffle = nullptr;
        // A null box leaves Shuffle at its default, so that "not reported" is not turned into
        // "off".
        if (Succeeded(info->get_IsShuffleActive(&shuffle)) && shuffle)
            if (const auto value = ValueOf(shuffle))
                read.Shuffle = *value != 0;
        Reference<AutoRepeatMode>* repeat = nullptr;
        // An unknown mode is dropped and not clamped: a 3 leaves Repeat at its default, since the
        // nearest known mode would be a false statement.
        if (Succeeded(info->get_AutoRepeatMode(&repeat)) && repeat)
            if (const auto value = ValueOf(repeat);
                value && std::int32_t(*value) >= 0 && std::int32_t(*value) <= 2)
                read.Repeat = static_cast<MediaRepeat>(*value);
        Reference<double>* rate = nullptr;
        if (Succeeded(info->get_PlaybackRate(&rate)) && rate)
            read.Rate = ValueOf(rate);
        return read;
    }

    MediaTimeline Timeline() const override
    {
        TimelineProperties* raw = nullptr;
        CheckCall(session_->GetTimelineProperties(&raw), "GetTimelineProperties");
        const auto timeline = ComPtr<TimelineProperties>::Adopt(raw);
        // The return type has no way to say "none", so a missing timeline is thrown, unlike in
        // PlaybackInfo.
        if (!timeline)
            throw Error("the session gave no timeline");
        TimeSpan start = 0, end = 0, position = 0;
        // If this stays 0, it converts to the year 1601 and not to 1970, because the system counts
        // from there.
        DateTime updated = 0;
        timeline->get_StartTime(&start);
        timeline->get_EndTime(&end);
        timeline->get_Position(&position);
        timeline->get_LastUpdatedTime(&updated);
        return {Ticks(start), Ticks(end), Ticks(position), InstantOfDateTime(updated)};
    }

    // An empty text passed to done means that the operation completed; otherwise the text is the
    // reason.
    void Send(const MediaCommand& command, std::function<void(QString)> done) override
    {
        AsyncOperation* raw = nullptr;
        // Stands if the switch matches no command, so that done still gets an answer.
        Hresult started = Results::Fail;
        switch (command.What) {
        case MediaCommand::TogglePlayPause: started = session_->TryTogglePlayPauseAsync(&raw); break;
        case MediaCommand::SkipNext: started = session_->TrySkipNextAsync(&raw); break;
        case MediaCommand::SkipPrevious: started = session_->TrySkipPreviousAsync(&raw); break;
        case MediaCommand::ChangePosition:
            started = session_->TryChangePlaybackPositionAsync(command.Position.count(), &raw);
            break;
        case MediaCommand::ChangeShuffle:
            started = session_->TryChangeShuffleActiveAsync(command.Shuffle ? 1 : 0, &raw);
            break;
        case MediaCommand::ChangeRepeat:
            started = session_->TryChangeAutoRepeatModeAsync(static_cast<AutoRepeatMode>(command.Repeat), &raw);
            break;
        }
        auto shared = std::make_shared<std::function<void(QString)>>(std::move(done));
        if (!Succeeded(started)) {
            QTimer::singleShot(0, this, [shared, started] { (*shared)(FormatResult(started)); });
            return;
        }
        // The session's own answer (whether it obeyed) is not a failure of ours.
        pending_.Keep(Await<bool>(
            *this, ComPtr<AsyncOperation>::Adopt(raw), [shared](bool) { (*shared)({}); },
            [shared](Hresult code) { (*shared)(FormatResult(code)); }));
    }

private:
    // Declared before the subscriptions and therefore destroyed after them: their remove functions
    // use the session through a plain pointer. For the same reason pending_, declared last, goes
    // first.
    ComPtr<Session> session_;
    QString appId_;
    EventSubscription properties_;
    EventSubscription playback_;
    EventSubscription timeline_;
    PendingCalls pending_;
};

/// The first visible, unowned window of a running program named `name` (without ".exe").
HWND MainWindowOf(const QString& name)
{
    // EnumWindows hands its callback a single LPARAM, so the name going in and the window coming
    // out travel in one struct. It can live on the stack because EnumWindows returns only when the
    // enumeration is over.
    struct Search {
        QString Name;
        HWND Found = nullptr;
    } search{name};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(parameter);
            // An owned window is typically a dialog or tool window of another one. Returning TRUE
            // goes on to the next window.
            if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER))
                return TRUE;
            DWORD processId = 0;
            GetWindowThreadProcessId(window, &processId);
            const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
            // Some processes refuse even this limited access; they are passed over and the search
            // continues.
            if (!process)
                return TRUE;
            wchar_t path[MAX_PATH * 2];
            // Holds the buffer size in characters on the way in and the length of the path on the
            // way out.
            DWORD size = DWORD(std::size(path));
            const bool read = QueryFullProcessImageNameW(process, 0, path, &size);
            CloseHandle(process);
            // Only the last suffix is cut off, so C:/Apps/My.Player.exe is compared as
            // "My.Player", ignoring case.
            if (read && QFileInfo(QString::fromWCharArray(path, int(size)))
                                .completeBaseName()
                                .compare(search.Name, Qt::CaseInsensitive) == 0) {
                search.Found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Owns the system's manager and the table of session wrappers. The table changes only in
// Sessions(), so a SessionsChanged signal has no effect on it until someone lists again.
class WinRTManager final : public MediaSessionManager {
public:
    explicit WinRTManager(ComPtr<SessionManager> manager) : manager_(std::move(manager))
    {
        const Iids& iids = Iids::Get();
        SessionManager* raw = manager_.Get();
        sessionsChanged_ = Subscribe<SessionManager, Inspectable>(
            *this, iids.SessionsChangedHandler,
            [raw](Unknown* handler, EventToken* token) { return raw->add_SessionsChanged(handler, token); },
            [raw](EventToken token) { return raw->remove_SessionsChanged(token); },
            [this](const ComPtr<SessionManager>&, const ComPtr<Inspectable>&) { emit SessionsChanged(); });
        currentChanged_ = Subscribe<SessionManager, Inspectable>(
            *this, iids.CurrentSessionChangedHandler,
            [raw](Unknown* handler, EventToken* token) {
                return raw->add_CurrentSessionChanged(handler, token);
            },
            [raw](EventToken token) { return raw->remove_CurrentSessionChanged(token); },
            [this](const ComPtr<SessionManager>&, const ComPtr<Inspectable>&) { emit CurrentChanged(); });
    }

    // Lists the sessions in the system's order. A known session keeps its wrapper, and with it the
    // signal connections and calls under way. If the system gives no list, the result is empty and
    // known_ stays as it was.
    std::vector<std::shared_ptr<MediaSession>> Sessions() override
    {
        SessionVector* raw = nullptr;
        std::vector<std::shared_ptr<MediaSession>> listed;
        if (!Succeeded(manager_->GetSessions(&raw)) || !raw)
            return listed;
        const auto vector = ComPtr<SessionVector>::Adopt(raw);
        std::uint32_t size = 0;
        vector->get_Size(&size);
        // Built anew from what is listed now, so vanished sessions drop out when it replaces
        // known_. A dropped wrapper lives on as long as a caller still holds it.
        std::map<Unknown*, Known> kept;
        for (std::uint32_t i = 0; i < size; ++i) {
            Session* item = nullptr;
            if (!Succeeded(vector->GetAt(i, &item)) || !item)
                continue;
            auto session = ComPtr<Session>::Adopt(item);
            // The same session comes back as the same object: its IUnknown names it.
            ComPtr<Unknown> identity;
            if (!Succeeded(session->QueryInterface(Unknown::Iid, identity.PutVoid())))
                continue;
            auto known = known_.find(identity.Get());
            Known entry = known != known_.end() ? known->second
                                                : Known{identity, std::make_shared<WinRTSession>(session)};
            // Copied into the list before entry is moved into the map, which would leave the
            // pointer empty.
            listed.push_back(entry.Translated);
            kept.insert_or_assign(identity.Get(), std::move(entry));
        }
        known_ = std::move(kept);
        return listed;
    }

    // nullopt means that there is no current session; an empty string means that there is one
    // whose id is empty or could not be read.
    std::optional<QString> CurrentAppId() override
    {
        Session* raw = nullptr;
        if (!Succeeded(manager_->GetCurrentSession(&raw)) || !raw)
            return std::nullopt;
        const auto session = ComPtr<Session>::Adopt(raw);
        return Text([&](String* value) { return session->get_SourceAppUserModelId(value); });
    }

    // Brings forward a window that the application already has, and otherwise has Explorer open
    // the application by its id. Throws if the id cannot be passed on or Explorer does not start.
    void OpenApp(MediaSession& session) override
    {
        const QString id = session.AppId();
        if (const auto name = MediaAppLaunch::ProcessName(id))
            if (HWND window = MainWindowOf(*name)) {
                Desktop::RestoreAndFocus(reinterpret_cast<Desktop::WindowHandle>(window));
                return;
            }
        // The id comes from another program: one quoted argument, and only when nothing in it could end the
        // quotes or add an argument.
        const auto argument = MediaAppLaunch::AppsFolderArgument(id);
        if (!argument)
            throw Error("the application id holds characters that cannot be passed on");
        const std::wstring quoted = L"\"" + argument->toStdWString() + L"\"";
        const auto started = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, L"open", L"explorer.exe", quoted.c_str(), nullptr, SW_SHOWNORMAL));
        // ShellExecuteW returns a number dressed as a handle: above 32 is success, while 2, for
        // example, means that the file was not found.
        if (started <= 32)
            throw Error(QStringLiteral("explorer.exe did not start (%1)").arg(qint64(started)));
    }

private:
    // Identity holds a reference and is not just a copy of the key: while the entry exists, the
    // object cannot be freed and its address cannot turn up again for a different session.
    struct Known {
        ComPtr<Unknown> Identity;
        std::shared_ptr<WinRTSession> Translated;
    };

    // Declared first so that it outlives the subscriptions, whose remove functions call it through
    // a plain pointer.
    ComPtr<SessionManager> manager_;
    EventSubscription sessionsChanged_;
    EventSubscription currentChanged_;
    std::map<Unknown*, Known> known_;
};

} // namespace

Instant InstantOfDateTime(DateTime time)
{
    // 1601-01-01 to 1970-01-01, in 100 ns ticks.
    constexpr std::int64_t UnixEpoch = 116'444'736'000'000'000;
    // A time of 116'444'736'010'000'000 leaves 10'000'000 ticks, one second after the start of
    // 1970.
    return Instant(Ticks(time - UnixEpoch));
}

std::unique_ptr<MediaSessionManager> WinRTMediaSessionManager(ComPtr<SessionManager> manager)
{
    return std::make_unique<WinRTManager>(std::move(manager));
}

// Calls done with a manager and an empty text, or with null and the reason. The text in
// unavailable is used only when statics is null.
void RequestWinRTMediaSessions(ComPtr<SessionManagerStatics> statics, QString unavailable,
                               std::function<void(std::unique_ptr<MediaSessionManager>, QString)> done)
{
    auto shared = std::make_shared<decltype(done)>(std::move(done));
    AsyncOperation* raw = nullptr;
    // The code for missing statics only leads into the failure branch; the message then comes from
    // unavailable.
    const Hresult started = statics ? statics->RequestAsync(&raw) : Results::ClassNotRegistered;
    if (!Succeeded(started)) {
        const QString why = statics ? "RequestAsync failed: " + FormatResult(started) : unavailable;
        // There is no object yet to serve as context, so the timer belongs to the calling thread,
        // which needs a running event loop for done to be called.
        QTimer::singleShot(0, [shared, why] { (*shared)(nullptr, why); });
        return;
    }
    // The request lives on a holder of its own until it answers.
    auto* holder = new QObject();
    // Made before Await is called, because the handlers capture it while Await has yet to return
    // the value that fills it. Their copies keep it alive once this function has returned.
    auto call = std::make_shared<PendingCall>();
    *call = Await<ComPtr<SessionManager>>(
        *holder, ComPtr<AsyncOperation>::Adopt(raw),
        [shared, holder, call](ComPtr<SessionManager> manager) {
            // Deleted from the event loop and not at once, since this handler belongs to a call
            // that was made on the holder.
            holder->deleteLater();
            if (!manager) {
                (*shared)(nullptr, QStringLiteral("the system gave no session manager"));
                return;
            }
            (*shared)(WinRTMediaSessionManager(std::move(manager)), {});
        },
        [shared, holder, call](Hresult code) {
            holder->deleteLater();
            (*shared)(nullptr, "RequestAsync failed: " + FormatResult(code));
        });
}

} // namespace VorleQuib
