// The clipboard history as a user meets it: copies made in another program show up on the shelf, are copied
// back, searched and filtered, survive a restart, and what must not be kept never reaches the history file.

#include "support/Journey.h"
#include "support/SeededData.h"

#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <csignal>

using namespace VorleQuib;

namespace {

/// The user's data folder with "settings.json" holding `settings` (JSON members of the root).
class SeededData {
public:
    explicit SeededData(const QString& settings = {})
    {
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
        QFile file(Folder() + "/settings.json");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("{" + settings + "}").toUtf8());
    }
    QString Home() const { return home_.path(); }
    QString Folder() const { return Testing::DataFolder(home_); }
    QString History() const { return Folder() + "/Clipboard/history.json"; }

private:
    QTemporaryDir home_;
};

/// A path of this desktop as the stage names it: under Wine on the drive that maps the whole file system.
QString StagePath(const QString& path)
{
    return Journey::UnderWine() ? "Z:" + QDir::toNativeSeparators(path) : path;
}

/// A path that the stage named, as this desktop names it.
QString LocalPath(const QString& path)
{
    if (path.startsWith("Z:", Qt::CaseInsensitive))
        return QDir::fromNativeSeparators(path.mid(2));
    if (Journey::UnderWine() && path.startsWith("C:", Qt::CaseInsensitive))
        return qEnvironmentVariable("WINEPREFIX") + "/drive_c" + QDir::fromNativeSeparators(path.mid(2));
    return path;
}

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// The entries of the history file, in the order they were first captured.
std::vector<Json> Entries(const SeededData& data)
{
    QFile file(data.History());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto json = Json::TryParse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!json || !json->Find("items"))
        return {};
    return json->Find("items")->Items();
}

/// Another program on the desktop that copies and pastes on request.
class Stage {
public:
    explicit Stage(const QString& program = Journey::TestProgram("ClipboardStage"))
    {
        // The Windows build's stage runs in the same Wine as the program, which sees it as the clipboard's
        // owner.
        if (Journey::UnderWine())
            process_.start("wine", {program});
        else
            process_.start(program, {});
        if (!process_.waitForStarted(10000))
            throw std::runtime_error("the clipboard stage did not start");
    }
    ~Stage()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    /// For a stage that stopped answering.
    void Kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    QString Ask(const QString& command)
    {
        process_.write((command + "\n").toUtf8());
        process_.waitForBytesWritten(5000);
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i)
            process_.waitForReadyRead(100);
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

private:
    QProcess process_;
};

QString ClipboardChord(const Journey& journey)
{
    return journey.WorkspaceChord("Clipboard");
}

std::unique_ptr<Journey> Start(const SeededData& data, const QStringList& arguments = {})
{
    auto journey = std::make_unique<Journey>(JourneyOptions{.Arguments = arguments, .DataHome = data.Home()});
    if (!journey->WaitForLog("hotkeys: registered") || !journey->WaitForLog("island loaded "))
        throw std::runtime_error("the program did not come up: " + LogOf(*journey));
    return journey;
}

/// Copies in the stage and waits until the history holds `count` entries.
void CopyAndWait(Journey& journey, const SeededData& data, Stage& stage, const QString& command, int count)
{
    ASSERT_EQ(stage.Ask(command), "copied");
    ASSERT_TRUE(journey.WaitFor([&] { return int(Entries(data).size()) == count; }))
        << command.toStdString() << " never reached the history: " << LogOf(journey);
}

/// Waits until no element of that name is on the screen (a hidden window keeps its elements).
bool WaitUntilHidden(Journey& journey, const QString& name, Seconds patience = 20s)
{
    return journey.WaitFor(
        [&] {
            const auto elements = journey.Elements();
            return std::none_of(elements.begin(), elements.end(), [&](const AccessibleElement& element) {
                return element.Name == name && !element.Bounds.isEmpty();
            });
        },
        patience);
}

