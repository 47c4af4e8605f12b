#include "VorleQuib.Core/Data/AppDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace VorleQuib {

namespace {

// The connection's message describes its most recent failed call, so this must run before another
// call on the same connection replaces it. Without a connection, only the general text for the
// code is available.
[[noreturn]] void Fail(sqlite3* connection, int code)
{
    const char* message = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
    throw DatabaseError(QString::fromUtf8(message), code);
}

void Check(sqlite3* connection, int code)
{
    // A step reports a row or its end with codes other than SQLITE_OK, so these two count as
    // success as well.
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        Fail(connection, code);
}

void Bind(sqlite3* connection, sqlite3_stmt* statement, int index, const DbArgument& argument)
{
    const int code = std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return sqlite3_bind_null(statement, index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return sqlite3_bind_int64(statement, index, value);
            else if constexpr (std::is_same_v<T, double>)
                return sqlite3_bind_double(statement, index, value);
            else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray text = value.toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The UTF-8 buffer
                // is gone when this branch returns, long before the statement runs.
                return sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                         SQLITE_TRANSIENT);
            } else
                return sqlite3_bind_blob(statement, index, value.constData(), int(value.size()),
                                         SQLITE_TRANSIENT);
        },
        argument.Get());
    Check(connection, code);
}

/// "$name", or the name as given when it already carries SQLite's prefix.
int ParameterIndex(sqlite3_stmt* statement, const QString& name)
{
    if (name.startsWith(u'$') || name.startsWith(u'@') || name.startsWith(u':'))
        return sqlite3_bind_parameter_index(statement, name.toUtf8().constData());
    // SQLite numbers parameters from 1 and returns 0 for an unknown name, so the first nonzero
    // index ends the search. For "day" it tries "$day", "@day" and ":day" in turn.
    for (const char* prefix : {"$", "@", ":"}) {
        if (const int index = sqlite3_bind_parameter_index(statement, (prefix + name).toUtf8().constData()))
            return index;
    }
    return 0;
}

} // namespace

// The source keeps a null statement, which sqlite3_finalize ignores, so the statement is finalized
// once, by its new owner.
DbCommand::DbCommand(DbCommand&& other) noexcept
    : connection_(other.connection_), statement_(std::exchange(other.statement_, nullptr))
{
}

