/*
 * Checks how the content behind clipboard entries is kept on disk: each stored entry gets a folder
 * under a payload root, from which it can be checked, exported or deleted. The tests store a
 * draft, join the result with it into an entry and hand that entry back to the storage. Removal
 * happens in the background and waits while a folder is in use, so tests wait for it before they
 * look at the disk. The last cases go through a whole history, where a capture may store its files
 * itself or be given files stored beforehand.
 */
#include "VorleQuib.Core/Clipboard/ClipboardHistory.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace VorleQuib;

namespace {

// Joins a draft and the outcome of storing it into an entry, so the storage can be tested without
// a history. The id has to be the draft's, because the payload folder is named after it. Text
// content is not carried over, so this suits images and files.
ClipboardItem ItemOf(const ClipboardDraft& draft, const ClipboardStoredPayload& payload)
{
    ClipboardItem item;
    item.Id = draft.Id;
    item.ContentType = draft.ContentType;
    item.Title = draft.Title.value_or("");
    item.AssetPath = payload.AssetPath;
    item.OriginalPaths = payload.OriginalPaths;
    item.StoredFileNames = payload.StoredFileNames;
    item.IsExternalReference = payload.IsExternalReference;
    item.IsAvailable = payload.IsAvailable;
    return item;
}

/// Removals run on the pool: waits for those asked for.
bool Removed(const ClipboardPayloadStorage& storage, Seconds patience = 20s)
{
    // Callers pass fractions of a second such as 300ms, so the patience is converted to the
    // clock's own unit to give a deadline of the type steady_clock uses. False means that removals
    // were still outstanding at that moment.
    return storage.WaitForRemovals(std::chrono::steady_clock::now() +
                                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(patience));
}

} // namespace

// The limit is inclusive: 104,857,600 bytes, which is 100 times 1024 times 1024, are stored, and
// one byte more is refused.
TEST(ClipboardPayloadStorage, StoresImagesUpToTheLimit)
{
    TempFolder folder;
    const ClipboardPayloadStorage storage(folder.Path("Payloads"));
    const ClipboardDraft exact = ClipboardText::MakeImageDraft(QByteArray(104'857'600, 'x'), "Image", {});
    const auto stored = storage.Store(exact);
    // The stored path is relative to the root and uses a backslash on every platform, so it has to
    // be translated before it can name a file elsewhere than on Windows.
    EXPECT_EQ(stored.AssetPath, ClipboardPayloadStorage::FolderName(exact.Id) + "\\image.png");
    EXPECT_EQ(ClipboardPayloadStorage::FolderName(exact.Id), FormatGuid(exact.Id).toUpper());
    const ClipboardItem item = ItemOf(exact, stored);
    EXPECT_TRUE(storage.CheckAvailable(item));
    EXPECT_EQ(QFileInfo(*storage.AssetFile(item)).size(), 104'857'600);

    const ClipboardDraft larger = ClipboardText::MakeImageDraft(QByteArray(104'857'601, 'x'), "Image", {});
    const auto refused = storage.Store(larger);
    // An image has no original file to refer to, so a refusal leaves it unavailable and without a
    // path. Nor may an empty folder remain.
    EXPECT_FALSE(refused.IsAvailable);
    EXPECT_FALSE(refused.AssetPath);
    EXPECT_FALSE(QDir(folder.Path("Payloads/" + ClipboardPayloadStorage::FolderName(larger.Id))).exists());

    storage.Delete(item);
    ASSERT_TRUE(Removed(storage));
    EXPECT_FALSE(storage.CheckAvailable(item));
    // The path is worked out from the entry and not from the disk, so it is still given after the
    // file has gone. Whether the content exists is for CheckAvailable() to say.
    EXPECT_TRUE(storage.AssetFile(item));
}