/// Clicks the stage's window; under Wine this is also how keys reach Wine.
void ClickStage(Journey& journey, Stage& stage)
{
    const QStringList front = stage.Ask("front").split(' ');
    if (front.size() == 4)
        journey.Click(QPoint(front[2].toInt(), front[3].toInt()));
}

/// Presses the clipboard's shortcut until `card` shows, as a user presses again when a key was lost. Wine sees
/// only keys typed into its own windows, so there the stage's window takes them.
void OpenHistory(Journey& journey, const QString& card, Stage& stage)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (Journey::UnderWine())
            ClickStage(journey, stage);
        journey.Keys(ClipboardChord(journey));
        if (journey.Find(card, 8s))
            return;
    }
    journey.Screenshot("no-history");
    throw std::runtime_error("the history did not open: " + LogOf(journey));
}

/// Taps the element with the right or left button and waits until a pop-up shows around it: menus and flyouts
/// are windows outside the element tree, seen by the change they make on the screen.
void OpenPopup(Journey& journey, const QString& name, bool right)
{
    const QPoint at = journey.Get(name).Centre();
    const QImage before = journey.Screenshot("before-popup");
    const auto changed = [&] {
        const QImage now = journey.Screenshot("popup");
        int count = 0;
        for (int y = std::max(0, at.y() - 300); y < std::min(now.height(), at.y() + 300); y += 3)
            for (int x = std::max(0, at.x() - 300); x < std::min(now.width(), at.x() + 300); x += 3)
                count += now.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
        return count > 500;
    };
    if (right)
        journey.RightClick(name);
    else
        journey.Click(name);
    if (!journey.WaitFor(changed, 10s))
        throw std::runtime_error(("no pop-up opened from " + name).toStdString() + ": " + LogOf(journey));
}

/// Opens the element's menu and picks its `index`-th item (from 1) with the keyboard, then presses `then`.
void PickFromMenu(Journey& journey, const QString& card, int index, const QString& then = {})
{
    OpenPopup(journey, card, card != "More");
    QStringList keys;
    for (int i = 0; i < index; ++i)
        keys << "Down";
    journey.Keys(keys.join(' '));
    journey.Screenshot("menu-chosen");
    journey.Keys("Return");
    if (!then.isEmpty())
        journey.Keys(then);
    journey.Screenshot("menu-done");
}

QString Text(const Json& entry, const char* member)
{
    const Json* value = entry.Find(member);
    return value && value->AsString() ? QString::fromStdString(std::string(*value->AsString())) : QString();
}

/// The entry of that title in the history file, or null.
Json EntryTitled(const SeededData& data, const QString& title)
{
    for (const Json& entry : Entries(data))
        if (Text(entry, "title") == title)
            return entry;
    return Json();
}

QString CardName(const QString& type, const QString& title)
{
    return type + ", " + title + ", ClipboardStage";
}

/// Copies one text from the stage, moves the pointer off the overlay and opens the history on its card, which
/// it names.
QString OpenOnOneText(Journey& journey, const SeededData& data, Stage& stage, const QString& text)
{
    CopyAndWait(journey, data, stage, "text " + text, 1);
    journey.MoveTo({960, 500});
    const QString card = CardName("Text", text);
    OpenHistory(journey, card, stage);
    return card;
}

} // namespace

