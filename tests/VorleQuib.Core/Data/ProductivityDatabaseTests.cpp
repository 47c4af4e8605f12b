#include "VorleQuib.Core/Data/ProductivityDatabase.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>

using namespace VorleQuib;

namespace {

const QDateTime Stamp(QDate(2026, 12, 29), QTime(10, 15, 0));

QStringList Names(AppDatabase& database, const QString& type)
{
    QStringList names;
    DbCommand rows = database.Command("SELECT name FROM sqlite_master WHERE type = $type AND name NOT LIKE "
                                      "'sqlite_%' ORDER BY name;",
                                      {{"type", type}});
    while (rows.Next())
        names << rows.Text(0);
    return names;
}

} // namespace

TEST(ProductivityDatabase, AFreshInstallationHasBothModulesAtVersionOne)
{
    const TempFolder folder;
    OpenedDatabase opened = ProductivityDatabase::Open(folder.Path("VorleQuib/vorlequib.db"));
    EXPECT_EQ(opened.Storage, StorageState::Normal);
    EXPECT_EQ(Names(*opened.Database, "table"),
              (QStringList{"notes", "schema_modules", "todo_completion_events", "todo_items"}));
    EXPECT_EQ(Names(*opened.Database, "index"), (QStringList{"ix_notes_updated", "ix_tce_completed",
                                                             "ix_tce_task", "ix_todo_day", "ix_todo_order"}));
    DbCommand versions = opened.Database->Command("SELECT name, version FROM schema_modules ORDER BY name;");
    QStringList recorded;
    while (versions.Next())
        recorded << versions.Text(0) + "=" + QString::number(versions.Integer(1));
    EXPECT_EQ(recorded, (QStringList{"notes=1", "todos=1"}));
}

TEST(ProductivityDatabase, SetsADamagedFileAsideWithItsJournalsAndStartsFresh)
{
    const TempFolder folder;
    const QString path = folder.Write("vorlequib.db", QByteArray(4096, 'x'));
    folder.Write("vorlequib.db-wal", "journal");
    const LogCapture log;

    OpenedDatabase opened = ProductivityDatabase::Open(path, [] { return Stamp; });

    EXPECT_EQ(opened.Storage, StorageState::StartedFresh);
    EXPECT_EQ(folder.Read("vorlequib.db.damaged-20261229-101500"), QByteArray(4096, 'x'));
    // SQLite may have emptied the journal that belongs to no database; what is left of it goes along.
    EXPECT_NE(folder.Read("vorlequib.db-wal"), "journal");
    EXPECT_TRUE(log.Contains("productivity: the database is damaged, setting it aside: "));
    EXPECT_EQ(opened.Database->Execute("INSERT INTO notes (id, created_at, updated_at) VALUES ('a', 1, 1);"),
              1);
    EXPECT_TRUE(QFile::exists(path));
}

TEST(ProductivityDatabase, RunsInMemoryWhenTheFileCannotBeUsedOrSetAside)
{
    const TempFolder folder;
    const LogCapture log;
    {
        // A damaged file whose set-aside name is taken stays where it is.
        const QString path = folder.Write("taken/vorlequib.db", "not a database at all, surely not");
        folder.Write("taken/vorlequib.db.damaged-20261229-101500", "earlier");
        OpenedDatabase opened = ProductivityDatabase::Open(path, [] { return Stamp; });
        EXPECT_EQ(opened.Storage, StorageState::NotSaving);
        EXPECT_EQ(folder.Read("taken/vorlequib.db"), "not a database at all, surely not");
        EXPECT_EQ(folder.Read("taken/vorlequib.db.damaged-20261229-101500"), "earlier");
        EXPECT_TRUE(log.Contains("productivity: could not replace the damaged database: "));
    }
    {
        // A folder in the file's place is not damage: it is left alone.
        QDir(folder.Path()).mkpath("folder/vorlequib.db");
        OpenedDatabase opened = ProductivityDatabase::Open(folder.Path("folder/vorlequib.db"));
        EXPECT_EQ(opened.Storage, StorageState::NotSaving);
        EXPECT_TRUE(QFileInfo(folder.Path("folder/vorlequib.db")).isDir());
        EXPECT_TRUE(log.Contains("productivity: cannot open the database, using memory for this run: "));
        EXPECT_EQ(
            opened.Database->Execute("INSERT INTO notes (id, created_at, updated_at) VALUES ('a', 1, 1);"), 1);
    }
}
