#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

/// Whether the Linux desktop has a program for links of a scheme, read from the desktop's association files as
/// its own opener reads them, without starting a program.
namespace VorleQuib::SchemeHandlers {

/// Where the desktop keeps what it knows of the user's and the system's associations.
struct Folders {
    QString ConfigHome;
    QStringList ConfigDirs;
    QString DataHome;
    QStringList DataDirs;
    /// The desktops of the session, as XDG_CURRENT_DESKTOP names them.
    QStringList Desktops;
};

/// The association files (mimeapps.list, the desktops' own lists, and the caches of the installed programs'
/// types) in the order the desktop reads them.
QStringList Files(const Folders& folders);

/// Whether one such file names a program for the type, in a section that associates it.
bool Names(QStringView text, QStringView type);

/// The types that a program's desktop entry lists, for where the caches are missing or stale.
QStringList Types(QStringView desktopEntry);

/// The folders that hold the programs' desktop entries, the user's first.
QStringList ApplicationFolders(const Folders& folders);

/// The types that the desktop entries in and below the folders list, for where the caches miss a program.
/// Reading every entry takes long on a full system, so the reading runs on the pool and the index answers from
/// the last one that finished; each miss starts a new one, so that a program installed since is found. Use it
/// on the UI thread.
class EntryIndex final : public QObject {
public:
    explicit EntryIndex(QStringList folders);

    /// Never waits: false until a reading that found the type has finished.
    bool Lists(const QString& type);

private:
    void Read();

    QStringList folders_;
    QSet<QString> types_;
    bool reading_ = false;
};

} // namespace VorleQuib::SchemeHandlers