TEST(Clipboard, ShowsFiveKindsOfCopiesOnTheShelfAndCopiesOneBack)
{
    SeededData data;
    QTemporaryDir files;
    QFile(files.filePath("report.txt")).open(QIODevice::WriteOnly);
    QFile(files.filePath("notes.md")).open(QIODevice::WriteOnly);
    auto journey = Start(data);
    Stage stage;
    CopyAndWait(*journey, data, stage, "text hello clipboard", 1);
    CopyAndWait(*journey, data, stage, "text https://example.org/page", 2);
    CopyAndWait(*journey, data, stage, "text ff5a6a", 3);
    CopyAndWait(*journey, data, stage, "image 64 48", 4);
    CopyAndWait(
        *journey, data, stage,
        "files " + StagePath(files.filePath("report.txt")) + "|" + StagePath(files.filePath("notes.md")), 5);
    EXPECT_EQ(QString::fromStdString(std::string(Entries(data)[1].Find("contentType")->AsString().value())),
              "link");

    journey->MoveTo({960, 500});
    const QString text = CardName("Text", "hello clipboard");
    OpenHistory(*journey, text, stage);
    for (const QString& name : {CardName("Link", "https://example.org/page"), CardName("Colour", "#FF5A6A"),
                                CardName("Image", "Image"), CardName("File", "2 files")})
        EXPECT_TRUE(journey->Find(name, 5s)) << name.toStdString();
    journey->Screenshot("shelf");
    // Newest first, left to right.
    const QStringList order{CardName("File", "2 files"), CardName("Image", "Image"),
                            CardName("Colour", "#FF5A6A"), CardName("Link", "https://example.org/page"), text};
    for (int i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(journey->Get(order[i]).Bounds.x(), journey->Get(order[i + 1]).Bounds.x())
            << order[i].toStdString() << " is not left of " << order[i + 1].toStdString();

    journey->Click(text);
    const bool gone = WaitUntilHidden(*journey, text);
    journey->Screenshot("after-copy");
    EXPECT_TRUE(gone) << "the shelf stayed after the copy: " << LogOf(*journey);
    QString pasted;
    EXPECT_TRUE(
        journey->WaitFor([&] { return (pasted = stage.Ask("paste")) == "pasted text hello clipboard"; }, 10s))
        << pasted.toStdString() << "\n"
        << LogOf(*journey);
    ASSERT_TRUE(journey->WaitFor([&] { return Entries(data).front().Find("copyCount")->AsInteger() == 2; }));
    EXPECT_EQ(Entries(data).size(), 5u);

    // The stored picture goes back too (it is read on the pool first).
    OpenHistory(*journey, CardName("Image", "Image"), stage);
    journey->Click(CardName("Image", "Image"));
    EXPECT_TRUE(WaitUntilHidden(*journey, CardName("Image", "Image")));
    EXPECT_TRUE(journey->WaitFor([&] { return (pasted = stage.Ask("paste")) == "pasted image 64 48"; }, 10s))
        << pasted.toStdString() << "\n"
        << LogOf(*journey);
    EXPECT_EQ(Entries(data).size(), 5u);
}

TEST(Clipboard, SearchesFiltersAndClosesOnEscape)
{
    SeededData data;
    auto journey = Start(data);
    Stage stage;
    CopyAndWait(*journey, data, stage, "text green apple", 1);
    CopyAndWait(*journey, data, stage, "text red cherry", 2);
    CopyAndWait(*journey, data, stage, "text https://example.org/apple", 3);
    journey->MoveTo({960, 500});
    OpenHistory(*journey, CardName("Text", "red cherry"), stage);
    journey->Click("Search");
    journey->Type("apple");
    EXPECT_TRUE(WaitUntilHidden(*journey, CardName("Text", "red cherry")));
    EXPECT_TRUE(journey->Find(CardName("Text", "green apple"), 5s));
    journey->Click("Links");
    EXPECT_TRUE(WaitUntilHidden(*journey, CardName("Text", "green apple")));
    EXPECT_TRUE(journey->Find(CardName("Link", "https://example.org/apple"), 5s));
    journey->Screenshot("filtered");
    journey->Keys("Escape");
    EXPECT_TRUE(WaitUntilHidden(*journey, CardName("Link", "https://example.org/apple")))
        << "Escape left the shelf";
    // Quitting takes the shelf's window down while the shelf still watches it.
    if (!Journey::UnderWine()) {
        ASSERT_EQ(::kill(pid_t(journey->ProcessId()), SIGTERM), 0);
        EXPECT_EQ(journey->WaitForExit(), 0) << journey->Log().join('\n').toStdString();
    }
}

// The shelf goes when another window becomes active, one of this program's as much as another program's.
TEST(Clipboard, ClosesTheShelfWhenTheSettingsWindowOpens)
{
    SeededData data;
    auto journey = Start(data);
    Stage stage;
    const QString card = OpenOnOneText(*journey, data, stage, "quarterly figures");
    journey->ChooseSettingsFromTrayMenu();
    ASSERT_TRUE(journey->Find("Search settings", 30s)) << LogOf(*journey);
    const bool gone = WaitUntilHidden(*journey, card);
    journey->Screenshot("settings-over-shelf");
    EXPECT_TRUE(gone) << "the shelf stayed under the settings window: " << LogOf(*journey);
}

TEST(Clipboard, PastesTheStoredCopyOfAFileWhoseOriginalIsGone)
{
    SeededData data;
    QTemporaryDir files;
    const QString original = files.filePath("plan.txt");
    {
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the plan");
    }
    {
        auto journey = Start(data);
        Stage stage;
        CopyAndWait(*journey, data, stage, "files " + StagePath(original), 1);
    }
    QFile::remove(original);
    auto journey = Start(data);
    Stage stage;
    journey->MoveTo({960, 500});
    const QString card = CardName("File", "plan.txt");
    OpenHistory(*journey, card, stage);
    journey->Click(card);
    const QString pasted = stage.Ask("paste");
    ASSERT_TRUE(pasted.startsWith("pasted files ")) << pasted.toStdString();
    const QString stored = LocalPath(pasted.mid(13));
    EXPECT_TRUE(stored.startsWith(data.Folder() + "/Clipboard/Payloads/")) << stored.toStdString();
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the plan");
}

TEST(Clipboard, KeepsNothingFromIgnoredProgramsConcealedCopiesOrWhilePaused)
{
    {
        SeededData data(R"("clipboardSettings": {"excludedBundleIDs": ["ClipboardStage.exe"]})");
        auto journey = Start(data);
        Stage stage;
        ASSERT_EQ(stage.Ask("text from an ignored program"), "copied");
        // The program has looked at that copy (and passed it over) before anything else is copied.
        // (A Windows program is not asked what its copy offers, so under Wine this check is weaker.)
        if (!Journey::UnderWine()) {
            ASSERT_TRUE(journey->WaitFor([&] { return stage.Ask("served") != "served 0"; })) << LogOf(*journey);
        }
        // The same program under another name is not ignored: once its copy is kept, the first was passed over.
        // Under Wine the copy lies beside the original, where the libraries it needs are.
        QTemporaryDir folder;
        const QString other =
            Journey::UnderWine()
                ? QFileInfo(Journey::TestProgram("ClipboardStage")).dir().filePath("OtherStage.exe")
                : folder.filePath("OtherStage");
        QFile::remove(other);
        ASSERT_TRUE(QFile::copy(Journey::TestProgram("ClipboardStage"), other));
        const auto removeCopy = qScopeGuard([&] { QFile::remove(other); });
        Stage otherStage(other);
        ASSERT_EQ(otherStage.Ask("text from another program"), "copied");
        ASSERT_TRUE(journey->WaitFor([&] { return !Entries(data).empty(); })) << LogOf(*journey);
        EXPECT_EQ(Entries(data).size(), 1u);
        QFile file(data.History());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("ignored program"));
    }
    SeededData data;
    auto journey = Start(data);
    Stage stage;
    CopyAndWait(*journey, data, stage, "text visible", 1);
    ASSERT_EQ(stage.Ask("concealed hunter2"), "copied");
    // The program has looked at the concealed copy before the next one replaces it.
    if (!Journey::UnderWine()) {
        ASSERT_TRUE(journey->WaitFor([&] { return stage.Ask("served") != "served 0"; })) << LogOf(*journey);
    }
    CopyAndWait(*journey, data, stage, "text after the secret", 2);
    {
        QFile file(data.History());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("hunter2"));
    }
    journey->MoveTo({960, 500});
    OpenHistory(*journey, CardName("Text", "after the secret"), stage);
    journey->Click("Pause recording");
    ASSERT_TRUE(journey->Find("Resume recording")) << LogOf(*journey);
    ASSERT_EQ(stage.Ask("text while paused"), "copied");
    journey->Click("Resume recording");
    CopyAndWait(*journey, data, stage, "text resumed", 3);
    QFile file(data.History());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("hunter2"));
    EXPECT_FALSE(stored.contains("while paused"));
}