// A removal asked for while a folder is in use is put off, not dropped, and goes ahead when the
// last user lets go.
TEST(ClipboardPayloadStorage, RemovesAFolderOnlyOnceWhatReadsOrWritesItIsDone)
{
    TempFolder folder;
    const ClipboardPayloadStorage storage(folder.Path("Payloads"));
    const ClipboardDraft draft = ClipboardText::MakeImageDraft("png", "Image", {});
    const ClipboardItem item = ItemOf(draft, storage.Store(draft));
    // Remembered now, so that both the file and its folder can be looked up after the removal.
    const QString file = *storage.AssetFile(item);
    {
        // A copy of the storage, as the pool's work holds it, shares what is in use.
        const ClipboardPayloadStorage::Use reading = ClipboardPayloadStorage(storage).Using(item);
        const ClipboardPayloadStorage::Use writing = storage.Using(item.Id);
        storage.Delete(item);
        // A short patience, because this wait is expected to run out: both uses are still alive.
        EXPECT_FALSE(Removed(storage, 300ms));
        EXPECT_TRUE(QFile::exists(file));
    }
    // Both uses ended with the block above, which lets the waiting removal go ahead. The folder
    // itself must be gone, not just the image in it.
    ASSERT_TRUE(Removed(storage));
    EXPECT_FALSE(QDir(QFileInfo(file).path()).exists());

    // A folder not in use goes at once, off the calling thread; an entry without a folder asks for nothing.
    const ClipboardDraft other = ClipboardText::MakeImageDraft("png", "Image", {});
    const ClipboardItem second = ItemOf(other, storage.Store(other));
    storage.Delete(second);
    storage.Delete(ClipboardItem());
    ASSERT_TRUE(Removed(storage));
    EXPECT_FALSE(storage.CheckAvailable(second));
}

// Paths in the history file are checked before use: one that climbs out of its folder yields no
// file, counts as unavailable, and deleting its entry removes nothing.
TEST(ClipboardPayloadStorage, AStoredPathThatLeavesItsFolderNamesNothing)
{
    TempFolder folder;
    // The root lies two levels down, so that climbing one level reaches history.json and climbing
    // two reaches secret.txt, both of which really exist. A path wrongly followed would therefore
    // find something.
    const ClipboardPayloadStorage storage(folder.Path("Clipboard/Payloads"));
    folder.Write("Clipboard/history.json", "kept");
    folder.Write("Clipboard/Payloads/OTHER/image.png", "kept");
    folder.Write("secret.txt", "kept");
    // What a damaged history.json may hold.
    const struct {
        ClipboardContentType type;
        const char* assetPath;
        QStringList storedNames;
    } cases[] = {
        {ClipboardContentType::Image, "..\\image.png", {}},
        {ClipboardContentType::Image, "\\image.png", {}},
        {ClipboardContentType::Image, ".\\image.png", {}},
        {ClipboardContentType::Image, "OTHER\\..\\..\\history.json", {}},
        {ClipboardContentType::File, "..", {"history.json"}},
        {ClipboardContentType::File, "OTHER/../..", {"history.json"}},
        {ClipboardContentType::File, "C:", {"secret.txt"}},
        {ClipboardContentType::File, "MINE", {"../../../secret.txt"}},
    };
    for (const auto& [type, assetPath, storedNames] : cases) {
        ClipboardItem item;
        item.ContentType = type;
        item.AssetPath = assetPath;
        item.StoredFileNames = storedNames;
        EXPECT_FALSE(storage.AssetFile(item)) << assetPath;
        EXPECT_TRUE(storage.FilePaths(item).isEmpty()) << assetPath;
        EXPECT_FALSE(storage.CheckAvailable(item)) << assetPath;
        // Deleting is the costliest mistake here: a path such as .\image.png makes Payloads itself
        // look like the entry's folder.
        storage.Delete(item);
    }
    // The removals run in the background, so the files must not be checked before these are done,
    // or the check would pass too early.
    ASSERT_TRUE(Removed(storage));
    for (const char* kept : {"Clipboard/history.json", "Clipboard/Payloads/OTHER/image.png", "secret.txt"})
        EXPECT_EQ(folder.Read(kept), "kept") << kept;
}

// A folder is swept when no given entry names it, nobody is using it and it is older than the
// given time; each condition is tested by a folder that differs in it.
TEST(ClipboardPayloadStorage, SweepsFoldersNoEntryNamesThatAnEarlierRunLeft)
{
    TempFolder folder;
    const ClipboardPayloadStorage storage(folder.Path("Payloads"));
    const ClipboardDraft draft = ClipboardText::MakeImageDraft("png", "Image", {});
    const auto entry = std::make_shared<ClipboardItem>(ItemOf(draft, storage.Store(draft)));
    const QString stray = folder.Write("Payloads/STRAY/image.png", "left behind");
    // An id without an entry, as during a store whose entry does not exist yet. Its folder is
    // protected by the use taken below and by nothing else.
    const Guid storing = NewGuid();
    const QString busy =
        folder.Write("Payloads/" + ClipboardPayloadStorage::FolderName(storing) + "/image.png", "b");
    {
        const ClipboardPayloadStorage::Use writing = storage.Using(storing);
        // A time one minute ahead makes every folder created just now count as left by an earlier
        // run, so age protects none of them.
        storage.SweepStrays({entry}, QDateTime::currentDateTimeUtc().addSecs(60));
        // Waited for inside the block, so that the use lasts until the sweep is over.
        ASSERT_TRUE(Removed(storage));
    }
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_TRUE(QFileInfo::exists(busy)) << "a folder being written stays";
    EXPECT_TRUE(storage.CheckAvailable(*entry));

    // What this run made since it started is its own.
    const QString recent = folder.Write("Payloads/RECENT/image.png", "r");
    // With the time a minute in the past, the folder is too new to be swept, although no entry
    // names it and it is not in use.
    storage.SweepStrays({entry}, QDateTime::currentDateTimeUtc().addSecs(-60));
    ASSERT_TRUE(Removed(storage));
    EXPECT_TRUE(QFileInfo::exists(recent));
}

