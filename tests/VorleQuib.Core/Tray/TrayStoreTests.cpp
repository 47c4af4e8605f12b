/*
 * Runs the tray's store against real files in a temporary folder. Paths below the temporary root
 * are copied into TrayFiles, while the user's own files are listed in place. Adding in the
 * background opens temporary files before it returns, then looks and copies on the pool and
 * appends the results in the order of the calls. Changes are saved to the state file, so opening a
 * second store on the same data folder stands in for a restart. Options replace deleting, opening,
 * existence checks and the clock, which lets a test cause failures and see which thread does the
 * work.
 */
#include "VorleQuib.Core/Tray/TrayStore.h"
#include "support/SignalCount.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

using namespace VorleQuib;

namespace {

/// A data folder, a temporary folder and a folder of the user's own files, with a deleter that records.
struct Tray {
    TempFolder Folder;
    ManualClock Clock;
    QStringList Deleted;
    std::function<void(const QString&)> Delete = [this](const QString& path) {
        Deleted << path;
        // Removing as a file fails on a folder, and then the folder is removed with its content.
        QFile::remove(path) || QDir(path).removeRecursively();
    };

    QString Data() const { return Folder.Path("data"); }
    // Writes the file's own name as its content, so a test can tell from a copy which source it
    // came from. The path lies below the temporary root and is therefore copied when added.
    QString Temp(const QString& name) const { return Folder.Write("temp/" + name, name.toUtf8()); }
    // Lies outside the temporary root, so the store lists the file where it is.
    QString Own(const QString& name) const { return Folder.Write("home/" + name, name.toUtf8()); }

    std::unique_ptr<TrayStore> Open()
    {
        return std::make_unique<TrayStore>(
            Data(), TrayStoreOptions{.TemporaryRoot = Folder.Path("temp"),
                                     .Delete = [this](const QString& path) { Delete(path); },
                                     .Now = Clock.Source()});
    }

    static QStringList Names(const std::vector<TrayEntry>& entries)
    {
        QStringList names;
        for (const TrayEntry& entry : entries)
            names << entry.Name;
        return names;
    }
};

} // namespace

TEST(TrayStore, AddsOwnFilesInPlaceAndCopiesTemporaryOnesUnderFreeNames)
{
    Tray tray;
    auto store = tray.Open();
    const SignalCount changed(store.get(), &TrayStore::Changed);
    // Names with quotes, "%", blanks and emoji survive on disk and in the state file.
    const QString own = tray.Own("Report 'final' 100% 🎉.txt");
    // "a.txt" and "a 1.txt" are taken beforehand, so the copy has to become "a 2.txt".
    tray.Folder.Write("data/TrayFiles/a.txt", "old");
    tray.Folder.Write("data/TrayFiles/a 1.txt", "old");
    const QString temporary = tray.Temp("a.txt");
    tray.Folder.Write("temp/folder/inner/deep.txt", "deep");

    // The fifth path is the first one again, spelled with "./". It is recognised as the same file
    // and appears neither as a change nor as a failure.
    const TrayChangeResult result =
        store->Add({own, temporary, tray.Folder.Path("temp/folder"), tray.Folder.Path("gone.txt"),
                    tray.Folder.Path("home/./") + FileNaming::LastSegment(own),
                    tray.Folder.Path("data/TrayFiles/a 1.txt")});
    EXPECT_EQ(Tray::Names(result.Changed),
              (QStringList{"Report 'final' 100% 🎉.txt", "a 2.txt", "folder", "a 1.txt"}));
    EXPECT_EQ(result.Failures, QStringList{"gone.txt"});
    // Four new entries in one call raise one signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store->Entries()[0].Path, own);
    EXPECT_FALSE(store->Entries()[0].IsStoredFile);
    EXPECT_TRUE(store->Entries()[1].IsStoredFile);
    EXPECT_EQ(tray.Folder.Read("data/TrayFiles/a 2.txt"), "a.txt");
    EXPECT_EQ(tray.Folder.Read("data/TrayFiles/folder/inner/deep.txt"), "deep");
    EXPECT_TRUE(store->Entries()[3].IsStoredFile) << "a path in TrayFiles is a stored file without a copy";
    EXPECT_EQ(tray.Folder.Read("home/Report 'final' 100% 🎉.txt"), "Report 'final' 100% 🎉.txt");

    // The same temporary file again is a second copy; only missing paths add nothing, save nothing.
    EXPECT_EQ(Tray::Names(store->Add({temporary}).Changed), QStringList{"a 3.txt"});
    const TrayChangeResult missing = store->Add({tray.Folder.Path("x"), tray.Folder.Path("y")});
    EXPECT_TRUE(missing.Changed.empty());
    EXPECT_EQ(missing.Failures, (QStringList{"x", "y"}));
    // The second copy raised the second signal, and the call with only missing paths raised none.
    EXPECT_EQ(changed.count(), 2);

    // A restart keeps order and labels.
    store->Rename(store->Entries()[0].Id, "  Label  ");
    auto reopened = tray.Open();
    EXPECT_EQ(Tray::Names(reopened->Entries()),
              (QStringList{"Label", "a 2.txt", "folder", "a 1.txt", "a 3.txt"}));
    EXPECT_EQ(reopened->Entries(), store->Entries());
    EXPECT_FALSE(reopened->PersistenceError());
}

