#pragma once

#include <QString>

#include <optional>

namespace VorleQuib {

/// What the desktop looks like at the moment a reply would be pasted into an agent's console.
struct AgentPasteMoment {
    bool ConsoleInFront = false;
    bool ModifierHeld = false;
    /// None when the agent's process is not known.
    std::optional<bool> AgentAlive;
    QString Clipboard;
};

namespace AgentReplyGate {

/// Whether the paste lands where the user expects it: the console is in front, no held key turns it into
/// another shortcut, the agent still runs (else the shell behind it would run the text as a command) and the
/// clipboard still holds the reply (else another program's text would be submitted).
bool MayPaste(const AgentPasteMoment& moment, const QString& reply);

} // namespace AgentReplyGate
} // namespace VorleQuib