TEST(Clipboard, SwitchesToTheOverlayWhileRunningAndStaysOpenWhileTheSearchHasFocus)
{
    SeededData data;
    // The settings window is open from the start, on the clipboard's page.
    auto journey = Start(data, {"--settings:Clipboard"});
    Stage stage;
    CopyAndWait(*journey, data, stage, "text in the overlay", 1);
    journey->MoveTo({960, 300});
    const QString card = CardName("Text", "in the overlay");
    // At first the history opens on the shelf at the bottom of the screen.
    OpenHistory(*journey, card, stage);
    EXPECT_GT(journey->Get(card).Bounds.top(), 540);
    journey->Screenshot("on-the-shelf");
    if (Journey::UnderWine())
        ClickStage(*journey, stage);
    else
        journey->Keys("Escape");
    ASSERT_TRUE(WaitUntilHidden(*journey, card));

    // The user switches the location in the settings while the program runs.
    journey->Click("In the panel");
    ASSERT_TRUE(journey->WaitFor([&] {
        const auto bytes = Files::Read(data.Folder() + "/settings.json");
        return bytes &&
               QRegularExpression(R"("location"\s*:\s*"vorle")").match(QString::fromUtf8(*bytes)).hasMatch();
    })) << LogOf(*journey);
    journey->Screenshot("switched");
    journey->MoveTo({960, 300});
    OpenHistory(*journey, card, stage);
    EXPECT_LT(journey->Get(card).Bounds.top(), 540) << "the history did not open in the overlay";
    journey->Click("Search");
    journey->MoveTo({960, 1400});
    EXPECT_FALSE(WaitUntilHidden(*journey, card, 3s))
        << "the workspace closed while the search box had the focus";
    journey->Screenshot("overlay");
}

