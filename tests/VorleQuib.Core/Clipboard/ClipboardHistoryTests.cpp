/*
 * Drives a clipboard history through captures, edits, clearing, saving and reloading, then checks
 * the queries that filter and list its entries. Most tests share a fixture that owns a temporary
 * folder, a hand-moved clock and the settings; histories opened on it read the same history file,
 * so closing one and opening another shows what was stored. Copying through the fixture moves the
 * clock first, which gives entries distinct times and makes their order predictable. Later tests
 * replace the file object with one that refuses or delays reading, and check that entries captured
 * before the stored ones arrive are merged with them and that unread data is not overwritten.
 */
#include "VorleQuib.Core/Clipboard/ClipboardHistory.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <atomic>

using namespace VorleQuib;

namespace {

/// The history's surroundings: its file, settings, pins and clock.
struct HistoryFixture {
    // The temporary folder is declared first and so destroyed last among the members. Histories
    // from Open() capture the fixture's address, so a test has to declare the fixture before them.
    TempFolder folder;
    ManualClock clock;
    ClipboardSettings settings;
    std::vector<Guid> pinned;

    // The tests also write to this path directly, to stage what the next Open() will read.
    QString File() const { return folder.Path("history.json"); }

    // Settings, pins and time are passed as callbacks, so a test can change a field of the fixture
    // while the history is open and the next operation sees it. Calling this again builds a second
    // history on the same file and payload folder, which is how the tests look at what was saved.
    std::unique_ptr<ClipboardHistory> Open()
    {
        return std::make_unique<ClipboardHistory>(
            std::make_unique<ClipboardHistoryFile>(File()), ClipboardPayloadStorage(folder.Path("Payloads")),
            ClipboardHistory::Sources{[this] { return settings; }, [this] { return pinned; }, clock.Source()});
    }

    ClipboardItemPtr Copy(ClipboardHistory& history, const QString& text)
    {
        // The step comes before the capture: the first copy lies one second after the clock's
        // start, the second copy two seconds. Without it, entries would share a time and neither
        // their order nor their pruning could be told apart.
        clock.Advance(1s);
        // The draft is dereferenced without a check, so the text has to be one that yields a
        // draft. The result is null when the history declines the capture, as it does with
        // capturing switched off.
        return history.Capture(*ClipboardText::MakeTextDraft(text, {.CapturedAt = clock.Time}));
    }
};

// Reduces entries to their titles in the given order, so one comparison checks both which entries
// exist and how they are sorted.
QStringList Titles(const std::vector<ClipboardItemPtr>& items)
{
    QStringList titles;
    for (const auto& item : items)
        titles.push_back(item->Title);
    return titles;
}

/// A history file whose reading waits until the test lets it go.
struct HeldFile : ClipboardHistoryFile {
    using ClipboardHistoryFile::ClipboardHistoryFile;
    // Shared, because the file object is moved into the history: the test keeps its own copy of
    // the pointer and can still release the read afterwards. It is atomic because the reading
    // thread polls it while the test's thread sets it.
    std::shared_ptr<std::atomic<bool>> Released = std::make_shared<std::atomic<bool>>(false);
    ClipboardSnapshot Load() override
    {
        // The wait has no time limit, so a test that uses this file must set the flag before it
        // ends.
        while (!*Released)
            QThread::msleep(1);
        return ClipboardHistoryFile::Load();
    }
};

} // namespace

// Covers the two times an entry carries and the manual order that comes into play once something
// is copied twice.
TEST(ClipboardHistory, RefreshesTheSameContentAndMovesItToTheFront)
{
    HistoryFixture fixture;
    auto history = fixture.Open();
    const auto first = fixture.Copy(*history, "one");
    EXPECT_FALSE(first->ManualOrder);
    fixture.Copy(*history, "two");
    const Instant captured = first->CapturedAt;
    const auto again = fixture.Copy(*history, "one");
    // Compares pointers: the repeated capture hands back the existing entry and makes no second
    // one, so holders of the first pointer see the new values.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->CopyCount, 2);
    // The capture time stays at one second after the start, while the last copy time moves on to
    // three. Items() sorts by the former, so a repeat does not move an entry there; the front
    // place comes from ManualOrder and shows in DisplayOrdered().
    EXPECT_EQ(again->CapturedAt, captured);
    EXPECT_EQ(again->LastCopiedAt, fixture.clock.Time);
    EXPECT_EQ(again->ManualOrder, 0);
    EXPECT_EQ(Titles(history->DisplayOrdered(history->Items())), (QStringList{"one", "two"}));
    // Once any entry has a place of its own, a new capture takes 0 and the others move down.
    const auto three = fixture.Copy(*history, "three");
    EXPECT_EQ(three->ManualOrder, 0);
    EXPECT_EQ(first->ManualOrder, 1);
    EXPECT_EQ(Titles(history->DisplayOrdered(history->Items())), (QStringList{"three", "one", "two"}));

    first->IsFavorite = true;
    fixture.Copy(*history, "one");
    // Being a favourite does not exempt an entry from matching: the fourth copy still refreshes
    // "one", leaving three entries.
    EXPECT_EQ(history->Items().size(), 3u);

    fixture.settings.CaptureEnabled = false;
    EXPECT_FALSE(fixture.Copy(*history, "four"));
}