// An export either completes or leaves nothing behind, and it picks a new name rather than replace
// what is there.
TEST(ClipboardPayloadStorage, ASaveCutOffLeavesNothingHalfWrittenAndNeverWritesOverAFile)
{
    if (RunsUnderWine() || !QFile::exists("/proc/self/mem"))
        GTEST_SKIP() << "needs a file that fails while it is read";
    TempFolder folder;
    const ClipboardPayloadStorage storage(folder.Path("Payloads"));
    folder.Write("in/tree/a.txt", "a");
    // Opens, then fails on the first read, as a disk that fails part way through does.
    ASSERT_TRUE(QFile::link("/proc/self/mem", folder.Path("in/tree/z-failing")));
    const auto draft = ClipboardText::MakeFileDraft({folder.Path("in/tree")}, 1, "Files", {});
    // Marked as an external reference without a stored copy, so the export reads from the original
    // folder and meets the failing file.
    ClipboardItem item =
        ItemOf(draft, {.OriginalPaths = {folder.Path("in/tree")}, .IsExternalReference = true});
    const QString downloads = folder.Path("Downloads");
    try {
        storage.SaveTo(item, downloads, "Item");
        ADD_FAILURE() << "a failing read was taken for a copy";
    } catch (const FileError& error) {
        // The message reaches the log, which never names what was copied.
        const QString message = QString::fromUtf8(error.what());
        EXPECT_FALSE(message.contains("tree") || message.contains("z-failing")) << error.what();
    }
    // The folder also held a readable file, so the check covers anything that was copied before
    // the failure.
    EXPECT_TRUE(QDir(downloads).isEmpty()) << QDir(downloads).entryList().join(", ").toStdString();

    // What is there already stays as it was: the copy takes the next free name.
    QFile::remove(folder.Path("in/tree/z-failing"));
    folder.Write("Downloads/tree/a.txt", "mine");
    const QStringList written = storage.SaveTo(item, downloads, "Item");
    // "tree" is taken, so the copy becomes "tree 1". The existing folder is not merged with it, as
    // both a.txt files show.
    EXPECT_EQ(written, QStringList{folder.Path("Downloads/tree 1")});
    EXPECT_EQ(folder.Read("Downloads/tree/a.txt"), "mine");
    EXPECT_EQ(folder.Read("Downloads/tree 1/a.txt"), "a");
}

