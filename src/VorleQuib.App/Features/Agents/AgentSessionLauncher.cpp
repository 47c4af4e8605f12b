/*
 * Brings a session's host window forward, or pastes a reply into its console in timed steps. Reply
 * writes the clipboard, focuses the window, waits, tests the moment through MayType, sends the
 * paste, waits again and sends Enter. A step that fails before the paste has gone out ends with
 * the text left on the clipboard. Both timers hang on the owner, so the callback is never called
 * if the owner is destroyed between steps.
 */
#include "VorleQuib.App/Features/Agents/AgentSessionLauncher.h"

#include "VorleQuib.Core/Agents/AgentReplyGate.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/AgentHost/AgentHostSystem.h"
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"
#include "VorleQuib.Platform/Window/Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace VorleQuib::AgentSessionLauncher {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds PasteDelay{350};
constexpr milliseconds EnterDelay{120};

SystemClipboard* Clipboard()
{
    // Made on the first call and kept until the program ends; null when the system offers none,
    // which both callers test for.
    static const std::unique_ptr<SystemClipboard> clipboard = SystemClipboard::Create();
    return clipboard.get();
}

bool MayType(std::uintptr_t window, const AgentSession& session, const QString& text)
{
    AgentPasteMoment moment;
    moment.ConsoleInFront = Desktop::ForegroundWindow() == window;
    moment.ModifierHeld = AgentHostSystem::ModifierHeld();
    // Without a known process the field keeps its default, since there is nothing to ask about.
    if (session.Host.AgentPid)
        moment.AgentAlive = AgentHostSystem::IsAlive(*session.Host.AgentPid);
    // Asked of the program's own write: reading the clipboard would wait for whichever program took it since.
    SystemClipboard* clipboard = Clipboard();
    moment.Clipboard = clipboard ? clipboard->OwnText().value_or(QString()) : QString();
    return AgentReplyGate::MayPaste(moment, text);
}

} // namespace

AgentHostLookups SystemLookups()
{
    AgentHostLookups lookups;
    lookups.MainWindow = &AgentHostSystem::MainWindow;
    lookups.DisplayName = &AgentHostSystem::DisplayName;
    lookups.IsWindowVisible = &AgentHostSystem::IsWindowVisible;
    lookups.OwnProcessId = std::int32_t(QCoreApplication::applicationPid());
    return lookups;
}

void Open(const AgentSession& session)
{
    if (const std::uintptr_t window = AgentHostResolver::Window(session.Host, SystemLookups())) {
        Desktop::RestoreAndFocus(window);
        return;
    }
    // With no window to show, the folder is the fallback; a session whose folder is unknown or
    // deleted opens nothing.
    if (session.Cwd.isEmpty() || !QDir(session.Cwd).exists())
        return;
    if (const std::optional<QString> error = AgentHostSystem::OpenFolder(session.Cwd))
        Log::Info("agents: could not open {0}: {1}", session.Cwd, *error);
}

void WriteSystemClipboard(const QString& text)
{
    SystemClipboard* clipboard = Clipboard();
    if (!clipboard)
        throw ClipboardReadError(QStringLiteral("the system has no clipboard"));
    clipboard->Write({.Text = text});
}

void Reply(QObject& owner, const QString& text, const AgentSession& session,
           std::function<void(std::optional<ReplyOutcome>)> done, const ClipboardWriter& write)
{
    try {
        write(text);
    } catch (const std::exception& error) {
        Log::Info("agents: clipboard unavailable: {0}", error.what());
        done(std::nullopt);
        return;
    }
    const std::uintptr_t window = AgentHostResolver::Window(session.Host, SystemLookups());
    // The operands run in this order on purpose: the console test comes only after a window was
    // found and focused.
    if (window == 0 || !Desktop::RestoreAndFocus(window) ||
        !AgentHostSystem::IsSessionConsole(window, session.Host.ConsoleWindow.value_or(0))) {
        done(ReplyOutcome::Copied);
        return;
    }
    // The lambda copies the session and the text, since the caller's references may be gone when
    // the timer fires.
    QTimer::singleShot(PasteDelay, Qt::PreciseTimer, &owner, [&owner, window, session, text, done] {
        if (!MayType(window, session, text) || !AgentHostSystem::SendPaste()) {
            done(ReplyOutcome::Copied);
            return;
        }
        QTimer::singleShot(EnterDelay, Qt::PreciseTimer, &owner, [window, done] {
            // The user may have switched windows or pressed a modifier since the paste, so both
            // are asked again. Without Enter the text still stands in the console, hence Pasted
            // either way.
            if (Desktop::ForegroundWindow() == window && !AgentHostSystem::ModifierHeld())
                AgentHostSystem::SendEnter();
            done(ReplyOutcome::Pasted);
        });
    });
}

} // namespace VorleQuib::AgentSessionLauncher