// The limit and the age apply to ordinary entries; favourites are neither counted nor removed.
TEST(ClipboardHistory, PrunesOnlyOrdinaryEntriesByLimitAndAge)
{
    HistoryFixture fixture;
    fixture.settings.HistoryLimit = 10;
    auto history = fixture.Open();
    std::vector<ClipboardItemPtr> favourites;
    for (int i = 0; i < 3; ++i) {
        favourites.push_back(fixture.Copy(*history, QStringLiteral("favourite %1").arg(i)));
        // Marked straight after capture, so that the three never count as ordinary entries when
        // the later captures prune.
        history->ToggleFavorite(*favourites.back());
    }
    for (int i = 0; i < 12; ++i)
        fixture.Copy(*history, QStringLiteral("entry %1").arg(i));
    // Twelve ordinary entries against a limit of 10 drop the two oldest, "entry 0" and "entry 1".
    // The ten left and the three favourites make 13.
    EXPECT_EQ(history->Items().size(), 13u);
    EXPECT_FALSE(Titles(history->Items()).contains("entry 0"));
    EXPECT_TRUE(Titles(history->Items()).contains("entry 2"));

    // Un-favouriting the oldest entry makes it prunable at once.
    history->ToggleFavorite(*favourites.front());
    EXPECT_FALSE(Titles(history->Items()).contains("favourite 0"));

    fixture.settings.Retention = ClipboardRetention::Day;
    // Takes the ten remaining entries past the one-day retention. Nothing is removed by the clock
    // itself here; the capture that follows prunes them.
    fixture.clock.Advance(25h);
    const auto fresh = fixture.Copy(*history, "fresh");
    EXPECT_EQ(Titles(history->Items()), (QStringList{"fresh", "favourite 2", "favourite 1"}));

    // Leaves the entry without a category, so that in the clearing below nothing but its pin can
    // keep it.
    history->SetCategory(*fresh, std::nullopt);
    const auto category = history->CreateCategory("Work", "red");
    fixture.pinned = {fresh->Id};
    // With true, favourites and pinned entries survive: "fresh" and two favourites make three.
    // With false, the next call removes these as well.
    history->ClearHistory(true);
    EXPECT_EQ(history->Items().size(), 3u);
    history->ClearHistory(false);
    EXPECT_TRUE(history->Items().empty());
    // "red" is not accepted as a colour here, so the category received the default one.
    EXPECT_EQ(category->ColorHex, "#FF5A6A");
}

