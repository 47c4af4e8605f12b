#include "VorleQuib.App/Features/Chat/ReplyKeyboard.h"

#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"
#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"
#include "VorleQuib.Ui/Controls/TextBox.h"

#include <QClipboard>
#include <QGuiApplication>

#include <array>
#include <typeinfo>

namespace VorleQuib {

ReplyKeyboard::ReplyKeyboard(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts))
{
    idleTimer_.setInterval(IdleCheck);
    idleTimer_.setTimerType(Qt::PreciseTimer);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { OnIdleCheck(); });
    foregroundTimer_.setInterval(ForegroundCheck);
    connect(&foregroundTimer_, &QTimer::timeout, this, [this] { OnForegroundWatch(); });
    grantTimer_.setInterval(GrantCheck);
    grantTimer_.setSingleShot(true);
    connect(&grantTimer_, &QTimer::timeout, this, [this] {
        // The card went, or its reply field, while the system had not answered.
        if (parts_.Store.ShowsReplyField() && (!parts_.CardLoaded || parts_.CardLoaded()))
            OnGrantCheck();
    });
}

ReplyKeyboard::~ReplyKeyboard()
{
    if (capturing_)
        KeyboardCapture::Stop();
}

bool ReplyKeyboard::PointerOnWindow(std::optional<PixelPoint> cursor, const std::optional<QRegion>& region)
{
    return cursor && region && region->contains(QPoint(cursor->X, cursor->Y));
}

void ReplyKeyboard::SetHasKeyboard(bool has)
{
    MessagesStore& store = parts_.Store;
    if (store.HasKeyboard() == has)
        return;
    store.SetHasKeyboard(has);
    store.Notify();
}

void ReplyKeyboard::TakeKeyboard()
{
    IVorleHost* host = parts_.Host;
    if (!host || (capturing_ && KeyboardCapture::IsOn()) || grantTimer_.isActive())
        return;
    const Desktop::WindowHandle window = host->Hwnd();
    const std::array<Desktop::WindowHandle, 1> own{window};
    QString reason;
    if (Desktop::FullscreenMonitor(own))
        reason = QStringLiteral("fullscreen app");
    else if (Desktop::ForegroundCoversMonitor(window))
        reason = QStringLiteral("app covering its display");
    else if (Desktop::IsKeyDown(Desktop::Key::Alt))
        reason = QStringLiteral("Alt held");
    if (!reason.isEmpty()) {
        StartCapture(reason);
        return;
    }
    host->FocusKeyboard();
    if (parts_.TookKeyboard)
        parts_.TookKeyboard(*host);
    // Where a window manager grants the request on a turn of its own, the window becomes the foreground only
    // later: capture would translate keys without the input method, so it waits for the answer first.
    awaitedWindow_ = window;
    grantDeadline_ = std::chrono::steady_clock::now() + Desktop::ForegroundGrantTime();
    OnGrantCheck();
}

void ReplyKeyboard::OnGrantCheck()
{
    if (Desktop::ForegroundWindow() == awaitedWindow_) {
        SetHasKeyboard(true);
        Log::Info("whatsapp reply: window has the keyboard");
        parts_.Box.Focus();
        WatchForeground(awaitedWindow_);
    } else if (std::chrono::steady_clock::now() >= grantDeadline_) {
        StartCapture(QStringLiteral("foreground refused"));
    } else {
        grantTimer_.start();
    }
}

void ReplyKeyboard::StartCapture(const QString& reason)
{
    if (KeyboardCapture::BlockedByElevation()) {
        captureBlocked_ = true;
        SetHasKeyboard(false);
        Log::Info("whatsapp reply: {0}, but the window in front runs as administrator; asking to reopen as "
                  "administrator",
                  reason);
        if (parts_.Blocked)
            parts_.Blocked();
        return;
    }
    IVorleHost* host = parts_.Host;
    QPointer<ReplyKeyboard> self(this);
    capturing_ =
        KeyboardCapture::Start([host] { return host ? host->InputRegion() : std::nullopt; },
                               [self](const CapturedKey& key) {
                                   if (self)
                                       self->OnCapturedKey(key);
                               },
                               [self] {
                                   if (!self)
                                       return;
                                   self->capturing_ = false;
                                   self->SetHasKeyboard(false);
                                   Log::Info("whatsapp reply: capture ended (click outside or switch)");
                               });
    SetHasKeyboard(capturing_);
    Log::Info("whatsapp reply: {0}, capture {1}", reason,
              capturing_ ? QStringLiteral("on") : QStringLiteral("failed"));
    if (capturing_)
        WatchIdle();
    parts_.Box.Focus();
}