TEST(Clipboard, SavesAnEditedEntryToDownloads)
{
    SeededData data;
    auto journey = Start(data);
    Stage stage;
    const QString card = OpenOnOneText(*journey, data, stage, "first draft");
    // A text's menu: Copy, Edit, Rename, Category, Favourite, Blur, Save to Downloads, Delete.
    PickFromMenu(*journey, card, 2);
    // The editor is a pop-up outside the element list: its title box has the keyboard, the content box is the
    // next stop, and its Save button is the one in the accent blue.
    std::optional<QPoint> save;
    const auto editorShown = [&] {
        const QImage picture = journey->Screenshot("editor");
        QRect blue;
        for (int y = 40; y < picture.height() - 40; y += 2)
            for (int x = 0; x < picture.width(); x += 2) {
                const QColor colour = picture.pixelColor(x, y);
                if (colour.blue() > 200 && colour.red() < 40 && colour.green() > 95 && colour.green() < 150)
                    blue = blue.united(QRect(x, y, 1, 1));
            }
        if (!blue.isEmpty() && blue.width() < 200)
            save = blue.center();
        return save.has_value();
    };
    ASSERT_TRUE(journey->WaitFor(editorShown)) << LogOf(*journey);
    // A copy made elsewhere meanwhile rebuilds every card; the editor stays open and still saves.
    CopyAndWait(*journey, data, stage, "text copied meanwhile", 2);
    journey->Keys("Tab ctrl+a");
    journey->Type("the edited text");
    journey->Screenshot("edited");
    journey->Click(*save);
    ASSERT_TRUE(journey->WaitFor([&] {
        const auto entries = Entries(data);
        return !entries.empty() && entries.front().Find("textContent")->AsString() == "the edited text";
    })) << LogOf(*journey);
    OpenHistory(*journey, card, stage);
    PickFromMenu(*journey, card, 7);
    const QString downloads = Journey::UnderWine() ? qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" +
                                                         qEnvironmentVariable("USER") + "/Downloads"
                                                   : QDir::homePath() + "/Downloads";
    const QString saved = downloads + "/first draft.txt";
    ASSERT_TRUE(journey->WaitFor([&] { return QFile::exists(saved); })) << LogOf(*journey);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the edited text");
}

