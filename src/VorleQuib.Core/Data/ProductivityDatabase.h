#pragma once

#include "VorleQuib.Core/Data/AppDatabase.h"

#include <QDateTime>

#include <functional>

namespace VorleQuib {

/// Whether the shared productivity database keeps what the user types.
enum class StorageState {
    /// The file opened normally, or has not been opened yet.
    Normal = 0,
    /// The file could not be used: a database in memory serves this run and is lost at exit.
    NotSaving = 1,
    /// The file was damaged, was set aside, and a new empty one took its place.
    StartedFresh = 2,
};

struct OpenedDatabase {
    std::unique_ptr<AppDatabase> Database;
    StorageState Storage = StorageState::Normal;
};

/// Opens the shared database "vorlequib.db" of the notes and the to-dos, and never gives up on the user's
/// typing: a damaged file is set aside as "<path>.damaged-yyyyMMdd-HHmmss" (with its journal files) and a
/// new one is made; any other failure runs this session in memory. Each step is logged. Throws only when even
/// the database in memory cannot be made.
class ProductivityDatabase {
public:
    /// The local time of the set-aside name.
    using LocalClock = std::function<QDateTime()>;

    static OpenedDatabase Open(const QString& path, const LocalClock& localNow = &QDateTime::currentDateTime);

    /// "<path>.damaged-20261229-101500".
    static QString SetAsidePath(const QString& path, const QDateTime& localTime);

private:
    static std::unique_ptr<AppDatabase> OpenAfterSettingAside(const QString& path, const LocalClock& localNow);
};

} // namespace VorleQuib
