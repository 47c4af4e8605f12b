#pragma once

#include <QObject>

#include <memory>

namespace VorleQuib {

/// Lets another process of this user ask the running copy to quit as if the user chose Quit: the uninstaller's
/// hook does, so that the program's files can go. A named event "Local\VorleQuib.Quit" on Windows, a socket
/// beside the single-instance lock, open to this user only, on Linux.
class QuitRequest : public QObject {
    Q_OBJECT
public:
    /// Listens for requests until destroyed; nothing when this system refuses (logged).
    static std::unique_ptr<QuitRequest> Listen();

    /// Asks the copy that listens to quit. False when none listens.
    static bool Send();

signals:
    /// On the UI thread.
    void Requested();
};

} // namespace VorleQuib
