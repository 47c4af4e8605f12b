#include "VorleQuib.Core/Data/AppDatabase.h"
#include "support/Support.h"

#include <thread>

using namespace VorleQuib;

namespace {

const SchemaModule Notes{"notes",
                         {"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);",
                          "ALTER TABLE notes ADD COLUMN day TEXT; CREATE INDEX notes_day ON notes (day);"}};

std::map<QString, std::int64_t> Versions(AppDatabase& database)
{
    std::map<QString, std::int64_t> versions;
    DbCommand rows = database.Command("SELECT name, version FROM schema_modules;");
    while (rows.Next())
        versions[rows.Text(0)] = rows.Integer(1);
    return versions;
}

QString JournalMode(AppDatabase& database)
{
    DbCommand mode = database.Command("PRAGMA journal_mode;");
    return mode.Next() ? mode.Text(0) : QString();
}

} // namespace

TEST(AppDatabase, BringsEachModuleUpStepByStepAndOnlyOnce)
{
    const TempFolder folder;
    const QString path = folder.Path("data/vorlequib.db");
    const SchemaModule todos{"todos", {"CREATE TABLE todos (id INTEGER PRIMARY KEY, title TEXT NOT NULL);"}};
    {
        const auto database = AppDatabase::Open(path, {Notes, todos});
        EXPECT_EQ(Versions(*database), (std::map<QString, std::int64_t>{{"notes", 2}, {"todos", 1}}));
        EXPECT_EQ(JournalMode(*database), "wal");
        database->Execute("INSERT INTO notes (body, day) VALUES ($body, $day);", {{"body", "x"}, {"day", "d"}});
    }
    // Reopening runs nothing again (a second CREATE TABLE would fail); a step added later runs alone.
    SchemaModule grown = todos;
    grown.Steps << "ALTER TABLE todos ADD COLUMN done INTEGER NOT NULL DEFAULT 0;";
    const auto database = AppDatabase::Open(path, {Notes, grown});
    EXPECT_EQ(Versions(*database), (std::map<QString, std::int64_t>{{"notes", 2}, {"todos", 2}}));
    EXPECT_EQ(database->Execute("INSERT INTO todos (title) VALUES ($title);", {{"title", "a"}}), 1);

    // A module recorded beyond its steps came from a newer program and stays as it is.
    database->Execute("UPDATE schema_modules SET version = 9 WHERE name = 'todos';");
    const auto again = AppDatabase::Open(path, {Notes, todos});
    EXPECT_EQ(Versions(*again)["todos"], 9);
}

TEST(AppDatabase, AFailingStepLeavesTheLastCompletedVersionAndNothingOfItself)
{
    const TempFolder folder;
    const QString path = folder.Path("vorlequib.db");
    AppDatabase::Open(path, {{"notes", {Notes.Steps[0]}}});

    const SchemaModule broken{"notes", {Notes.Steps[0], "CREATE TABLE half (x); CREATE TABLE notes (y);"}};
    EXPECT_THROW(AppDatabase::Open(path, {broken}), DatabaseError);

    const auto database = AppDatabase::Open(path, {});
    EXPECT_EQ(Versions(*database)["notes"], 1);
    DbCommand half = database->Command("SELECT count(*) FROM sqlite_master WHERE name = 'half';");
    ASSERT_TRUE(half.Next());
    EXPECT_EQ(half.Integer(0), 0);
}

TEST(AppDatabase, OpensAndWritesWhileAnotherConnectionHoldsTheLockForAMoment)
{
    const TempFolder folder;
    const QString path = folder.Path("vorlequib.db");
    const auto holder = AppDatabase::Open(path, {Notes});
    holder->Execute("BEGIN IMMEDIATE;");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder->Execute("COMMIT;");
    });
    // The new module's step writes, so it has to wait for the holder's lock.
    const SchemaModule todos{"todos", {"CREATE TABLE todos (id INTEGER PRIMARY KEY);"}};
    std::unique_ptr<AppDatabase> second;
    EXPECT_NO_THROW(second = AppDatabase::Open(path, {Notes, todos}));
    release.join();
    ASSERT_TRUE(second);
    EXPECT_EQ(Versions(*second)["todos"], 1);
}

