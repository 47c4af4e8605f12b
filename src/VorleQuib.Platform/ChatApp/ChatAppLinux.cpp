#include "VorleQuib.Platform/ChatApp/ChatApp.h"

#include "VorleQuib.Platform/X11/Connection.h"
#include "VorleQuib.Platform/X11/Ewmh.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace VorleQuib::ChatApp {

bool Installed()
{
    // A desktop file that handles the scheme is listed in the caches and lists of the applications folders.
    QStringList files;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        files << folder + "/mimeinfo.cache" << folder + "/mimeapps.list";
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + "/mimeapps.list";
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith("x-scheme-handler/whatsapp=") && line.size() > 26)
                return true;
        }
    }
    return false;
}

QString ForegroundProgram()
{
    X11::Connection* connection = X11::Connection::Get();
    if (!connection)
        return {};
    const auto active =
        X11::Ewmh::Read32(*connection, connection->Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (active.empty() || active.front() == 0)
        return {};
    const auto pid = X11::Ewmh::Read32(*connection, active.front(), "_NET_WM_PID", XCB_ATOM_CARDINAL);
    if (pid.empty())
        return {};
    const QString folder = QStringLiteral("/proc/%1/").arg(pid.front());
    const QString name = QFileInfo(QFile::symLinkTarget(folder + "exe")).fileName();
    if (!name.isEmpty())
        return name;
    QFile comm(folder + "comm");
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

} // namespace VorleQuib::ChatApp
