/*
 * Answers from association files, or failing those from the programs' desktop entries, whether a
 * program takes a type. Files gives the paths in reading order, and Names judges the text of one
 * such file. EntryIndex is the slower source: a miss in Lists starts Read, whose background work
 * runs Types over the entries it finds and hands the finished set to a callback. That work uses
 * its own copy of the folders and a local set, so the index's members stay out of it.
 */
#include "VorleQuib.Platform/Shell/SchemeHandlers.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace VorleQuib::SchemeHandlers {

QStringList Files(const Folders& folders)
{
    QStringList files;
    // For the desktop "GNOME", /etc/xdg gives /etc/xdg/gnome-mimeapps.list and then
    // /etc/xdg/mimeapps.list.
    const auto lists = [&](const QString& folder) {
        if (folder.isEmpty())
            return;
        for (const QString& desktop : folders.Desktops)
            files << folder + "/" + desktop.toLower() + "-mimeapps.list";
        files << folder + "/mimeapps.list";
    };
    lists(folders.ConfigHome);
    for (const QString& folder : folders.ConfigDirs)
        lists(folder);
    // An empty data folder must stay empty: with the suffix it would become /applications and get
    // past the check in lists.
    lists(folders.DataHome.isEmpty() ? QString() : folders.DataHome + "/applications");
    for (const QString& folder : folders.DataDirs)
        lists(folder.isEmpty() ? QString() : folder + "/applications");
    for (const QString& folder : ApplicationFolders(folders))
        files << folder + "/mimeinfo.cache";
    return files;
}

bool Names(QStringView text, QStringView type)
{
    bool associating = false;
    for (QStringView line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // Another header, such as [Removed Associations], switches matching off until the next
            // one that associates.
            associating =
                line == u"[Default Applications]" || line == u"[Added Associations]" || line == u"[MIME Cache]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!associating || equals < 0 || line.left(equals).trimmed() != type)
            continue;
        // A line such as "type=;" names no program, so the search goes on with the lines after it.
        for (QStringView entry : line.mid(equals + 1).split(u';'))
            if (!entry.trimmed().isEmpty())
                return true;
    }
    return false;
}

QStringList Types(QStringView desktopEntry)
{
    QStringList types;
    bool entry = false;
    for (QStringView line : desktopEntry.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            entry = line == u"[Desktop Entry]";
            continue;
        }
        if (entry && line.startsWith(u"MimeType=")) {
            // Nine is the length of "MimeType=".
            for (QStringView listed : line.mid(9).split(u';', Qt::SkipEmptyParts))
                if (!listed.trimmed().isEmpty())
                    types << listed.trimmed().toString();
        }
    }
    return types;
}

QStringList ApplicationFolders(const Folders& folders)
{
    QStringList found;
    if (!folders.DataHome.isEmpty())
        found << folders.DataHome + "/applications";
    for (const QString& folder : folders.DataDirs)
        if (!folder.isEmpty())
            found << folder + "/applications";
    return found;
}

EntryIndex::EntryIndex(QStringList folders) : folders_(std::move(folders)) {}

bool EntryIndex::Lists(const QString& type)
{
    // A hit starts no reading, so the set stays as it is until some miss asks for a new one.
    if (types_.contains(type))
        return true;
    Read();
    return false;
}

void EntryIndex::Read()
{
    if (reading_)
        return;
    // Both callbacks must clear this, or later misses would start nothing.
    reading_ = true;
    RunInBackground(
        *this,
        [folders = folders_] {
            QSet<QString> types;
            for (const QString& folder : folders) {
                QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                                     QDirIterator::Subdirectories);
                while (entries.hasNext()) {
                    QFile file(entries.next());
                    if (file.open(QIODevice::ReadOnly))
                        for (const QString& type : Types(QString::fromUtf8(file.readAll())))
                            types.insert(type);
                }
            }
            return types;
        },
        [this](QSet<QString> types) {
            // The set is replaced whole, so types of programs removed since drop out; after a
            // failure the former set stays.
            types_ = std::move(types);
            reading_ = false;
        },
        [this](const std::exception& error) {
            reading_ = false;
            Log::Info("shell: cannot read the programs' desktop entries: {0}", error.what());
        });
}

} // namespace VorleQuib::SchemeHandlers
