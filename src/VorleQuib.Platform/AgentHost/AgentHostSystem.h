#pragma once

#include <QString>

#include <cstdint>
#include <optional>

/// What the agents need of the desktop around an agent's process: its windows, whether it still runs, the
/// keys that paste a reply into its console, and the notification sound. Unless said otherwise, safe from any
/// thread; lookups that fail give 0, none or false.
namespace VorleQuib::AgentHostSystem {

/// The process's main window: its first shown top-level window without an owner.
std::uintptr_t MainWindow(std::int32_t processId);

/// The program's description of itself (the file description of its executable on Windows, the class of its
/// main window on X11), trimmed; none when blank.
std::optional<QString> DisplayName(std::int32_t processId);

bool IsWindowVisible(std::int64_t window);

/// False only when no such process runs (an ended one included); a process that cannot be asked counts as
/// alive.
bool IsAlive(std::int32_t processId);

/// Whether `window` is the console that the relay was started in, into which typed keys go to the agent alone:
/// a classic console window on Windows, the terminal window that holds the relay's window on X11.
bool IsSessionConsole(std::uintptr_t window, std::int64_t consoleWindow);

/// Shift, Control, Alt or a Windows key is held.
bool ModifierHeld();

/// The console's paste keys (Control+V on Windows, Control+Shift+V for X terminals), pressed and released in
/// order; false unless every input was taken. UI thread.
bool SendPaste();
bool SendEnter();

/// The system's notification sound (the desktop's sound theme on Linux), asynchronously and silent when it has
/// none; false when it did not start. UI thread.
bool PlayNotificationSound();

/// Shows the folder in the file manager; nothing when it started, else the reason. UI thread.
std::optional<QString> OpenFolder(const QString& folder);

} // namespace VorleQuib::AgentHostSystem
