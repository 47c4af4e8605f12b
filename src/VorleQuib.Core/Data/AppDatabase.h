#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Data/DbValue.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace VorleQuib {

/// A failure of the database, with SQLite's own message.
class DatabaseError : public Error {
public:
    DatabaseError(const QString& message, int code) : Error(message), Code(code) {}
    /// SQLite's result code.
    int Code;
};

/// The tables of one feature in the shared database: step i brings the module from version i to i + 1. A step
/// may hold several statements. Steps are only ever appended.
struct SchemaModule {
    QString Name;
    QStringList Steps;

    bool operator==(const SchemaModule&) const = default;
};

/// A name such as "$day" and its value.
using DbParameters = std::vector<std::pair<QString, DbArgument>>;

/// One prepared statement with its parameters bound. Throws DatabaseError.
class DbCommand {
public:
    DbCommand(DbCommand&& other) noexcept;
    DbCommand& operator=(DbCommand&& other) noexcept;
    ~DbCommand();

    /// Moves to the next row; false when there is none.
    bool Next();
    /// Runs the statement to its end and returns the number of rows it changed.
    int Execute();

    bool IsNull(int column) const;
    std::int64_t Integer(int column) const;
    double Real(int column) const;
    QString Text(int column) const;
    QByteArray Bytes(int column) const;
    std::optional<std::int64_t> OptionalInteger(int column) const;
    std::optional<QString> OptionalText(int column) const;

private:
    friend class AppDatabase;
    DbCommand(sqlite3* connection, sqlite3_stmt* statement) : connection_(connection), statement_(statement) {}

    sqlite3* connection_;
    sqlite3_stmt* statement_;
};

/// The owner of one SQLite connection, which brings each schema module up to date as it opens. Values are
/// always bound as parameters, never written into the statement. Used from one thread at a time; logs nothing.
class AppDatabase {
public:
    /// How long a statement waits for another connection's lock on the file before it fails as busy.
    static constexpr std::chrono::milliseconds BusyWait{5000};

    /// Creates the folder and the file when missing, and keeps a write-ahead journal. Throws DatabaseError, and
    /// then holds no connection open.
    static std::unique_ptr<AppDatabase> Open(const QString& path, const std::vector<SchemaModule>& modules);
    /// Keeps SQLite's own journal mode.
    static std::unique_ptr<AppDatabase> OpenInMemory(const std::vector<SchemaModule>& modules);

    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;
    ~AppDatabase();

    /// One statement, prepared, with the parameters bound in the order given.
    DbCommand Command(const QString& sql, const DbParameters& parameters = {});
    /// Runs one statement and returns the number of rows it changed.
    int Execute(const QString& sql, const DbParameters& parameters = {});
    /// Commits when `action` returns; rolls back and throws on when it throws.
    void InTransaction(const std::function<void()>& action);

private:
    explicit AppDatabase(sqlite3* connection) : connection_(connection) {}

    static std::unique_ptr<AppDatabase> OpenConnection(const QString& name, bool isFile,
                                                       const std::vector<SchemaModule>& modules);
    void Initialize(bool isFile, const std::vector<SchemaModule>& modules);
    void Migrate(const SchemaModule& module);
    /// Runs a text of statements that take no parameters.
    void Run(const QString& sql);

    sqlite3* connection_;
};

} // namespace VorleQuib