TEST(Clipboard, KeepsTheFiledTheFavouriteAndThePinnedEntryWhenTheHistoryIsCleared)
{
    SeededData data(R"("quibSettings": {"enabledWidgets": ["clipboard"]})");
    auto journey = Start(data);
    Stage stage;
    int count = 0;
    for (const char* word : {"alpha", "bravo", "charlie", "delta"})
        CopyAndWait(*journey, data, stage, QStringLiteral("text %1").arg(word), ++count);

    journey->MoveTo({960, 500});
    OpenHistory(*journey, CardName("Text", "delta"), stage);
    // The new category's name box has the keyboard; Enter creates it, and the strip then shows only it.
    OpenPopup(*journey, "New category", false);
    journey->Type("Work");
    journey->Keys("Return");
    ASSERT_TRUE(journey->Find("Work")) << LogOf(*journey);
    journey->Screenshot("category-made");
    journey->Click("Clipboard");
    ASSERT_TRUE(journey->Find(CardName("Text", "alpha"))) << LogOf(*journey);
    // A text's menu: Copy, Edit, Rename, Category (No category, Work), Favourite, ...
    PickFromMenu(*journey, CardName("Text", "alpha"), 4, "Down Return");
    ASSERT_TRUE(journey->WaitFor([&] { return EntryTitled(data, "alpha").Find("categoryID") != nullptr; }))
        << LogOf(*journey);
    PickFromMenu(*journey, CardName("Text", "bravo"), 5);
    ASSERT_TRUE(journey->WaitFor([&] {
        const Json entry = EntryTitled(data, "bravo");
        const Json* favourite = entry.Find("isFavorite");
        return favourite && favourite->AsBool() == true;
    })) << LogOf(*journey);
    journey->Keys("Escape");
    ASSERT_TRUE(WaitUntilHidden(*journey, CardName("Text", "alpha")));

    // In the widget of the panel, a row's buttons show while the pointer is on it.
    const QPoint top(journey->Screenshot("closed").width() / 2, 4);
    for (int attempt = 0; attempt < 3 && !journey->Find("charlie", attempt == 0 ? 0s : 8s); ++attempt) {
        journey->MoveTo(top + QPoint(-40, 300));
        journey->MoveTo(top + QPoint(-2, 0));
        journey->Click(top);
    }
    const QPoint row = journey->Get("charlie").Centre();
    journey->MoveTo(row);
    std::optional<QPoint> pin;
    ASSERT_TRUE(journey->WaitFor([&] {
        for (const AccessibleElement& element : journey->Elements())
            if (element.Name == "Pin to top" && !element.Bounds.isEmpty() &&
                std::abs(element.Bounds.center().y() - row.y()) < 20)
                pin = element.Centre();
        return pin.has_value();
    })) << LogOf(*journey);
    journey->Screenshot("widget-hovered");
    journey->Click(*pin);
    const QString charlie = Text(EntryTitled(data, "charlie"), "id");
    ASSERT_TRUE(journey->WaitFor([&] {
        QFile settings(data.Folder() + "/settings.json");
        return settings.open(QIODevice::ReadOnly) &&
               settings.readAll().toUpper().contains(charlie.toUtf8().toUpper());
    })) << LogOf(*journey);
    journey->Screenshot("widget-pinned");
    journey->Keys("Escape");

    // The shelf's menu: New category, Settings, Clear history, Clear everything.
    OpenHistory(*journey, CardName("Text", "delta"), stage);
    PickFromMenu(*journey, "More", 3);
    ASSERT_TRUE(journey->WaitFor([&] { return Entries(data).size() == 3u; })) << LogOf(*journey);
    QStringList titles;
    for (const Json& entry : Entries(data))
        titles << Text(entry, "title");
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"alpha", "bravo", "charlie"}));
    journey->Screenshot("cleared");
}