TEST(TrayStore, CopiesOnThePoolAndAppendsInTheOrderOfTheCalls)
{
    Tray tray;
    auto store = tray.Open();
    const QString first = tray.Temp("big.bin");
    const QString own = tray.Own("own.txt");
    std::vector<TrayChangeResult> results;
    const auto keep = [&](const TrayChangeResult& result) { results.push_back(result); };

    // The second call has nothing to copy and could finish first, but its entry still has to wait
    // behind the first. The third takes the same source again and mixes in a missing path, which
    // must not hold back the good one.
    store->AddInBackground({first}, keep);
    store->AddInBackground({own}, keep);
    store->AddInBackground({first, tray.Folder.Path("gone")}, keep);
    EXPECT_TRUE(store->Entries().empty()) << "nothing is copied on the calling thread";

    ASSERT_TRUE(WaitUntil([&] { return results.size() == 3; }));
    // The second copy of the same source gets its own name, "big 1.bin".
    EXPECT_EQ(Tray::Names(store->Entries()), (QStringList{"big.bin", "own.txt", "big 1.bin"}));
    EXPECT_EQ(results[2].Failures, QStringList{"gone"});
    // The source may go once its add is done: the copy stays.
    QFile::remove(first);
    EXPECT_EQ(tray.Folder.Read("data/TrayFiles/big.bin"), "big.bin");
    EXPECT_EQ(Tray::Names(tray.Open()->Entries()), Tray::Names(store->Entries()));
}

TEST(TrayStore, KeepsTemporaryFilesDeletedAsSoonAsTheirAddReturns)
{
    // A program clears its temporary files once the drop returns, while an earlier large copy still runs.
    Tray tray;
    auto store = tray.Open();
    // Four MiB keep the pool busy, so the next call's files are likely still waiting when they are
    // deleted below.
    const QString large = tray.Folder.Write("temp/large.bin", QByteArray(4 << 20, 'x'));
    const QString first = tray.Temp("note.txt");
    // Has the same name as the file above but other content, so a mix-up of the two waiting copies
    // would show.
    tray.Folder.Write("temp/other/note.txt", "other note");
    std::vector<TrayChangeResult> results;
    const auto keep = [&](const TrayChangeResult& result) { results.push_back(result); };

    store->AddInBackground({large}, keep);
    store->AddInBackground({first, tray.Folder.Path("temp/other/note.txt")}, keep);
    // Windows refuses while the store holds the files open; elsewhere they go at once.
    for (const QString& path : {large, first, tray.Folder.Path("temp/other/note.txt")})
        QFile::remove(path);

    ASSERT_TRUE(WaitUntil([&] { return results.size() == 2; }));
    // The names are gone by now where deleting succeeded, so these copies can only have come from
    // the files held open.
    EXPECT_TRUE(results[1].Failures.isEmpty()) << results[1].Failures.join(", ").toStdString();
    EXPECT_EQ(Tray::Names(store->Entries()), (QStringList{"large.bin", "note.txt", "note 1.txt"}));
    EXPECT_EQ(QFileInfo(tray.Folder.Path("data/TrayFiles/large.bin")).size(), 4 << 20);
    EXPECT_EQ(tray.Folder.Read("data/TrayFiles/note.txt"), "note.txt");
    EXPECT_EQ(tray.Folder.Read("data/TrayFiles/note 1.txt"), "other note");
    // A partial or temporary file left in the folder would raise the count above 3.
    EXPECT_EQ(QDir(tray.Folder.Path("data/TrayFiles")).entryList(QDir::Files).size(), 3) << "no copy left over";

    // A file that cannot be held open is still copied by its name.
    TrayStore unopened(tray.Folder.Path("other data"),
                       {.TemporaryRoot = tray.Folder.Path("temp"),
                        .OpenSource = [](const QString&) { return std::unique_ptr<QFile>(); }});
    EXPECT_EQ(Tray::Names(unopened.Add({tray.Temp("again.txt")}).Changed), QStringList{"again.txt"});
    EXPECT_EQ(tray.Folder.Read("other data/TrayFiles/again.txt"), "again.txt");
}