// Filing an entry in a category protects it from pruning as being a favourite does; the second
// half covers what blank or unusable input does to an edit.
TEST(ClipboardHistory, KeepsCategoriesAndEdits)
{
    HistoryFixture fixture;
    auto history = fixture.Open();
    // A name of nothing but spaces creates no category, and the empty result has to be checked
    // before it is dereferenced.
    EXPECT_FALSE(history->CreateCategory("   ", "#00FF00"));
    // Both categories are copied out of the result, so their ids stay usable after one of them is
    // deleted. The name is trimmed, and the colour gains its # and capitals.
    const auto work = *history->CreateCategory(" Work ", "00ff00");
    const auto home = *history->CreateCategory("Home", "#123");
    EXPECT_EQ(work.Name, "Work");
    EXPECT_EQ(work.ColorHex, "#00FF00");
    // Sort orders count from 0, so the second category gets 1; the refused blank one used up no
    // number.
    EXPECT_EQ(home.SortOrder, 1);

    fixture.settings.HistoryLimit = 10;
    const auto filed = fixture.Copy(*history, "filed");
    history->SetCategory(*filed, work.Id);
    for (int i = 0; i < 10; ++i)
        fixture.Copy(*history, QStringLiteral("entry %1").arg(i));
    // Ten ordinary entries fill the limit exactly, and the filed one, though older than they are,
    // is not counted among them.
    EXPECT_TRUE(Titles(history->Items()).contains("filed"));
    // Deleting the category returns its entry to the ordinary ones, which prunes it.
    history->DeleteCategory(work.Id);
    EXPECT_FALSE(Titles(history->Items()).contains("filed"));
    EXPECT_EQ(history->Categories().size(), 1u);

    const auto item = history->Items().front();
    // A blank title falls back to one taken from the new text. The hash has to follow the text as
    // well, since a stale one would no longer stand for what the entry holds.
    history->UpdateText(*item, "  ", "abc");
    EXPECT_EQ(item->Title, "abc");
    EXPECT_EQ(item->ContentHash, ClipboardText::TextHash(ClipboardContentType::Text, "abc"));
    // Unlike UpdateText(), a blank rename has no text to fall back on and leaves the title alone.
    history->Rename(*item, "   ");
    EXPECT_EQ(item->Title, "abc");
    // An unusable colour becomes the default, and the empty title is then filled with that
    // colour's code.
    history->UpdateColor(*item, "", "not a colour");
    EXPECT_EQ(item->ColorHex, "#FF5A6A");
    EXPECT_EQ(item->Title, "#FF5A6A");
}

// Pins the exact bytes of the file, including the order of its keys, and then the defaults used
// when keys are absent.
TEST(ClipboardHistory, StoresTheFileFormAndReadsItBack)
{
    HistoryFixture fixture;
    {
        auto history = fixture.Open();
        const auto item = fixture.Copy(*history, "hello");
        item->SourceApplication = "xterm";
        // The application was set directly on the entry, which the history is not told of, so the
        // test asks for the save itself.
        history->Save();
    }
    const QByteArray stored = fixture.folder.Read("history.json");
    EXPECT_TRUE(stored.startsWith(R"({"version":1,"items":[{"id":")")) << stored.toStdString();
    // Keys without a value are left out, as colorHex shows, whereas an empty list is still written
    // as [].
    EXPECT_TRUE(
        stored.contains(R"("contentType":"text","title":"hello","textContent":"hello","originalPaths":[])"));
    EXPECT_FALSE(stored.contains("colorHex"));
    // One second after the clock's start at noon, because Copy() steps before it captures. The
    // offset is spelled +00:00 and not Z.
    EXPECT_TRUE(stored.contains(R"("capturedAt":"2026-03-02T12:00:01+00:00")")) << stored.toStdString();

    // An entry with nothing but an id still loads: it counts as copied once, is available and has
    // an empty title.
    fixture.folder.Write("history.json", R"({"items":[{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff"}]})");
    auto history = fixture.Open();
    const auto item = history->Items().front();
    EXPECT_EQ(item->CopyCount, 1);
    EXPECT_TRUE(item->IsAvailable);
    EXPECT_EQ(item->Title, "");

    // The word null is valid JSON, so it reads as an empty history and the file is left where it
    // is.
    fixture.folder.Write("history.json", "null");
    EXPECT_TRUE(fixture.Open()->Items().empty());
    EXPECT_TRUE(QFile::exists(fixture.File()));
}