TEST(Clipboard, StaysResponsiveWhileAnOwnerHangsAndAfterAHundredMegabyteCopy)
{
    SeededData data;
    auto journey = Start(data);
    Stage stage;
    CopyAndWait(*journey, data, stage, "text before", 1);
    {
        Stage hung;
        ASSERT_EQ(hung.Ask("hang 40"), "copied");
        // While the owner does not answer, the shelf opens and the next copy elsewhere is kept.
        journey->MoveTo({960, 500});
        OpenHistory(*journey, CardName("Text", "before"), stage);
        journey->Screenshot("while-hung");
        // A click elsewhere closes the shelf as well as Escape does; under Wine keys do not reach the shelf.
        if (Journey::UnderWine())
            ClickStage(*journey, stage);
        else
            journey->Keys("Escape");
        ASSERT_TRUE(WaitUntilHidden(*journey, CardName("Text", "before")));
        // On Windows a reader that asked the owner for its data holds the clipboard open until the owner
        // answers, and no program can copy meanwhile: there the next copy comes once the owner has gone.
        if (Journey::UnderWine())
            hung.Kill();
        CopyAndWait(*journey, data, stage, "text after the hang", 2);
        EXPECT_TRUE(Entries(data).back().Find("title")->AsString() == "after the hang");
        hung.Kill();
    }
    ASSERT_EQ(stage.Ask("large 100"), "copied");
    ASSERT_TRUE(journey->WaitFor([&] { return Entries(data).size() == 3u; }, 120s)) << LogOf(*journey);
    EXPECT_GT(QFileInfo(data.History()).size(), 100'000'000);
    // The large entry is there and searching still narrows the strip at once.
    OpenHistory(*journey, CardName("Text", "after the hang"), stage);
    journey->Click("Search");
    journey->Type("before");
    EXPECT_TRUE(WaitUntilHidden(*journey, CardName("Text", "after the hang"), 10s)) << LogOf(*journey);
    EXPECT_TRUE(journey->Find(CardName("Text", "before"), 5s));
    journey->Screenshot("searched-after-large");
}

TEST(Clipboard, KeepsATextCopiedRightAfterARestartWithAHundredMegabyteHistory)
{
    SeededData data;
    {
        // A history as a 100 MB copy leaves it: one text entry of 100 million letters.
        QDir().mkpath(data.Folder() + "/Clipboard");
        QFile file(data.History());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"version":1,"items":[{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","contentType":"text",)"
                   R"("title":"large","textContent":")");
        const QByteArray block(1'000'000, 'a');
        for (int i = 0; i < 100; ++i)
            file.write(block);
        file.write(R"(","contentHash":"large","capturedAt":"2026-03-02T12:00:00+00:00",)"
                   R"("lastCopiedAt":"2026-03-02T12:00:00+00:00","byteCount":100000000}],"categories":[]})");
    }
    auto journey = Start(data);
    // A stage of its own: one that already owned the clipboard before the start has its next copy go
    // unannounced by the X server until another program copies (seen with small histories as well).
    Stage stage;
    ASSERT_EQ(stage.Ask("text right after the start"), "copied");
    ASSERT_TRUE(journey->WaitFor([&] { return Entries(data).size() == 2u; }, 120s)) << LogOf(*journey);
    EXPECT_EQ(Text(Entries(data).back(), "title"), "right after the start");
    EXPECT_EQ(Text(Entries(data).front(), "title"), "large");
}
