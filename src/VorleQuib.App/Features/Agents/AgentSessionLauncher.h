#pragma once

#include "VorleQuib.Core/Agents/AgentHostResolver.h"
#include "VorleQuib.Core/Agents/AgentModel.h"

#include <QObject>

#include <functional>
#include <optional>

namespace VorleQuib {

/// Acts on the application that hosts a session: brings it forward, or types a reply into its console.
/// UI thread.
namespace AgentSessionLauncher {

enum class ReplyOutcome {
    /// Typed into the agent's console.
    Pasted,
    /// Left on the clipboard for the user.
    Copied,
};

/// The desktop's answers, from the system by default.
AgentHostLookups SystemLookups();

/// The host window, restored and focused, or else the session's folder in the file manager.
void Open(const AgentSession& session);

/// Puts plain text on the clipboard so that it stays after the program ends; throws when it cannot.
using ClipboardWriter = std::function<void(const QString& text)>;
void WriteSystemClipboard(const QString& text);

/// Puts the text on the clipboard and, when the session runs in a console of its own that takes the keyboard,
/// pastes it there and presses Enter. `done` runs on the UI thread unless `owner` is gone first; none means the
/// clipboard could not be written, so nothing was tried.
void Reply(QObject& owner, const QString& text, const AgentSession& session,
           std::function<void(std::optional<ReplyOutcome>)> done,
           const ClipboardWriter& write = WriteSystemClipboard);

} // namespace AgentSessionLauncher
} // namespace VorleQuib