TEST(AppDatabase, InMemoryKeepsTheDefaultJournalAndBindsValuesAsGiven)
{
    const auto database = AppDatabase::OpenInMemory({Notes});
    EXPECT_EQ(JournalMode(*database), "memory");
    EXPECT_EQ(Versions(*database)["notes"], 2);

    const QString hostile = "x'); DROP TABLE notes; --";
    EXPECT_EQ(database->Execute("INSERT INTO notes (id, body, day) VALUES ($id, $body, $day);",
                                {{"id", 1}, {"body", hostile}, {"day", std::optional<QString>()}}),
              1);
    // What changes no row says so, whatever changed rows before it.
    EXPECT_EQ(database->Execute("SELECT body FROM notes;"), 0);
    EXPECT_EQ(database->Execute("CREATE TABLE scratch (x);"), 0);
    EXPECT_EQ(database->Execute("DELETE FROM notes WHERE id = 99;"), 0);
    DbCommand row = database->Command("SELECT body, day, typeof(day) FROM notes WHERE id = @id;", {{"@id", 1}});
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.Text(0), hostile);
    EXPECT_EQ(row.OptionalText(1), std::nullopt);
    EXPECT_EQ(row.Text(2), "null");
    EXPECT_FALSE(row.Next());

    EXPECT_THROW(database->Execute("SELECT $a;", {{"b", 1}}), DatabaseError);
    EXPECT_THROW(database->Execute("SELEC 1;"), DatabaseError);
}

TEST(AppDatabase, ATransactionThatThrowsIsRolledBack)
{
    const auto database = AppDatabase::OpenInMemory({Notes});
    EXPECT_THROW(database->InTransaction([&] {
        database->Execute("INSERT INTO notes (body) VALUES ('kept?');");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    database->InTransaction([&] { database->Execute("INSERT INTO notes (body) VALUES ('kept');"); });
    DbCommand count = database->Command("SELECT group_concat(body) FROM notes;");
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.Text(0), "kept");
}

TEST(AppDatabase, ACommitThatFailsIsRolledBackAndReported)
{
    // A deferred reference is checked only at the commit, so the commit itself fails.
    const SchemaModule tags{"tags",
                            {"CREATE TABLE tags (note INTEGER REFERENCES notes (id) DEFERRABLE "
                             "INITIALLY DEFERRED, name TEXT);"}};
    const auto database = AppDatabase::OpenInMemory({Notes, tags});
    database->Execute("PRAGMA foreign_keys = ON;");
    EXPECT_THROW(database->InTransaction([&] {
        database->Execute("INSERT INTO notes (id, body) VALUES (1, 'lost');");
        database->Execute("INSERT INTO tags (note, name) VALUES (2, 'dangling');");
    }),
                 DatabaseError);
    database->InTransaction([&] { database->Execute("INSERT INTO notes (id, body) VALUES (1, 'kept');"); });
    DbCommand rows =
        database->Command("SELECT (SELECT group_concat(body) FROM notes), (SELECT count(*) FROM tags);");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Text(0), "kept");
    EXPECT_EQ(rows.Integer(1), 0);
}

TEST(DbValue, WritesDaysWithZeroPaddedFields)
{
    EXPECT_EQ(DbValue::Day(QDate(2025, 3, 5)), "2025-03-05");
    EXPECT_EQ(DbValue::Day(QDate(987, 12, 31)), "0987-12-31");
}

TEST(DbValue, ReadsBackExactlyTheDaysItWrites)
{
    EXPECT_EQ(DbValue::ParseDay(u"2025-03-05"), QDate(2025, 3, 5));
    EXPECT_EQ(DbValue::ParseDay(DbValue::Day(QDate(987, 12, 31))), QDate(987, 12, 31));
    EXPECT_EQ(DbValue::ParseDay(u"2024-02-29"), QDate(2024, 2, 29));
    for (const QString& text :
         {QString(), QStringLiteral("2026-3-2"), QStringLiteral("2026-02-30"), QStringLiteral("2025-02-29"),
          QStringLiteral("2026-13-01"), QStringLiteral("0000-01-01"), QStringLiteral(" 2026-03-05"),
          QStringLiteral("2026-03-05 "), QStringLiteral("2026/03/05"), QStringLiteral("+026-03-05"),
          QStringLiteral("2026-03-0x"), QStringLiteral("\uFF12\uFF10\uFF12\uFF16-03-05")})
        EXPECT_EQ(DbValue::ParseDay(text), std::nullopt) << text.toStdString();
}