// Stored names carry the position in the selection, so a hundred files of the same name can share
// one folder.
TEST(ClipboardPayloadStorage, CopiesFilesUnderNumberedNames)
{
    TempFolder folder;
    const ClipboardPayloadStorage storage(folder.Path("Payloads"));
    QStringList sources;
    for (int i = 0; i < 100; ++i)
        sources.push_back(folder.Write(QStringLiteral("in/%1/a.txt").arg(i), "a"));
    folder.Write("in/photos/one.png", "1");
    // Hidden content inside a copied folder has to be copied as well, which the check for deep.txt
    // confirms.
    folder.Write("in/photos/.hidden/deep.txt", "2");
    sources.push_back(folder.Path("in/photos"));
    // Windows does not keep a dot or space at the end of a name, so the stored name drops both.
    sources.push_back(folder.Write("in/trailing. ", "3"));
    // 103 is the sum of the one-byte files: a hundred, two in photos and the last one. The stored
    // names number 102, since a folder counts as one.
    const ClipboardDraft draft = ClipboardText::MakeFileDraft(sources, 103, "Files", {});
    const ClipboardItem item = ItemOf(draft, storage.Store(draft));
    ASSERT_EQ(item.StoredFileNames.size(), 102);
    // Positions start at 1 and are padded to two digits, growing to three from 100: index 0 gives
    // 01, index 99 gives 100.
    EXPECT_EQ(item.StoredFileNames[0], "01-a.txt");
    EXPECT_EQ(item.StoredFileNames[9], "10-a.txt");
    EXPECT_EQ(item.StoredFileNames[99], "100-a.txt");
    EXPECT_EQ(item.StoredFileNames[100], "101-photos");
    EXPECT_EQ(item.StoredFileNames[101], "102-trailing");
    EXPECT_TRUE(QFile::exists(storage.Root() + "/" + *item.AssetPath + "/101-photos/.hidden/deep.txt"));
    EXPECT_TRUE(storage.CheckAvailable(item));

    // The export drops every position prefix, of whatever length.
    const QStringList saved = storage.SaveTo(item, folder.Path("Downloads"), "Clipboard item");
    // With the prefixes gone all hundred names collide, and each takes the next free number: the
    // second becomes "a 1.txt" and the hundredth "a 99.txt".
    EXPECT_EQ(QFileInfo(saved[0]).fileName(), "a.txt");
    EXPECT_EQ(QFileInfo(saved[1]).fileName(), "a 1.txt");
    EXPECT_EQ(QFileInfo(saved[99]).fileName(), "a 99.txt");
    EXPECT_EQ(QFileInfo(saved[100]).fileName(), "photos");
    // A single digit is never written as a position, so it belongs to the file's own name and
    // stays.
    EXPECT_EQ(ClipboardPayloadStorage::StripIndexPrefix("1-a.txt"), "1-a.txt");

    // A name that Windows keeps for a device is stored as it is behind its position, and saved under another.
    if (!RunsUnderWine()) {
        const ClipboardDraft device =
            ClipboardText::MakeFileDraft({folder.Write("in/aux.h", "4")}, 1, "Files", {});
        const ClipboardItem kept = ItemOf(device, storage.Store(device));
        // Windows reserves AUX even with an extension, but behind "01-" the name is an ordinary
        // one. The export drops the prefix, meets the reserved name again and uses the fallback
        // title, without the extension.
        EXPECT_EQ(kept.StoredFileNames, QStringList{"01-aux.h"});
        const QStringList exported = storage.SaveTo(kept, folder.Path("Downloads"), "Clipboard item");
        ASSERT_EQ(exported.size(), 1);
        EXPECT_EQ(QFileInfo(exported[0]).fileName(), "Clipboard item");
    }
    // Stripping this would leave an empty file name, so it is returned unchanged.
    EXPECT_EQ(ClipboardPayloadStorage::StripIndexPrefix("01-"), "01-");
}

// A selection over the limit is not copied; the entry points to the original paths instead. The
// limit is applied first to the size the draft states and again to the bytes really copied.
TEST(ClipboardPayloadStorage, KeepsLargeSelectionsByReference)
{
    TempFolder folder;
    const ClipboardPayloadStorage storage(folder.Path("Payloads"));
    const QString present = folder.Write("in/present.bin", "x");
    const ClipboardDraft large =
        ClipboardText::MakeFileDraft({present, folder.Path("in/gone.bin")}, 104'857'601, "Files", {});
    // The stated size alone decides here, as the one file present holds a single byte. Since the
    // other path does not exist, the reference counts as unavailable, yet both paths are kept.
    const auto reference = storage.Store(large);
    EXPECT_TRUE(reference.IsExternalReference);
    EXPECT_FALSE(reference.IsAvailable);
    EXPECT_EQ(reference.OriginalPaths.size(), 2);

    // Hidden content is left out of the size the draft states, but the copy counts every byte it writes.
    const QString tree = folder.Path("in/tree");
    folder.Write("in/tree/visible.txt", "v");
    QFile hidden(folder.Write("in/tree/.cache/blob", ""));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    // Sets the length without writing the content, one byte over the limit, so the test needs no
    // buffer of that size.
    ASSERT_TRUE(hidden.resize(104'857'601));
    hidden.close();
    EXPECT_EQ(ClipboardPayloadStorage::SizeOf(tree), 1);
    const ClipboardDraft sneaky =
        ClipboardText::MakeFileDraft({tree}, ClipboardPayloadStorage::SizeOf(tree), "Files", {});
    // The draft states 1 byte and passes the first check, so copying starts and is given up once
    // the limit is exceeded. The entry becomes a reference to the folder, and the partial copy is
    // removed.
    const auto kept = storage.Store(sneaky);
    EXPECT_TRUE(kept.IsExternalReference);
    EXPECT_TRUE(kept.IsAvailable);
    EXPECT_EQ(kept.OriginalPaths, QStringList{tree});
    EXPECT_FALSE(QDir(folder.Path("Payloads/" + ClipboardPayloadStorage::FolderName(sneaky.Id))).exists());
}