// Separates content that does not parse, which is renamed out of the way, from a file that cannot
// be read at the moment, which has to stay untouched.
TEST(ClipboardHistory, SetsAsideOnlyAFileThatDoesNotParse)
{
    HistoryFixture fixture;
    // Well-formed JSON, but the content type is a number where the file form uses a word such as
    // "text", so the whole file counts as unparsable.
    const QByteArray numbered = R"({"items":[{"contentType":3}]})";
    fixture.folder.Write("history.json", numbered);
    fixture.folder.Write("history.json.corrupt", "set aside before");
    {
        auto history = fixture.Open();
        EXPECT_TRUE(history->Items().empty());
        EXPECT_EQ(fixture.folder.Read("history.json.corrupt"), numbered);
        // The pattern would also list numbered names such as history.json.corrupt.1, so this shows
        // that the earlier file was replaced and not kept beside the new one.
        EXPECT_EQ(QDir(fixture.folder.Path()).entryList({"history.json.*"}, QDir::Files),
                  QStringList{"history.json.corrupt"})
            << "an older one is replaced";
        fixture.Copy(*history, "fresh");
        EXPECT_FALSE(history->LastSaveFailed());
    }
    // A history that cannot be read now (locked, a failing disk) is neither set aside nor overwritten. Each
    // change reads it again before anything is written, never on the thread that made the change.
    struct LockedFile : ClipboardHistoryFile {
        using ClipboardHistoryFile::ClipboardHistoryFile;
        std::atomic<bool>* Locked;
        // Counts loads made on the application's main thread; it is compared with its value just
        // after opening.
        std::atomic<int>* ReadsHere;
        ClipboardSnapshot Load() override
        {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++*ReadsHere;
            if (*Locked)
                throw HistoryUnreadable("the file is in use");
            return ClipboardHistoryFile::Load();
        }
    };
    std::atomic<bool> locked = true;
    std::atomic<int> readsHere = 0;
    const auto lockedFile = [&] {
        auto file = std::make_unique<LockedFile>(fixture.File());
        // Both pointers have to be set before the file goes to a history, whose constructor may
        // call Load() at once.
        file->Locked = &locked;
        file->ReadsHere = &readsHere;
        return file;
    };
    const QByteArray intact = fixture.folder.Read("history.json");
    LogCapture log;
    ClipboardHistory history(lockedFile(), ClipboardPayloadStorage(fixture.folder.Path("Payloads")),
                             {[&] { return fixture.settings; }, {}, fixture.clock.Source()});
    // Opening reads on the constructing thread by default, so the count is taken afterwards and
    // later reads are measured against it.
    const int readAtOpening = readsHere;
    // Waits for the attempt to end, whether it succeeded or not; what came of it is checked
    // separately.
    const auto settle = [&](ClipboardHistory& which) { return WaitUntil([&] { return !which.IsLoading(); }); };
    fixture.Copy(history, "while locked");
    ASSERT_TRUE(settle(history));
    EXPECT_TRUE(history.LastSaveFailed());
    EXPECT_TRUE(log.Contains("clipboard: history save failed: "));
    EXPECT_EQ(fixture.folder.Read("history.json"), intact);
    EXPECT_FALSE(QFile::exists(fixture.File() + ".corrupt.1"));
    // Once it reads again, both the stored and the new entries are kept; content the file holds already is
    // not there twice.
    fixture.Copy(history, "fresh");
    // The attempt made for "fresh" must have failed before the lock is lifted. Otherwise it could
    // succeed, and "later" would not be the change that triggers the successful read.
    ASSERT_TRUE(settle(history));
    locked = false;
    fixture.Copy(history, "later");
    EXPECT_TRUE(history.IsLoading());
    ASSERT_TRUE(settle(history));
    EXPECT_EQ(readsHere, readAtOpening);
    EXPECT_FALSE(history.LastSaveFailed());
    // The stored "fresh" was captured first and keeps that time when merged with its second copy,
    // so it is listed last. One stored copy and one made while locked give the count of 2.
    EXPECT_EQ(Titles(history.Items()), (QStringList{"later", "while locked", "fresh"}));
    EXPECT_EQ(history.Items().back()->CopyCount, 2);

    // Clearing while the file is unreadable clears what it holds too, once it can be read.
    locked = true;
    ClipboardHistory reopened(lockedFile(), ClipboardPayloadStorage(fixture.folder.Path("Payloads")),
                              {[&] { return fixture.settings; }, {}, fixture.clock.Source()});
    // Nothing stored has been loaded yet, so the clearing has to be remembered and applied to the
    // three stored entries when they arrive, without touching what is captured after it.
    reopened.ClearHistory(true);
    fixture.Copy(reopened, "after clearing");
    ASSERT_TRUE(settle(reopened));
    locked = false;
    fixture.Copy(reopened, "readable again");
    ASSERT_TRUE(settle(reopened));
    EXPECT_EQ(Titles(reopened.Items()), (QStringList{"readable again", "after clearing"}));
}

