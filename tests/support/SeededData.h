#pragma once

#include "support/Journey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Data that journeys put where the program will look for it before it first starts.
namespace VorleQuib::Testing {

/// The program's data folder for a journey whose data home is `home`: below it on Linux, in the Wine
/// prefix's profile under Wine.
inline QString DataFolder(const QTemporaryDir& home)
{
    return Journey::UnderWine() ? qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" +
                                      qEnvironmentVariable("USER") + "/AppData/Local/VorleQuib"
                                : home.filePath("VorleQuib");
}

/// One of the user's own folders ("Downloads", "Pictures") where the program finds it: in the home on Linux, in
/// the Windows user's profile under Wine, whose prefix links it to a home that is gone: the link is taken away
/// there, so that the program and the journey share a folder of the prefix.
inline QString UserFolder(const QString& name)
{
    if (!Journey::UnderWine())
        return QDir::home().filePath(name);
    const QString folder =
        qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" + qEnvironmentVariable("USER") + "/" + name;
    if (QFileInfo(folder).isSymLink())
        QFile::remove(folder);
    return folder;
}

/// A fresh data folder holding only a settings document with `settings` as its members.
class SeededData {
public:
    explicit SeededData(const QString& settings)
    {
        const QString folder = DataFolder(home_);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile file(folder + "/settings.json");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("{" + settings + "}").toUtf8());
    }
    QString Home() const { return home_.path(); }
    /// The data folder that holds the settings document.
    QString Folder() const { return DataFolder(home_); }

private:
    QTemporaryDir home_;
};

} // namespace VorleQuib::Testing