// The kind of an entry decides the form of its file: a link becomes an Internet shortcut, and text
// a .txt file. All exports go to one folder, so later names depend on the earlier ones.
TEST(ClipboardPayloadStorage, SavesEntriesAsFilesOfTheirKind)
{
    TempFolder folder;
    const ClipboardPayloadStorage storage(folder.Path("Payloads"));
    const QString downloads = folder.Path("Downloads");
    ClipboardItem link;
    link.ContentType = ClipboardContentType::Link;
    link.Title = "Example";
    // The surrounding spaces must not reach the URL line of the shortcut.
    link.TextContent = "  https://example.org/a  ";
    EXPECT_EQ(folder.Read("Downloads/" + QFileInfo(storage.SaveTo(link, downloads, "Item")[0]).fileName()),
              "[InternetShortcut]\r\nURL=https://example.org/a\r\n");
    // A space inside the address makes it unusable as a link, so the content is saved as text. The
    // name Example.txt is still free, because the shortcut has another extension.
    link.TextContent = "https://exa mple.org";
    EXPECT_TRUE(storage.SaveTo(link, downloads, "Item")[0].endsWith("Example.txt"));

    ClipboardItem text;
    text.Title = "Example";
    text.TextContent = "edited";
    // The text saved for the unusable link already holds Example.txt, so this one is numbered.
    EXPECT_TRUE(storage.SaveTo(text, downloads, "Item")[0].endsWith("Example 1.txt"));
    // NUL names a device on Windows, even with .txt behind it, so the fallback title given to
    // SaveTo() is used instead.
    text.Title = "NUL";
    const QString device = storage.SaveTo(text, downloads, "Item")[0];
    EXPECT_TRUE(device.endsWith("/Item.txt")) << device;
    EXPECT_EQ(folder.Read("Downloads/Item.txt"), "edited");
}

// Copying the same content again repairs an entry whose folder has disappeared, without adding a
// second entry.
TEST(ClipboardHistory, StoresTheContentAgainForAnEntryWhosePayloadIsGone)
{
    TempFolder folder;
    ManualClock clock;
    ClipboardHistory history(
        std::make_unique<ClipboardHistoryFile>(folder.Path("history.json")),
        ClipboardPayloadStorage(folder.Path("Payloads")),
        {[] { return ClipboardSettings{}; }, [] { return std::vector<Guid>(); }, clock.Source()});
    const QString source = folder.Write("in/report.pdf", "pdf");
    const auto draft = [&] {
        return ClipboardText::MakeFileDraft({source}, 3, "Files", {.CapturedAt = clock.Time});
    };
    const auto item = history.Capture(draft());
    // Called on the storage and not on the history, so the files go while the entry stays, as if
    // its folder had been deleted from outside.
    history.Storage().Delete(*item);
    ASSERT_TRUE(Removed(history.Storage()));
    EXPECT_FALSE(history.IsAvailable(*item));
    const auto again = history.Capture(draft());
    // The same entry is returned, now with its files stored anew, so references to it, such as
    // pins, stay valid.
    EXPECT_EQ(again, item);
    EXPECT_TRUE(item->IsAvailable);
    EXPECT_TRUE(history.Storage().CheckAvailable(*item));
    EXPECT_EQ(history.Items().size(), 1u);
}