// The order of steps matters: a capture, a clearing and two more captures all happen while the
// stored entries are still unread, and the merge has to honour that order.
TEST(ClipboardHistory, ReadsTheStoredHistoryInTheBackgroundKeepingWhatIsCapturedMeanwhile)
{
    HistoryFixture fixture;
    {
        auto history = fixture.Open();
        fixture.Copy(*history, "stored");
        fixture.Copy(*history, "copied again");
        // The front of Items() is the latest capture, here "copied again", which becomes the one
        // stored favourite.
        history->ToggleFavorite(*history->Items().front());
        fixture.Copy(*history, "cleared");
    }
    const QByteArray stored = fixture.folder.Read("history.json");
    // The file is read on another thread, held there until the test lets it go.
    auto file = std::make_unique<HeldFile>(fixture.File());
    // Taken before the file is moved into the history, after which the test can no longer reach
    // it.
    const auto released = file->Released;
    ClipboardHistory history(std::move(file), ClipboardPayloadStorage(fixture.folder.Path("Payloads")),
                             {[&] { return fixture.settings; }, {}, fixture.clock.Source()},
                             ClipboardHistory::Loading::InBackground);
    EXPECT_TRUE(history.IsLoading());
    int loaded = 0;
    // Connecting after construction misses nothing, since the read is still held back.
    QObject::connect(&history, &ClipboardHistory::Loaded, [&] { ++loaded; });
    fixture.Copy(history, "meanwhile");
    EXPECT_EQ(Titles(history.Items()), (QStringList{"meanwhile"}));
    history.ClearHistory(true);
    fixture.Copy(history, "after clearing");
    fixture.Copy(history, "copied again");
    RunPendingEvents();
    // Writing now would replace three stored entries with the few captured since, so the file must
    // still be byte for byte the same.
    EXPECT_EQ(fixture.folder.Read("history.json"), stored);

    *released = true;
    ASSERT_TRUE(WaitUntil([&] { return loaded == 1; }));
    EXPECT_FALSE(history.IsLoading());
    // The clearing took the stored ordinary entries too; the favourite stays and was copied once more.
    EXPECT_EQ(Titles(history.Items()), (QStringList{"after clearing", "copied again"}));
    // The favourite copied again last comes first, as a copy brings an entry to the front.
    EXPECT_EQ(Titles(history.DisplayOrdered(history.Items())), (QStringList{"copied again", "after clearing"}));
    EXPECT_EQ(history.Items().back()->CopyCount, 2);
    EXPECT_TRUE(history.Items().back()->IsFavorite);
    EXPECT_FALSE(history.LastSaveFailed());
    auto reopened = fixture.Open();
    // A fresh history on the same file shows that the merged list was saved and does not merely
    // exist in memory.
    EXPECT_EQ(Titles(reopened->Items()), Titles(history.Items()));
}

// Covers the end of the program, when the event loop may no longer run to deliver the result of a
// read.
TEST(ClipboardHistory, FinishesABackgroundReadAtTheEndAndSavesWhatCameMeanwhile)
{
    HistoryFixture fixture;
    {
        auto history = fixture.Open();
        fixture.Copy(*history, "stored");
    }
    // A function and not a value, so the twenty seconds start at the call. The read normally ends
    // far sooner; the limit keeps a stuck one from hanging the test.
    const auto soon = [] { return std::chrono::steady_clock::now() + 20s; };
    ClipboardHistory history(std::make_unique<ClipboardHistoryFile>(fixture.File()),
                             ClipboardPayloadStorage(fixture.folder.Path("Payloads")),
                             {[&] { return fixture.settings; }, {}, fixture.clock.Source()},
                             ClipboardHistory::Loading::InBackground);
    fixture.Copy(history, "meanwhile");
    // No turn of the event loop: the read's result is taken in while waiting.
    EXPECT_TRUE(history.FinishLoading(soon()));
    EXPECT_FALSE(history.IsLoading());
    EXPECT_EQ(Titles(fixture.Open()->Items()), (QStringList{"meanwhile", "stored"}));
    // Lets anything still queued by the read run; two entries afterwards show that the result was
    // not merged a second time.
    RunPendingEvents();
    EXPECT_EQ(history.Items().size(), 2u);
}

// The opposite outcome: the deadline passes first, and the stored file must not be replaced by the
// incomplete list in memory.
TEST(ClipboardHistory, GivesUpWaitingForASlowReadAtTheEndAndLeavesTheStoredHistoryAsItIs)
{
    HistoryFixture fixture;
    {
        auto history = fixture.Open();
        fixture.Copy(*history, "stored");
    }
    const QByteArray stored = fixture.folder.Read("history.json");
    auto file = std::make_unique<HeldFile>(fixture.File());
    const auto released = file->Released;
    LogCapture log;
    ClipboardHistory history(std::move(file), ClipboardPayloadStorage(fixture.folder.Path("Payloads")),
                             {[&] { return fixture.settings; }, {}, fixture.clock.Source()},
                             ClipboardHistory::Loading::InBackground);
    fixture.Copy(history, "meanwhile");
    history.ClearHistory(false);
    // The read is still held, so the wait can end in no other way than by its deadline.
    EXPECT_FALSE(history.FinishLoading(std::chrono::steady_clock::now() + 200ms));
    EXPECT_TRUE(log.Contains("clipboard: the stored history is still being read"));
    EXPECT_EQ(fixture.folder.Read("history.json"), stored);
    // Should the read still come in while the program ends, it is taken in whole.
    *released = true;
    ASSERT_TRUE(WaitUntil([&] { return !history.IsLoading(); }));
    // The full clearing came after "meanwhile" and before the read ended, so it takes both that
    // entry and the stored one.
    EXPECT_TRUE(history.Items().empty());
    EXPECT_TRUE(fixture.Open()->Items().empty());
}