DbCommand& DbCommand::operator=(DbCommand&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(statement_);
        connection_ = other.connection_;
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

DbCommand::~DbCommand()
{
    sqlite3_finalize(statement_);
}

bool DbCommand::Next()
{
    const int code = sqlite3_step(statement_);
    Check(connection_, code);
    return code == SQLITE_ROW;
}

int DbCommand::Execute()
{
    // The connection's count of changed rows stays as the last change left it: a statement that changes no row
    // (a query, a table made, a change that matched nothing) would report that one's.
    const sqlite3_int64 before = sqlite3_total_changes64(connection_);
    while (Next()) {
    }
    return sqlite3_total_changes64(connection_) == before ? 0 : sqlite3_changes(connection_);
}

bool DbCommand::IsNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t DbCommand::Integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double DbCommand::Real(int column) const
{
    return sqlite3_column_double(statement_, column);
}

QString DbCommand::Text(int column) const
{
    // The text is fetched before its length: the fetch may convert the value to UTF-8, and the
    // byte count must describe the converted form. A NULL column gives an empty string here;
    // OptionalText tells the two apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
}

QByteArray DbCommand::Bytes(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return QByteArray(bytes, sqlite3_column_bytes(statement_, column));
}

std::optional<std::int64_t> DbCommand::OptionalInteger(int column) const
{
    // Tests the type of the stored value, not of the column: NULL, but also text or a real number,
    // gives nothing instead of a converted integer.
    if (sqlite3_column_type(statement_, column) != SQLITE_INTEGER)
        return std::nullopt;
    return Integer(column);
}

std::optional<QString> DbCommand::OptionalText(int column) const
{
    return IsNull(column) ? std::nullopt : std::optional(Text(column));
}

std::unique_ptr<AppDatabase> AppDatabase::Open(const QString& path, const std::vector<SchemaModule>& modules)
{
    const QString folder = QFileInfo(path).path();
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw DatabaseError("Cannot create the folder " + folder, SQLITE_CANTOPEN);
    return OpenConnection(path, true, modules);
}

std::unique_ptr<AppDatabase> AppDatabase::OpenInMemory(const std::vector<SchemaModule>& modules)
{
    return OpenConnection(":memory:", false, modules);
}

std::unique_ptr<AppDatabase> AppDatabase::OpenConnection(const QString& name, bool isFile,
                                                         const std::vector<SchemaModule>& modules)
{
    sqlite3* connection = nullptr;
    const int code =
        sqlite3_open_v2(name.toUtf8().constData(), &connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const DatabaseError error(QString::fromUtf8(sqlite3_errstr(code)), code);
        // SQLite usually supplies a handle even when opening fails, and that handle must still be
        // closed. No AppDatabase owns it yet.
        sqlite3_close(connection);
        throw error;
    }
    // Another connection to the file (the chat bridge's run that is ending, say) can hold its lock for a
    // moment, also while the journal mode is set below: such a lock is waited for, not taken as a failure.
    sqlite3_busy_timeout(connection, int(BusyWait.count()));
    // From here the object owns the connection, so an exception from Initialize closes it on the
    // way out. A caller can then move the file.
    std::unique_ptr<AppDatabase> database(new AppDatabase(connection));
    database->Initialize(isFile, modules);
    return database;
}

AppDatabase::~AppDatabase()
{
    // This form of close waits for statements not yet finalized: a DbCommand that outlives the
    // database keeps the connection alive until it is destroyed.
    sqlite3_close_v2(connection_);
}

void AppDatabase::Initialize(bool isFile, const std::vector<SchemaModule>& modules)
{
    if (isFile)
        Run("PRAGMA journal_mode = WAL;");
    Run("PRAGMA synchronous = NORMAL;");
    // Migrate reads this table, so it must exist before the first module is handled.
    Run("CREATE TABLE IF NOT EXISTS schema_modules (name TEXT PRIMARY KEY, version INTEGER NOT NULL);");
    for (const SchemaModule& module : modules)
        Migrate(module);
}

void AppDatabase::Migrate(const SchemaModule& module)
{
    DbCommand read = Command("SELECT version FROM schema_modules WHERE name = $name;", {{"name", module.Name}});
    std::int64_t version = read.Next() ? read.OptionalInteger(0).value_or(0) : 0;
    // Assigning an empty command finalizes the SELECT. Having stopped at its row, it would
    // otherwise stay an open read while the steps change the schema.
    read = DbCommand(connection_, nullptr);

    // A module recorded above its number of steps comes from a newer program; it is left as it is.
    while (version >= 0 && version < module.Steps.size()) {
        // The step and its version number commit together, so a failure leaves the version of the
        // last completed step and the next opening resumes there. With version 1 recorded and two
        // steps, only Steps[1] runs, and 2 is stored.
        InTransaction([&] {
            Run(module.Steps[qsizetype(version)]);
            Execute("INSERT INTO schema_modules (name, version) VALUES ($name, $version) "
                    "ON CONFLICT(name) DO UPDATE SET version = excluded.version;",
                    {{"name", module.Name}, {"version", version + 1}});
        });
        ++version;
    }
}

void AppDatabase::Run(const QString& sql)
{
    char* message = nullptr;
    const int code = sqlite3_exec(connection_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(code));
        // The message was allocated by SQLite and must be freed by it, after the copy above is
        // made. Freeing null does nothing.
        sqlite3_free(message);
        throw DatabaseError(text, code);
    }
}

DbCommand AppDatabase::Command(const QString& sql, const DbParameters& parameters)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    Check(connection_,
          sqlite3_prepare_v2(connection_, text.constData(), int(text.size()), &statement, nullptr));
    // The command takes ownership before the checks below, so an unknown name or a failed bind
    // finalizes the statement as the exception leaves.
    DbCommand command(connection_, statement);
    // Text that is blank or holds only a comment prepares successfully but yields no statement.
    if (!statement)
        throw DatabaseError("The statement is empty.", SQLITE_MISUSE);
    for (const auto& [name, value] : parameters) {
        const int index = ParameterIndex(statement, name);
        // A name the statement lacks is a typo that would otherwise leave a parameter NULL.
        if (index == 0)
            throw DatabaseError("The statement has no parameter " + name + ".", SQLITE_RANGE);
        Bind(connection_, statement, index, value);
    }
    return command;
}

int AppDatabase::Execute(const QString& sql, const DbParameters& parameters)
{
    return Command(sql, parameters).Execute();
}

void AppDatabase::InTransaction(const std::function<void()>& action)
{
    // SQLite rejects a BEGIN inside an open transaction, so the action must not call InTransaction
    // again.
    Run("BEGIN;");
    try {
        action();
    } catch (...) {
        // The result is ignored on purpose: SQLite may already have rolled back by itself, and the
        // caller should see the action's exception, not a second one.
        sqlite3_exec(connection_, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
    try {
        Run("COMMIT;");
    } catch (...) {
        // A commit that fails (another connection holds the file, a deferred constraint) leaves the transaction
        // open, and the next BEGIN would fail with it.
        if (!sqlite3_get_autocommit(connection_))
            sqlite3_exec(connection_, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace VorleQuib
