#include "VorleQuib.Core/Data/ProductivitySchema.h"
#include "VorleQuib.Core/Notes/NotesStore.h"
#include "support/ManualScheduler.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(NotesStore, KeepsOneNoteAndSavesOnlyChanges)
{
    auto database = AppDatabase::OpenInMemory(ProductivitySchema::Modules());
    ManualClock clock;
    NotesStore store([&]() -> AppDatabase& { return *database; }, clock.Source());
    int changes = 0;
    QObject::connect(&store, &NotesStore::Changed, [&] { ++changes; });

    store.SeedAndPruneDefaults();
    store.SeedAndPruneDefaults();
    ASSERT_EQ(store.All().size(), 1u) << "one note seeded, and only once";
    const Note note = store.Current();
    clock.Advance(1s);
    store.SavePlainText(note.Id, "Milk, eggs");
    store.SavePlainText(note.Id, "Milk, eggs");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.Current().PlainText, "Milk, eggs");

    // Empty duplicates go; a row with a bad id is skipped and kept.
    database->Execute(
        "INSERT INTO notes (id, created_at, updated_at) VALUES ('a', 0, 0), "
        "('11111111-0000-4000-8000-000000000001', 0, 0), ('22222222-0000-4000-8000-000000000002', 0, 0);");
    store.SeedAndPruneDefaults();
    EXPECT_EQ(store.All().size(), 1u);
    EXPECT_EQ(store.Current().Id, note.Id);
    // Also when the unreadable row is the newest.
    database->Execute(
        "INSERT INTO notes (id, plain_text, created_at, updated_at) VALUES ('b', 'x', 0, 4102444800000);");
    EXPECT_EQ(store.Current().Id, note.Id);
    EXPECT_EQ(store.Current().PlainText, "Milk, eggs");
}

TEST(NoteAutosave, SavesTheLatestTextOnceAfterASecondOrAtOnceOnRun)
{
    ManualScheduler scheduler;
    NoteAutosave autosave(scheduler);
    QStringList saved;
    autosave.Schedule([&] { saved << "a"; });
    autosave.Schedule([&] { saved << "ab"; });
    ASSERT_TRUE(scheduler.Pending());
    EXPECT_EQ(scheduler.Pending()->Delay, Seconds(1));
    scheduler.Pending()->Action();
    EXPECT_EQ(saved, QStringList{"ab"});

    autosave.Schedule([&] { saved << "abc"; });
    autosave.Run();
    autosave.Run();
    EXPECT_EQ(saved, (QStringList{"ab", "abc"}));
    EXPECT_FALSE(scheduler.Pending());
}