void ReplyKeyboard::WatchIdle()
{
    idleTimer_.start();
}

void ReplyKeyboard::OnIdleCheck()
{
    if (!capturing_ || !KeyboardCapture::IsOn()) {
        idleTimer_.stop();
        return;
    }
    if (std::chrono::steady_clock::now() - KeyboardCapture::LastKeyAt() < IdleLimit)
        return;
    idleTimer_.stop();
    Log::Info("whatsapp reply: no key for 45 s, capture ended");
    EndCapture();
    SetHasKeyboard(false);
}

void ReplyKeyboard::EndCapture()
{
    capturing_ = false;
    KeyboardCapture::Stop();
}

void ReplyKeyboard::WatchForeground(Desktop::WindowHandle window)
{
    watchedWindow_ = window;
    foregroundTimer_.start();
}

void ReplyKeyboard::OnForegroundWatch()
{
    if (!parts_.Store.ShowsReplyField() || capturing_ || (parts_.CardLoaded && !parts_.CardLoaded())) {
        foregroundTimer_.stop();
        return;
    }
    if (Desktop::ForegroundWindow() == watchedWindow_)
        return;
    foregroundTimer_.stop();
    const std::optional<QRegion> region = parts_.Host ? parts_.Host->InputRegion() : std::nullopt;
    if (!Desktop::IsMouseButtonDown() && PointerOnWindow(Desktop::TryCursorPosition(), region)) {
        StartCapture(QStringLiteral("foreground taken back"));
    } else {
        SetHasKeyboard(false);
        Log::Info("whatsapp reply: foreground moved on, field let go");
    }
}

void ReplyKeyboard::Unloaded()
{
    grantTimer_.stop();
    foregroundTimer_.stop();
    idleTimer_.stop();
    if (capturing_)
        EndCapture();
}

void ReplyKeyboard::OnCapturedKey(const CapturedKey& key)
{
    if (!capturing_)
        return;
    if (!parts_.Store.ShowsReplyField()) {
        EndCapture();
        return;
    }
    TextBox& box = parts_.Box;
    Apply(ReplyEditing::EffectOf(box.Text(), {box.SelectionStart(), box.SelectionLength()}, key));
}

void ReplyKeyboard::Apply(const ReplyEditing::KeyEffect& effect)
{
    using Kind = ReplyEditing::KeyEffect::Kind;
    TextBox& box = parts_.Box;
    const auto& [start, length] = effect.Range;
    switch (effect.What) {
    case Kind::Nothing: break;
    case Kind::Replace: Replace(start, length, effect.Text); break;
    case Kind::Select:
        if (length > 0)
            box.Select(start, length);
        else
            Move(start);
        break;
    case Kind::Send: parts_.Store.SendReply(); break;
    case Kind::Dismiss:
        EndCapture();
        parts_.Store.Dismiss();
        break;
    case Kind::Copy: QGuiApplication::clipboard()->setText(box.Text().mid(start, length)); break;
    case Kind::Cut:
        QGuiApplication::clipboard()->setText(box.Text().mid(start, length));
        Replace(start, length, {});
        break;
    case Kind::Paste: Paste(start, length); break;
    }
}

void ReplyKeyboard::Replace(int start, int length, const QString& text)
{
    TextBox& box = parts_.Box;
    if (box.IsReadOnly())
        return;
    const QString current = box.Text();
    box.SetText(current.left(start) + text + current.mid(start + length));
    Move(start + int(text.size()));
}

void ReplyKeyboard::Move(int position)
{
    TextBox& box = parts_.Box;
    box.Select(std::clamp(position, 0, int(box.Text().size())), 0);
}

void ReplyKeyboard::Paste(int start, int length)
{
    // Made on the UI thread at the first paste and kept for the run: a read still going on the pool when the
    // card goes must not be the one to end it.
    static SystemClipboard* const clipboard = SystemClipboard::Create().release();
    if (!clipboard)
        return;
    // The program that owns the copy may take its time to answer, or never answer: the card goes on meanwhile.
    RunInBackground(
        *this, [] { return clipboard->Read({}).Text.value_or(QString()); },
        [this, start, length](const QString& text) {
            if (!text.isEmpty() && capturing_ && parts_.Box.Text().size() >= start + length)
                Replace(start, length, ReplyEditing::OneLine(text));
        },
        [](const std::exception& error) {
            Log::Info("whatsapp reply: paste failed: {0}", TypeName(typeid(error)));
        });
}

} // namespace VorleQuib
