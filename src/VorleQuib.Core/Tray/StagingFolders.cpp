/*
 * Hands out unique staging paths and removes folders that earlier runs left. New records each path
 * in a set shared by the whole process, and ClearLeftovers skips what it finds there. Paths are
 * compared as text, so both calls need the temporary folder spelled alike.
 */
#include "VorleQuib.Core/Tray/StagingFolders.h"

#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Tray/FileNaming.h"

#include <QDir>
#include <QRegularExpression>

#include <mutex>
#include <set>

namespace VorleQuib::StagingFolders {

namespace {

struct MadeHere {
    std::mutex Lock;
    // Guarded by Lock. Entries are never taken out, so a path stays protected until the process
    // ends.
    std::set<QString> Folders;
};

MadeHere& Made()
{
    static MadeHere made;
    return made;
}

} // namespace

QString Root(const QString& temporaryFolder)
{
    return QDir::fromNativeSeparators(temporaryFolder) + "/VorleQuibTemp";
}

QString New(const QString& temporaryFolder)
{
    const QString folder = Root(temporaryFolder) + '/' + NewGuid().toString(QUuid::Id128);
    // The path is recorded before the caller receives it, so no folder can exist under it
    // unprotected.
    const std::scoped_lock lock(Made().Lock);
    Made().Folders.insert(folder);
    return folder;
}

QStringList ClearLeftovers(const QString& temporaryFolder, const QStringList& keep, const PathRules& rules)
{
    // Must match the Id128 form used in New: lower-case digits without braces or dashes.
    static const QRegularExpression staged(QStringLiteral("^[0-9a-f]{32}$"));
    const QString root = Root(temporaryFolder);
    QStringList cleared;
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString folder = root + '/' + name;
        if (!staged.match(name).hasMatch())
            continue;
        {
            // A name that New gives is new, so a folder that is not this run's now never becomes one.
            const std::scoped_lock lock(Made().Lock);
            if (Made().Folders.contains(folder))
                continue;
        }
        if (std::ranges::any_of(keep,
                                [&](const QString& path) { return FileNaming::IsInside(path, folder, rules); }))
            continue;
        // A folder that could not be removed completely is not reported.
        if (QDir(folder).removeRecursively())
            cleared << folder;
    }
    return cleared;
}

} // namespace VorleQuib::StagingFolders