TEST(TrayStore, HoldsAFewTemporaryFilesOpenHoweverSlowlyTheyOpen)
{
    // A busy machine: each open takes longer than an add may spend opening. The few files of a drop are held
    // all the same, since their program deletes them as soon as the drop returns.
    Tray tray;
    // A plain int is enough, since the count is read right after the add returns and the opening
    // is expected to be finished by then.
    int tried = 0;
    TrayStore store(tray.Data(),
                    {.TemporaryRoot = tray.Folder.Path("temp"), .OpenSource = [&](const QString& path) {
                         ++tried;
                         // Three files at 80 ms each make the add take at least 240 ms.
                         std::this_thread::sleep_for(80ms);
                         auto file = std::make_unique<QFile>(path);
                         return file->open(QIODevice::ReadOnly) ? std::move(file) : nullptr;
                     }});
    const QStringList dropped{tray.Temp("a.txt"), tray.Temp("b.txt"), tray.Temp("c.txt")};
    std::optional<TrayChangeResult> done;
    store.AddInBackground(dropped, [&](const TrayChangeResult& result) { done = result; });
    EXPECT_EQ(tried, 3) << "every file is tried before the add returns";
    // From here on the copies depend on the files opened above, wherever the system lets an open
    // file be deleted.
    for (const QString& path : dropped)
        QFile::remove(path);

    ASSERT_TRUE(WaitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(done->Failures.isEmpty()) << done->Failures.join(", ").toStdString();
    for (const QString name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(tray.Folder.Read("data/TrayFiles/" + name), name.toUtf8());
}

TEST(TrayStore, LooksAtTheAddedPathsOnThePoolAndOpensOnlyTemporaryFilesBeforeItReturns)
{
    // A drop from a slow or network folder must not hold up the overlay; a temporary file is held open at once.
    Tray tray;
    // Guards both lists, because the store calls the two functions from different threads.
    std::mutex lock;
    std::vector<std::pair<QString, QThread*>> looked, opened;
    TrayStore store(tray.Data(),
                    {.TemporaryRoot = tray.Folder.Path("temp"),
                     .OpenSource =
                         [&](const QString& path) {
                             const std::scoped_lock held(lock);
                             // Recorded before opening, so the folder counts as tried although it
                             // cannot be opened as a file.
                             opened.emplace_back(FileNaming::LastSegment(path), QThread::currentThread());
                             auto file = std::make_unique<QFile>(path);
                             return file->open(QIODevice::ReadOnly) ? std::move(file) : nullptr;
                         },
                     .Exists =
                         [&](const QString& path) {
                             const std::scoped_lock held(lock);
                             looked.emplace_back(FileNaming::LastSegment(path), QThread::currentThread());
                             return QFileInfo::exists(path);
                         }});
    const QString own = tray.Own("own.txt");
    const QString temporary = tray.Temp("note.txt");
    tray.Folder.Write("temp/folder/inner.txt", "inner");
    std::optional<TrayChangeResult> done;

    store.AddInBackground({own, temporary, tray.Folder.Path("temp/folder"), tray.Folder.Path("gone.txt")},
                          [&](const TrayChangeResult& result) { done = result; });
    {
        // The lock must be released before the wait below. The pool takes it in Exists, so holding
        // it here would stop the add from ever finishing.
        const std::scoped_lock held(lock);
        // The user's own file is not among them, since it is not copied and needs no open handle.
        // The missing path lies outside the temporary root too.
        ASSERT_EQ(opened.size(), 2u) << "the temporary file and folder are tried before the add returns";
        EXPECT_EQ(opened[0].first, "note.txt");
        for (const auto& [name, thread] : opened)
            EXPECT_EQ(thread, QThread::currentThread()) << name.toStdString();
    }
    ASSERT_TRUE(WaitUntil([&] { return done.has_value(); }));
    EXPECT_EQ(Tray::Names(store.Entries()), (QStringList{"own.txt", "note.txt", "folder"}));
    EXPECT_EQ(done->Failures, QStringList{"gone.txt"});
    EXPECT_EQ(tray.Folder.Read("data/TrayFiles/folder/inner.txt"), "inner");
    const std::scoped_lock held(lock);
    // A lower bound, because a path may be looked at more than once; what counts is the thread,
    // checked below.
    EXPECT_GE(looked.size(), 3u);
    for (const auto& [name, thread] : looked)
        EXPECT_NE(thread, QThread::currentThread()) << name.toStdString() << " is looked at on the pool";
}

TEST(TrayStore, LeavesTheSourceAndNoPartialCopyWhenACopyFails)
{
    // A folder whose content goes away while it is copied (an entry that is listed but cannot be read), and a
    // store folder that cannot be made (a file in its place).
    Tray blocked;
    // With a file in the folder's place, the first copy has nowhere to go.
    blocked.Folder.Write("data/TrayFiles", "not a folder");
    auto other = blocked.Open();
    const QString temporary = blocked.Temp("note.txt");
    std::optional<TrayChangeResult> done;
    other->AddInBackground({temporary}, [&](const TrayChangeResult& r) { done = r; });
    ASSERT_TRUE(WaitUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done->Failures, QStringList{"note.txt"});
    EXPECT_TRUE(other->Entries().empty());
    // Neither the source nor the file that stands in the way may suffer from the failed add.
    EXPECT_EQ(blocked.Folder.Read("temp/note.txt"), "note.txt");
    EXPECT_EQ(blocked.Folder.Read("data/TrayFiles"), "not a folder");

    Tray tray;
    tray.Folder.Write("temp/folder/kept.txt", "kept");
    // The link's target does not exist, so the entry is listed in the folder but cannot be read.
    // The good file beside it makes sure that part of the folder could already be copied.
    QFile::link(tray.Folder.Path("temp/folder/vanished.txt"), tray.Folder.Path("temp/folder/dangling.txt"));
    if (!QFileInfo(tray.Folder.Path("temp/folder/dangling.txt")).isSymbolicLink())
        return; // Windows makes a shortcut file, which copies
    auto store = tray.Open();
    const TrayChangeResult result = store->Add({tray.Folder.Path("temp/folder")});
    EXPECT_EQ(result.Failures, QStringList{"folder"});
    EXPECT_TRUE(store->Entries().empty());
    // A folder is added whole or not at all, so the part already copied has to go again.
    EXPECT_FALSE(QFileInfo::exists(tray.Folder.Path("data/TrayFiles/folder")));
    EXPECT_EQ(tray.Folder.Read("temp/folder/kept.txt"), "kept");
}

namespace {

/// A temporary file that opens but whose reading runs out of memory.
class UnreadableFile : public QFile {
public:
    using QFile::QFile;

protected:
    qint64 readData(char*, qint64) override { throw std::bad_alloc(); }
};

} // namespace

TEST(TrayStore, LeavesNoCopyWithoutItsEntryAndNoUnseenPathWhenTheWorkFailsOtherwise)
{
    // One copy that fails with something other than a file error fails that path alone.
    Tray tray;
    TrayStore store(tray.Data(), {.TemporaryRoot = tray.Folder.Path("temp"),
                                  .OpenSource = [](const QString& path) -> std::unique_ptr<QFile> {
                                      auto file = path.endsWith("bad.txt")
                                                      ? std::make_unique<UnreadableFile>(path)
                                                      : std::make_unique<QFile>(path);
                                      return file->open(QIODevice::ReadOnly) ? std::move(file) : nullptr;
                                  }});
    std::optional<TrayChangeResult> done;
    store.AddInBackground({tray.Temp("good.txt"), tray.Temp("bad.txt")},
                          [&](const TrayChangeResult& result) { done = result; });
    ASSERT_TRUE(WaitUntil([&] { return done.has_value(); }));
    EXPECT_EQ(Tray::Names(store.Entries()), QStringList{"good.txt"});
    EXPECT_EQ(done->Failures, QStringList{"bad.txt"});
    // The target of the failed copy is removed as well, while its neighbour from the same call
    // stays.
    EXPECT_EQ(QDir(tray.Folder.Path("data/TrayFiles")).entryList(QDir::Files), QStringList{"good.txt"});

    // When the paths cannot be looked at at all, none is taken for present.
    TrayStore blind(tray.Folder.Path("other data"),
                    {.TemporaryRoot = tray.Folder.Path("temp"), .Exists = [](const QString& path) -> bool {
                         if (path.endsWith("throws"))
                             throw std::runtime_error("no answer");
                         return QFileInfo::exists(path);
                     }});
    done.reset();
    blind.AddInBackground({tray.Folder.Path("gone.txt"), tray.Own("own.txt"), tray.Folder.Path("throws")},
                          [&](const TrayChangeResult& result) { done = result; });
    ASSERT_TRUE(WaitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(blind.Entries().empty());
    EXPECT_EQ(done->Failures, (QStringList{"gone.txt", "own.txt", "throws"}));
}

TEST(TrayStore, LooksAtThePathsOnThePoolAndAppliesWhatItSaw)
{
    Tray tray;
    auto store = tray.Open();
    const QString own = tray.Own("own.txt");
    const QString other = tray.Own("other.txt");
    store->Add({own, other});
    const SignalCount changed(store.get(), &TrayStore::Changed);

    // Deleted behind the store's back; the entry still counts as available until the refresh.
    QFile::remove(own);
    store->RefreshAvailabilityInBackground();
    // An entry removed while the pool looks is left alone when the answer comes.
    store->Remove({store->Entries()[1].Id});
    // The refresh reports its result later, so the test waits for the entry itself to change.
    ASSERT_TRUE(WaitUntil([&] { return !store->Entries()[0].IsAvailable; }));
    EXPECT_EQ(store->Entries().size(), 1u);

    tray.Own("own.txt");
    store->RefreshAvailabilityInBackground();
    ASSERT_TRUE(WaitUntil([&] { return store->Entries()[0].IsAvailable; }));
    // One signal each for the removal, the file going missing and its return. The count began
    // after the add.
    EXPECT_EQ(changed.count(), 3);

    // Loading asks nothing of the file system on the calling thread either.
    QFile::remove(own);
    // Atomic because the existence check runs on other threads while this one reads the count.
    std::atomic<int> askedHere = 0;
    // The calling thread is stored when the lambda is made. Asking for it inside the body alone
    // would give the thread that runs the check.
    TrayStore loaded(tray.Data(), {.Exists = [&, caller = QThread::currentThread()](const QString& path) {
                         askedHere += QThread::currentThread() == caller;
                         return QFileInfo::exists(path);
                     }});
    EXPECT_EQ(askedHere, 0);
    // Loaded entries start as available, and the answer from the pool corrects them afterwards.
    ASSERT_TRUE(WaitUntil([&] { return !loaded.Entries()[0].IsAvailable; }));
    EXPECT_EQ(askedHere, 0);
}

TEST(TrayStore, WritesTheStateFileInItsStoredForm)
{
    Tray tray;
    auto store = tray.Open();
    const QString own = tray.Own("x.png");
    store->Add({own});
    const TrayEntry& entry = store->Entries()[0];
    const QString text = QString::fromUtf8(tray.Folder.Read("data/tray_state.json"));
    // The text is compared whole, so line ends, indentation, field order and the escaped "+" are
    // all part of the format. Whether the file is available is not stored, since it is looked up
    // again after loading.
    EXPECT_EQ(
        text,
        "[\r\n  {\r\n    \"id\": \"" + FormatGuid(entry.Id) + "\",\r\n    \"path\": \"" +
            QDir::toNativeSeparators(own).replace('\\', "\\\\") +
            "\",\r\n    \"addedAt\": \"2026-03-02T12:00:00\\u002B00:00\",\r\n    \"originalName\": "
            "\"x.png\",\r\n    \"hasCustomName\": false,\r\n    \"isLegacyStoredFile\": false\r\n  }\r\n]");

    // Three entries written by hand: an empty name falls back to the file's name, a blank path is
    // skipped without spoiling the rest, and the last path has an extra "x", so it names no file.
    tray.Folder.Write("data/tray_state.json", R"([{"path":")" + own.toUtf8() + R"(","originalName":""},
                                                  {"path":"  "}, {"path":")" +
                                                  own.toUtf8() + R"(x"}])");
    const auto reopened = tray.Open();
    ASSERT_EQ(reopened->Entries().size(), 2u);
    EXPECT_EQ(reopened->Entries()[0].Name, "x.png");
    EXPECT_TRUE(WaitUntil([&] { return !reopened->Entries()[1].IsAvailable; }));
    EXPECT_TRUE(reopened->Entries()[0].IsAvailable);
}

TEST(TrayStore, KeepsAnUnreadableStateFileBeforeItsFirstSave)
{
    // An entry without a path, text that breaks off, and an object where a list belongs. Unlike
    // the blank path above, a missing path makes the whole file unreadable.
    const char* damaged[] = {"[{\"path\": \"/a\"}, {\"originalName\": \"no path\"}]", "[{\"path\": ", "{}"};
    for (const char* text : damaged) {
        Tray tray;
        tray.Folder.Write("data/tray_state.json", text);
        tray.Folder.Write("data/TrayFiles/copy.txt", "kept");
        auto store = tray.Open();
        EXPECT_TRUE(store->Entries().empty()) << text;
        ASSERT_TRUE(store->PersistenceError()) << text;
        // The reason is the reader's own, not only that reading failed.
        EXPECT_GT(store->PersistenceError()->size(), QString("tray_state.json could not be read: ").size())
            << text;
        EXPECT_EQ(tray.Folder.Read("data/tray_state.json"), text)
            << "nothing is moved or changed before a save";

        // The first save would overwrite the damaged file, so it is moved aside first under a name
        // with the clock's local time.
        store->Add({tray.Own("new.txt")});
        const QStringList aside = QDir(tray.Data()).entryList({"tray_state.json.damaged-*"});
        ASSERT_EQ(aside, QStringList{"tray_state.json.damaged-20260302-" +
                                     ToLocalTime(tray.Clock.Time).toString("HHmmss")})
            << text;
        EXPECT_EQ(tray.Folder.Read("data/" + aside[0]), text);
        // Copies that no entry lists any more are kept, since the damaged file may still name
        // them.
        EXPECT_EQ(tray.Folder.Read("data/TrayFiles/copy.txt"), "kept");
        // The new state file is readable and holds just the entry added after the damage.
        EXPECT_EQ(tray.Open()->Entries().size(), 1u);
    }
}

TEST(TrayStore, RemovesOnlyItsOwnCopiesAndKeepsWhatCannotBeDeleted)
{
    Tray tray;
    auto store = tray.Open();
    const QString own = tray.Own("mine.txt");
    store->Add({own, tray.Temp("t.txt"), tray.Temp("u.txt"), tray.Temp("v.txt")});
    const auto id = [&](int index) { return store->Entries()[std::size_t(index)].Id; };
    // This copy is already gone when its entry is removed. The entry still leaves, and the deleter
    // is not asked about it.
    QFile::remove(tray.Folder.Path("data/TrayFiles/v.txt"));

    // Throws for one copy and deletes the others. The open store uses it from now on, because it
    // looks the deleter up at each call.
    tray.Delete = [&](const QString& path) {
        if (path.endsWith("u.txt"))
            throw FileError("the dialog was cancelled");
        tray.Deleted << path;
        QFile::remove(path);
    };
    // The ids are read from the full list before Remove starts, so the indexes do not shift. They
    // are passed backwards, yet the result comes in the tray's order.
    const TrayChangeResult result = store->Remove({id(3), id(2), id(1), id(0)});
    EXPECT_EQ(Tray::Names(result.Changed), (QStringList{"mine.txt", "t.txt", "v.txt"}));
    EXPECT_EQ(result.Failures, QStringList{"u.txt"});
    EXPECT_EQ(tray.Deleted, QStringList{tray.Folder.Path("data/TrayFiles/t.txt")});
    EXPECT_EQ(tray.Folder.Read("home/mine.txt"), "mine.txt") << "the user's own file is never deleted";
    // Its file could not be deleted, so the entry stays; without it the copy would lie in the
    // folder unlisted.
    EXPECT_EQ(Tray::Names(store->Entries()), QStringList{"u.txt"});
}

TEST(TrayStore, RenamesTheLabelOnly)
{
    Tray tray;
    auto store = tray.Open();
    store->Add({tray.Own("file.txt")});
    const Guid id = store->Entries()[0].Id;
    // The cases build on each other, as each starts from the label the last one left. Blanks and
    // trailing separators are trimmed and only the last segment is kept: "a/b\c/Final" becomes
    // "Final", and "//" leaves nothing and is refused. A change of case alone counts as a change.
    const struct {
        const char* typed;
        bool changes;
        const char* label;
    } cases[] = {
        {"  Notes  ", true, "Notes"}, {"Notes", false, "Notes"},       {"   ", false, "Notes"},
        {"Draft\\", true, "Draft"},   {"a/b\\c/Final", true, "Final"}, {"//", false, "Final"},
        {"final", true, "final"},
    };
    for (const auto& [typed, changes, label] : cases) {
        EXPECT_EQ(store->Rename(id, typed), changes) << typed;
        EXPECT_EQ(store->Entries()[0].Name, label) << typed;
    }
    EXPECT_TRUE(store->Entries()[0].HasCustomName);
    EXPECT_TRUE(QFile::exists(tray.Folder.Path("home/file.txt")));
    // An id the tray does not hold is refused.
    EXPECT_FALSE(store->Rename(Guid::createUuid(), "x"));
}

TEST(TrayStore, FinishesDragsOutByTheirOutcome)
{
    Tray tray;
    auto store = tray.Open();
    const QString a = tray.Own("a.txt"), b = tray.Own("b.txt");
    store->Add({a, b, tray.Temp("c.txt")});
    const QString copy = store->Entries()[2].Path;

    EXPECT_TRUE(store->FinishExport({a, copy}, ExportOutcome::Moved, true).empty()) << "Alt keeps them";
    // The stored copy leaves the tray and its file is deleted, although the target only copied it.
    EXPECT_EQ(Tray::Names(store->FinishExport({copy}, ExportOutcome::Copied, false)), QStringList{"c.txt"});
    EXPECT_FALSE(QFile::exists(copy));

    // Nothing reported: kept while the file exists; gone within the window means it was moved.
    EXPECT_TRUE(store->FinishExport({a, b}, ExportOutcome::Nothing, false).empty());
    // Exactly 60 s after the drag still counts as within the window, so the missing file is taken
    // as moved and its entry goes.
    tray.Clock.Advance(60s);
    QFile::remove(a);
    EXPECT_TRUE(store->RefreshAvailability());
    EXPECT_EQ(Tray::Names(store->Entries()), QStringList{"b.txt"});
    // Now 121 s after the same drag, so the other file gets no such treatment.
    tray.Clock.Advance(61s);
    QFile::remove(b);
    EXPECT_TRUE(store->RefreshAvailability());
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_FALSE(store->Entries()[0].IsAvailable)
        << "after the window a missing file only shows as unavailable";
    // A second look finds nothing new and returns false.
    EXPECT_FALSE(store->RefreshAvailability());
    tray.Own("b.txt");
    EXPECT_TRUE(store->RefreshAvailability());
    EXPECT_TRUE(store->Entries()[0].IsAvailable);
}

TEST(TrayStore, RedrawsWhatChangedWhenADraggedOutEntryCannotLeave)
{
    // The copy is back by the time it is to be deleted, and the recycle bin refuses it.
    Tray tray;
    // Counts the checks of the copy after the drag. The first answers that it is gone, so the
    // store takes it as moved; later ones answer that it is back, so the store tries to delete it
    // and is refused.
    int askedAfterDrag = 0;
    bool dragged = false;
    TrayStore store(tray.Data(), {.TemporaryRoot = tray.Folder.Path("temp"),
                                  .Delete = [](const QString&) { throw FileError("the dialog was cancelled"); },
                                  .Exists =
                                      [&](const QString& path) {
                                          if (dragged && path.endsWith("c.txt"))
                                              return ++askedAfterDrag > 1;
                                          return QFileInfo::exists(path);
                                      }});
    const QString own = tray.Own("a.txt");
    store.Add({own, tray.Temp("c.txt")});
    const QString copy = store.Entries()[1].Path;
    EXPECT_TRUE(store.FinishExport({copy}, ExportOutcome::Nothing, false).empty());
    // Set only after the add and the drag, so those see the real files.
    dragged = true;
    QFile::remove(copy);
    QFile::remove(own);
    const SignalCount changed(&store, &TrayStore::Changed);

    EXPECT_TRUE(store.RefreshAvailability());
    // Both entries stay: the user's file was not dragged out, and the copy could not be deleted.
    ASSERT_EQ(store.Entries().size(), 2u);
    EXPECT_FALSE(store.Entries()[0].IsAvailable);
    // The first look found the copy missing, and the entry keeps that state after the failed
    // removal.
    EXPECT_FALSE(store.Entries()[1].IsAvailable);
    // Both entries change in the same refresh, and one signal covers them.
    EXPECT_EQ(changed.count(), 1);
}

TEST(TrayStore, KeepsTheChangeInMemoryWhenTheFolderCannotBeWritten)
{
    Tray tray;
    auto store = tray.Open();
    store->Add({tray.Own("a.txt")});
    // Without write permission on the folder no new state file can be made in it.
    QFile(tray.Data()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    store->Add({tray.Own("b.txt")});
    // Restored before the checks, so that the next save can succeed and the temporary folder can
    // be cleared.
    QFile(tray.Data()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(store->Entries().size(), 2u);
    // Some users, such as root, may write regardless of permissions, and then there is no failure
    // to test.
    if (!store->PersistenceError())
        GTEST_SKIP() << "the folder stays writable for this user";
    // The file on disk still holds the last state that was saved, the first entry alone.
    EXPECT_EQ(tray.Open()->Entries().size(), 1u);
    // A save writes the whole list, so the next one that succeeds also brings in the entry missed
    // before and clears the error.
    store->Add({tray.Own("c.txt")});
    EXPECT_FALSE(store->PersistenceError());
    EXPECT_EQ(tray.Open()->Entries().size(), 3u);
}

TEST(TrayStore, WatchesEachParentFolderOnce)
{
    Tray tray;
    auto store = tray.Open();
    store->Add({tray.Own("a.txt"), tray.Own("b.txt"), QDir::rootPath(), tray.Folder.Write("other/c.txt", "c")});
    // Two files share "home", which is listed once. The file system's root has no parent, so it
    // adds no folder.
    EXPECT_EQ(store->WatchedFolders(), (QStringList{tray.Folder.Path("home"), tray.Folder.Path("other")}));
}