// Checks the panel's filters, the search that can run on another thread against the plain one, and
// the widget's list.
TEST(ClipboardQuery, FiltersSearchesAndListsForTheWidget)
{
    HistoryFixture fixture;
    auto history = fixture.Open();
    const auto link = fixture.Copy(*history, "https://example.org");
    link->SourceApplication = "firefox";
    fixture.Copy(*history, "#ff0000");
    const auto text = fixture.Copy(*history, "plain words");
    text->IsFavorite = true;

    const auto panel = [&](ClipboardFilter filter, const QString& query) {
        return Titles(ClipboardQuery::PanelItems(*history, filter, std::nullopt, query));
    };
    EXPECT_EQ(panel(ClipboardFilter::All, ""), (QStringList{"plain words", "#FF0000", "https://example.org"}));
    EXPECT_EQ(panel(ClipboardFilter::Link, ""), QStringList{"https://example.org"});
    EXPECT_EQ(panel(ClipboardFilter::Favorites, ""), QStringList{"plain words"});
    // The search ignores case and also looks at the source application, since neither the link's
    // title nor its text contains the word.
    EXPECT_EQ(panel(ClipboardFilter::All, "FIREFOX"), QStringList{"https://example.org"});
    const Guid category = history->CreateCategory("c", "")->Id;
    EXPECT_TRUE(ClipboardQuery::PanelItems(*history, ClipboardFilter::All, category, "").empty());

    // A history with a copied text of megabytes is searched apart from the UI thread, and finds the same.
    const auto all = ClipboardQuery::PanelItems(*history, ClipboardFilter::All, std::nullopt, "");
    EXPECT_FALSE(ClipboardQuery::IsLargeSearch(all));
    // The needle sits after two million characters, so a search that looked at just the beginning
    // of a text would not find it.
    fixture.Copy(*history, QString(2'000'000, 'x') + "needle");
    const auto large = ClipboardQuery::PanelItems(*history, ClipboardFilter::All, std::nullopt, "");
    EXPECT_TRUE(ClipboardQuery::IsLargeSearch(large));
    // Extracted up front, so that the search works on these texts and does not touch the entries
    // while it runs.
    std::vector<ClipboardQuery::SearchText> texts;
    for (const auto& item : large)
        texts.push_back(ClipboardQuery::SearchTextOf(*item));
    for (const QString query : {"NEEDLE", "firefox", "o", "absent"}) {
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < large.size(); ++i) {
            if (ClipboardQuery::Matches(*large[i], query))
                expected.push_back(i);
        }
        EXPECT_EQ(ClipboardQuery::MatchingPositions(texts, query), expected) << query.toStdString();
    }
    // The big text is the newest entry and so stands first, which makes its position 0.
    EXPECT_EQ(ClipboardQuery::MatchingPositions(texts, "needle"), std::vector<std::size_t>{0});
    std::stop_source stopped;
    stopped.request_stop();
    // "o" does occur in these texts, so the empty result comes from the stop request and not from
    // a lack of matches.
    EXPECT_TRUE(ClipboardQuery::MatchingPositions(texts, "o", stopped.get_token()).empty());
    history->Delete(*large[0]);

    ClipboardWidgetSettings widget;
    widget.MaximumItems = 1;
    // The unknown id is skipped, and the other two appear in the order of the pins, although the
    // text is newer than the link. Both are listed despite a maximum of 1, which does not limit
    // pins.
    widget.PinnedItemIDs = {NewGuid(), link->Id, text->Id};
    EXPECT_EQ(Titles(ClipboardQuery::WidgetItems(*history, widget)),
              (QStringList{"https://example.org", "plain words"}));
    // Without pins the list falls back to the first entries in display order, and there the
    // maximum applies.
    widget.PinnedItemIDs.clear();
    widget.MaximumItems = 2;
    EXPECT_EQ(Titles(ClipboardQuery::WidgetItems(*history, widget)), (QStringList{"plain words", "#FF0000"}));
}
