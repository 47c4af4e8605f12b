#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace VorleQuib {

/// Tells the program that the system is ending it: the user logs out, the machine shuts down or restarts, or
/// someone asks the process to end. On Linux the terminate, interrupt and hang-up signals, handed from the
/// signal handler to the UI thread through a pipe, and the loss of the X server, after whose handlers the
/// process ends at once with 0, as after a Quit; on Windows the end of the user's session, seen by a top-level
/// window that is never shown (message-only windows are not told).
class SessionEnd : public QObject {
    Q_OBJECT
public:
    /// Watches until destroyed; nothing when this system refuses (logged). Once only in a process.
    static std::unique_ptr<SessionEnd> Watch();

signals:
    /// On the UI thread, with what ended the session, for the log. On Windows it is raised while the system
    /// waits: the process may be ended as soon as the handlers return, so they finish their work before.
    void Requested(const QString& reason);
};

} // namespace VorleQuib
