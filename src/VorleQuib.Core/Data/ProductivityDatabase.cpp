/*
 * Opens the productivity database with fallbacks, so that a caller gets a usable database even
 * when the file fails. The file is tried first; if SQLite reports damage, it is renamed with its
 * journal files and a new one is created at the same path. Failing that, a database in memory is
 * used, and the returned state tells which case applied.
 */
#include "VorleQuib.Core/Data/ProductivityDatabase.h"

#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Data/ProductivitySchema.h"

#include <QFile>

namespace VorleQuib {

namespace {

/// SQLite's codes for a file that is damaged or not a database at all.
constexpr int Corrupt = 11;
constexpr int NotADatabase = 26;

/// Moves without ever overwriting what lies at the destination.
void MoveAside(const QString& from, const QString& to)
{
    if (QFile::exists(to))
        throw FileError("the name " + to + " is taken");
    QFile file(from);
    if (!file.rename(to))
        throw FileError("cannot move " + from + ": " + file.errorString());
}

} // namespace

QString ProductivityDatabase::SetAsidePath(const QString& path, const QDateTime& localTime)
{
    return path + ".damaged-" + localTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

OpenedDatabase ProductivityDatabase::Open(const QString& path, const LocalClock& localNow)
{
    const std::vector<SchemaModule> modules = ProductivitySchema::Modules();
    OpenedDatabase opened;
    try {
        opened.Database = AppDatabase::Open(path, modules);
    } catch (const DatabaseError& error) {
        // Only these two codes allow the file to be moved. A locked file or a missing permission
        // says nothing about its content, so it stays where it is.
        if (error.Code == Corrupt || error.Code == NotADatabase) {
            Log::Info("productivity: the database is damaged, setting it aside: " +
                      QString::fromUtf8(error.what()));
            opened.Database = OpenAfterSettingAside(path, localNow);
            // A null result leaves the database unset, and the check further down then switches to
            // memory.
            if (opened.Database)
                opened.Storage = StorageState::StartedFresh;
        } else {
            Log::Info("productivity: cannot open the database, using memory for this run: " + Describe(error));
        }
    } catch (const std::exception& error) {
        Log::Info("productivity: cannot open the database, using memory for this run: " + Describe(error));
    }
    if (!opened.Database) {
        opened.Storage = StorageState::NotSaving;
        opened.Database = AppDatabase::OpenInMemory(modules);
    }
    return opened;
}

std::unique_ptr<AppDatabase> ProductivityDatabase::OpenAfterSettingAside(const QString& path,
                                                                         const LocalClock& localNow)
{
    // The failed open closed its connection, so nothing of ours keeps the damaged file open.
    try {
        // The clock is read once, so the database and its journals share one timestamp and stay
        // together as a set.
        const QString aside = SetAsidePath(path, localNow());
        MoveAside(path, aside);
        // A journal left behind would carry the name that belongs to the new database, though its
        // content comes from the old one.
        for (const char* suffix : {"-wal", "-shm"}) {
            if (QFile::exists(path + suffix))
                MoveAside(path + suffix, aside + suffix);
        }
        return AppDatabase::Open(path, ProductivitySchema::Modules());
    } catch (const std::exception& error) {
        Log::Info("productivity: could not replace the damaged database: " + Describe(error));
        return nullptr;
    }
}

} // namespace VorleQuib