// Opening a named pipe to read waits until someone writes to it, so one inside a copied folder
// could block the copy for good.
TEST(ClipboardPayloadStorage, CopiesOnlyPlainFilesSoAPipeNeverHoldsItUp)
{
    TempFolder folder;
    const ClipboardPayloadStorage storage(folder.Path("Payloads"));
    folder.Write("in/tree/note.txt", "n");
    const QString pipe = folder.Path("in/tree/pipe");
    // A result other than 0 also covers a system without the mkfifo program, where the test is
    // skipped.
    if (QProcess::execute("mkfifo", {pipe}) != 0)
        GTEST_SKIP() << "no named pipes on this system";
    const ClipboardDraft tree = ClipboardText::MakeFileDraft({folder.Path("in/tree")}, 1, "Files", {});
    const auto copied = storage.Store(tree);
    // Stops here if nothing was stored, since the path is dereferenced on the next line.
    ASSERT_TRUE(copied.AssetPath);
    const QDir stored(folder.Path("Payloads/" + *copied.AssetPath + "/01-tree"));
    EXPECT_TRUE(stored.exists("note.txt"));
    EXPECT_FALSE(stored.exists("pipe"));

    // A pipe copied on its own is kept by reference.
    const auto alone = storage.Store(ClipboardText::MakeFileDraft({pipe}, 0, "Files", {}));
    EXPECT_TRUE(alone.IsExternalReference);
    EXPECT_EQ(alone.OriginalPaths, QStringList{pipe});
}

// Files may be written before the capture that needs them. PayloadTarget() tells under which id to
// store them, or that nothing is needed, and Capture() then takes the result or removes it.
TEST(ClipboardHistory, TakesFilesStoredAheadOnlyForTheEntryTheyWereMadeFor)
{
    TempFolder folder;
    ManualClock clock;
    ClipboardSettings settings;
    ClipboardHistory history(std::make_unique<ClipboardHistoryFile>(folder.Path("history.json")),
                             ClipboardPayloadStorage(folder.Path("Payloads")),
                             {[&] { return settings; }, [] { return std::vector<Guid>(); }, clock.Source()});
    const QString source = folder.Write("in/report.pdf", "pdf");
    // Each call makes a new draft with an id of its own for the same file, as copying it again
    // would.
    const auto draft = [&] {
        return ClipboardText::MakeFileDraft({source}, 3, "Files", {.CapturedAt = clock.Time});
    };
    // Stands in for work done ahead of the capture: it stores the files under the given id, which
    // need not be the draft's. The draft is copied first, so the one later handed to Capture()
    // keeps its own id.
    const auto prepare = [&](const ClipboardDraft& made, Guid id) {
        ClipboardDraft under = made;
        under.Id = id;
        return ClipboardHistory::PreparedPayload{id, history.Storage().Store(under)};
    };
    const auto folderOf = [&](Guid id) {
        return QDir(folder.Path("Payloads/" + ClipboardPayloadStorage::FolderName(id)));
    };

    const ClipboardDraft first = draft();
    // No entry has this content yet, so the draft's id is the target and will become the folder's
    // name.
    ASSERT_EQ(history.PayloadTarget(first), first.Id);
    const auto item = history.Capture(first, prepare(first, first.Id));
    EXPECT_EQ(item->AssetPath, ClipboardPayloadStorage::FolderName(first.Id));
    EXPECT_TRUE(history.Storage().CheckAvailable(*item));

    // The same files again: the entry has them, so nothing is to be stored and what was made ahead goes.
    const ClipboardDraft second = draft();
    EXPECT_FALSE(history.PayloadTarget(second));
    // Stored on purpose although no target was given, as happens when the need vanishes in the
    // meantime. The capture counts as a second copy, and the folder made under the draft's id is
    // removed.
    history.Capture(second, prepare(second, second.Id));
    ASSERT_TRUE(Removed(history.Storage()));
    EXPECT_FALSE(folderOf(second.Id).exists());
    EXPECT_EQ(item->CopyCount, 2);

    // The entry lost its copy: the next capture stores under the entry's own id.
    history.Storage().Delete(*item);
    ASSERT_TRUE(Removed(history.Storage()));
    EXPECT_FALSE(history.IsAvailable(*item));
    const ClipboardDraft third = draft();
    // The target is now the entry's id and not the draft's, so the files return to the folder that
    // the entry already names.
    ASSERT_EQ(history.PayloadTarget(third), item->Id);
    history.Capture(third, prepare(third, item->Id));
    EXPECT_TRUE(item->IsAvailable);
    EXPECT_TRUE(history.Storage().CheckAvailable(*item));

    // Capture switched off while the files were written: they are removed with the draft.
    settings.CaptureEnabled = false;
    const ClipboardDraft other = ClipboardText::MakeFileDraft({folder.Write("in/other.txt", "o")}, 1, "Files",
                                                              {.CapturedAt = clock.Time});
    EXPECT_FALSE(history.Capture(other, prepare(other, other.Id)));
    ASSERT_TRUE(Removed(history.Storage()));
    EXPECT_FALSE(folderOf(other.Id).exists());
    EXPECT_EQ(history.Items().size(), 1u);
}
