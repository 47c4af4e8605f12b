// What a user sees of the whole program, photographed at display scales 1 and 1.5 so that a person can look
// over every view: the closed pill, the panel with the widgets' default row, every workspace that registered a
// shortcut (with a day's clipboard history, a shell that ran a command and, on Linux, music playing), every
// widget in each of its styles, every page of the settings window from top to bottom, the first-run tour, the
// to-dos window, the trim editor on a downloaded clip, the tray holding one file and converting it, and
// the pill's activities with their cards: music, a timer counting down and ringing, a pomodoro handing over to
// its break, downloads one and two at a time, a screenshot, messages arriving, an agent at work and asking,
// and (on Linux) a headset connecting and a battery running low and charging. The pictures land in
// build/PRESET/screenshots/Scales/Looks.TEST/ (tools/looks runs this on both systems and says where). While it
// goes, no element may be named with a bare catalogue key, which is what a text missing from the catalogue
// shows.
// By hand: tools/looks

#include "ActivityJourney.h"
#include "AgentRelay.h"
#include "DownloadedClip.h"
#include "TrayDesk.h"
#include "UpdateCard.h"
#include "support/BlueZStandIn.h"
#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/MprisStandIn.h"
#include "support/PanelJourney.h"
#include "support/ProgramCopy.h"
#include "support/SeededData.h"
#include "support/UPowerDouble.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <set>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

const QString WindowTitle = "VorleQuib Settings";

/// The settings sections as "--settings:" names them, in the sidebar's order of values.
const QStringList Sections{
    "General",  "Appearance", "Displays",          "Behavior", "Permissions",    "Quib",     "Music",
    "Tray",     "Clipboard",  "Calendar",          "Agents",   "LiveActivities", "WhatsApp", "Downloads",
    "Terminal", "DropArea",   "KeyboardShortcuts", "About"};

/// Every English text of the catalogue that the program ships, by key; the first file that has a key wins, as
/// in the program.
QHash<QString, QString> Catalogue()
{
    const QDir folder(QFileInfo(Journey::AppProgram()).path() + "/Strings");
    QStringList files = folder.entryList({"*.json"}, QDir::Files, QDir::Name);
    if (files.removeOne("Localizable.json"))
        files.prepend("Localizable.json");
    QHash<QString, QString> texts;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject strings = QJsonDocument::fromJson(file.readAll()).object()["strings"].toObject();
        for (auto entry = strings.begin(); entry != strings.end(); ++entry)
            if (!texts.contains(entry.key()))
                texts.insert(entry.key(),
                             entry.value().toObject()["localizations"].toObject()["en"].toString());
    }
    return texts;
}

/// The names on the screen that are a catalogue key rather than its text: a key with no text shows itself.
QStringList BareKeys(Journey& journey, const QHash<QString, QString>& catalogue)
{
    // Keys are words run together, each capitalised; a name of the program or of a brand has at most two.
    static const QRegularExpression keyLike(QStringLiteral("^(?:[A-Z][a-z0-9]+){3,}$"));
    QStringList bare;
    for (const AccessibleElement& element : journey.Elements()) {
        if (!keyLike.match(element.Name).hasMatch() || bare.contains(element.Name))
            continue;
        const auto text = catalogue.constFind(element.Name);
        if (text == catalogue.constEnd() || *text != element.Name)
            bare << element.Name;
    }
    return bare;
}

/// The workspaces that registered a shortcut, in the order of the log's line.
QStringList Workspaces(const Journey& journey)
{
    static const QRegularExpression entry(QStringLiteral("(?:registered |, )(\\w+)="));
    QStringList names;
    for (const QString& line : journey.Log().filter("hotkeys: registered")) {
        const QString registered = line.section(u';', 0, 0);
        for (const QRegularExpressionMatch& match : entry.globalMatch(registered))
            names << match.captured(1);
        break;
    }
    return names;
}

/// A picture's name with the scale: "panel@1.5".
QString AtScale(const QString& name, double scale)
{
    return name + "@" + QString::number(scale);
}

/// Lets a view settle (its opening motion and the first frames of what it loads) before its picture.
void Settle(Journey& journey, Seconds time = 1s)
{
    journey.WaitFor([] { return false; }, time);
}

/// An instant `minutes` before now as the stores write it.
QString MinutesAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString("yyyy-MM-ddTHH:mm:ss") + "+00:00";
}

/// A clipboard history as a morning's work leaves it: a sentence, a link, a colour, a piece of code, a sign and
/// one file copied in the file manager, newest last.
void WriteClipboardHistory(const QString& dataFolder)
{
    // The entry refers to the file where it lies, as the history keeps a large one.
    const QString document = dataFolder + "/Documents/Meeting notes.txt";
    QDir().mkpath(QFileInfo(document).path());
    QFile notes(document);
    EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Budget for the second quarter\n- travel: Lisbon in May\n- the new laptops\n");
    notes.close();
    const QString paths = QString::fromUtf8(
        QJsonDocument(QJsonArray{Journey::ProgramPath(document)}).toJson(QJsonDocument::Compact));
    struct Entry {
        const char* Type;
        QString Title;
        QString Member;
    };
    const QString code = R"(for (const auto& row : rows)\n    total += row.Amount;\nreturn total;)";
    const std::vector<Entry> entries{
        {"text", "Send the quarterly report to Ana", R"("textContent":"Send the quarterly report to Ana")"},
        {"link", "https://docs.example.org/guides/settings-search",
         R"("textContent":"https://docs.example.org/guides/settings-search")"},
        {"color", "#3D7EFF", R"("colorHex":"#3D7EFF")"},
        {"text", "for (const auto& row : rows)", R"("textContent":")" + code + '"'},
        // A sign copied on its own counts one character.
        {"text", "€", R"("textContent":"€")"},
        {"file", "Meeting notes.txt", R"("originalPaths":)" + paths + R"(,"isExternalReference":true)"},
    };
    QStringList items;
    for (int i = 0; i < int(entries.size()); ++i) {
        const QString at = MinutesAgo(50 - 10 * i);
        items << QStringLiteral(
                     R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964f%1","contentType":"%2","title":"%3",)"
                     R"(%4,"contentHash":"looks-%1","capturedAt":"%5","lastCopiedAt":"%5","byteCount":%6})")
                     .arg(i)
                     .arg(entries[i].Type, entries[i].Title, entries[i].Member, at)
                     .arg(entries[i].Title.size());
    }
    QDir().mkpath(dataFolder + "/Clipboard");
    QFile file(dataFolder + "/Clipboard/history.json");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("{\"version\":1,\"items\":[" + items.join(',') + "],\"categories\":[]}").toUtf8());
}

/// A square cover of two colours, as a PNG.
QByteArray Cover()
{
    QImage cover(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < cover.height(); ++y)
        for (int x = 0; x < cover.width(); ++x)
            cover.setPixelColor(x, y, QColor(30 + x / 3, 60, 120 + y / 3));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "PNG");
    return png;
}

/// Types a command into the terminal's screen, on Linux only: under Wine a click into the screen takes the
/// foreground, which closes the panel there, and cmd's prompt goes elsewhere (docs/platforms.md).
void TypeIntoTheTerminal(Journey& journey)
{
    if (Journey::UnderWine())
        return;
    const auto screen = journey.Find("Terminal screen", 10s);
    if (!screen)
        return;
    journey.Click(screen->Centre());
    journey.Type("cd /usr/share && ls -d [a-d]* | head -n 12\n");
}

class Looks : public testing::TestWithParam<double> {
protected:
    const QHash<QString, QString> catalogue_ = Catalogue();

    void ExpectNoBareKeys(Journey& journey, const QString& view)
    {
        const QStringList bare = BareKeys(journey, catalogue_);
        EXPECT_TRUE(bare.isEmpty()) << view.toStdString() << " shows " << bare.join(", ").toStdString();
    }
};

TEST_P(Looks, PillPanelAndEveryWorkspace)
{
    const double scale = GetParam();
    // The terminal on (cmd under Wine, whose own powershell ends at once) and a clipboard history; on Linux a
    // player plays a track with a long title and a cover.
    const SeededData data(Journey::UnderWine()
                              ? R"("terminalSettings": {"enabled": true, "shellPath": "cmd.exe"})"
                              : R"("terminalSettings": {"enabled": true})");
    WriteClipboardHistory(data.Folder());
    Journey journey({.Scale = scale, .DataHome = data.Home()});
    ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
    Settle(journey, 2s);
    journey.Screenshot(AtScale("pill", scale));
    LoopbackServer server;
    std::optional<MprisStandIn> player;
    if (!Journey::UnderWine()) {
        server.Answer("/cover.png", {.Body = Cover(), .ContentType = "image/png"});
        player.emplace("looks", "Clair de Lune (Suite bergamasque, L. 75)",
                       server.Url("/cover.png").toString());
        ASSERT_TRUE(journey.WaitForLog("media: now looks|")) << LogOf(journey);
        Settle(journey);
        journey.Screenshot(AtScale("pill-music-peek", scale));
        journey.WaitUntilGone("Clair de Lune (Suite bergamasque, L. 75) \u00B7 Stand-in", 15s);
        Settle(journey);
        journey.Screenshot(AtScale("pill-music", scale));
    }

    OpenPanelUntil(journey, "Add a to-do");
    Settle(journey);
    journey.Screenshot(AtScale("panel", scale));
    ExpectNoBareKeys(journey, "the panel");

    // A day's content: a few to-dos, one with a long title, and a focus timer running, which the closed pill
    // then shows as its live activity.
    AddToDos(journey, {"Send the quarterly report to Ana", "Book the dentist",
                       "Review the pull request about the new settings search before Friday's meeting"});
    if (testing::Test::HasFatalFailure())
        return;
    journey.Click("Start");
    ASSERT_TRUE(journey.Find("Stop")) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("panel-with-content", scale));
    ExpectNoBareKeys(journey, "the panel with content");
    journey.MoveTo({200, 700});
    ASSERT_TRUE(journey.Find("Open the timer widget", 10s)) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("pill-with-timer", scale));
    OpenPanelUntil(journey, "Stop");

    QStringList workspaces = Workspaces(journey);
    ASSERT_FALSE(workspaces.isEmpty()) << LogOf(journey);
    // The panel shows the widgets, whose shortcut would close it: they come last, after another workspace.
    if (workspaces.removeOne("Quib"))
        workspaces.append("Quib");
    for (const QString& workspace : workspaces) {
        journey.Keys(journey.WorkspaceChord(workspace));
        Settle(journey, 2s);
        if (workspace == "Terminal") {
            TypeIntoTheTerminal(journey);
            Settle(journey);
        }
        journey.Screenshot(AtScale("workspace-" + workspace, scale));
        ExpectNoBareKeys(journey, "the workspace " + workspace);
    }
}

TEST_P(Looks, EverySettingsPageFromTopToBottom)
{
    const double scale = GetParam();
    Journey journey({.Arguments = {"--settings:General"}, .Scale = scale});
    journey.Get(WindowTitle);
    // The window stands centred on the screen, its page right of the middle.
    const QImage screen = journey.Screenshot("opened");
    const QPoint page(screen.width() * 5 / 8, screen.height() / 2);
    for (const QString& section : Sections) {
        const QString title = catalogue_.value("Section" + section);
        ASSERT_FALSE(title.isEmpty()) << section.toStdString();
        // The sidebar's entry is the leftmost element of that name; a page repeats its title in its header.
        std::optional<AccessibleElement> entry;
        journey.WaitFor(
            [&] {
                for (const AccessibleElement& element : journey.Elements())
                    if (element.Name == title && !element.Bounds.isEmpty() &&
                        (!entry || element.Bounds.x() < entry->Bounds.x()))
                        entry = element;
                return entry.has_value();
            },
            3s);
        if (!entry)
            continue; // The feature behind it is not in this build.
        journey.Click(entry->Centre());
        Settle(journey);
        ExpectNoBareKeys(journey, "the settings page " + section);
        // Down the page until the picture no longer changes.
        QImage last;
        for (int part = 1; part <= 8; ++part) {
            const QString name = AtScale(section + "-" + QString::number(part), scale);
            const QImage picture = journey.Screenshot(name);
            if (picture == last) {
                QFile::remove(journey.ScreenshotPath(name));
                break;
            }
            last = picture;
            // A point of its own each time: the input tool waits for a move to a point where the pointer is.
            journey.Scroll(page + QPoint(part, 0), 5);
            Settle(journey, 500ms);
        }
    }
}

TEST_P(Looks, EveryWidgetInEachStyle)
{
    const double scale = GetParam();
    // Rows of four or fewer, so that each fits the panel; the system widgets once in each of their styles.
    const std::vector<std::pair<QString, QString>> rows{
        {"calendar-shortcuts-mirror-notes",
         R"("enabledWidgets": ["calendar", "shortcuts", "mirror", "notes"])"},
        {"quickapps-activity-aiusage-clipboard",
         R"("enabledWidgets": ["quickApps", "activity", "aiUsage", "clipboard"])"},
        {"weather-tray-volume-screenshot", R"("enabledWidgets": ["weather", "tray", "volume", "screenshot"])"},
        {"pulse-cards-network-full-power-list", R"("enabledWidgets": ["pulse", "network", "power"]},
            "pulseWidgetSettings": {"style": "cards"}, "networkWidgetSettings": {"style": "full"},
            "powerWidgetSettings": {"style": "list")"},
        {"pulse-rings-network-compact-power-rings", R"("enabledWidgets": ["pulse", "network", "power"]},
            "pulseWidgetSettings": {"style": "rings"}, "networkWidgetSettings": {"style": "compact"},
            "powerWidgetSettings": {"style": "rings")"},
        {"pulse-list-screenshot-compact", R"("enabledWidgets": ["pulse", "screenshot"]},
            "pulseWidgetSettings": {"style": "list"}, "screenshotWidgetSettings": {"style": "compact")"},
        {"pulse-detailed", R"("enabledWidgets": ["pulse"]}, "pulseWidgetSettings": {"style": "detailed")"},
    };
    for (const auto& [name, settings] : rows) {
        const SeededData data(R"("quibSettings": {)" + settings + "}");
        Journey journey({.Scale = scale, .DataHome = data.Home()});
        ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
        OpenPanel(journey);
        ASSERT_TRUE(journey.WaitFor([&] { return LastMotionEndedOpen(journey); })) << name.toStdString();
        Settle(journey, 2s);
        journey.Screenshot(AtScale(name, scale));
        ExpectNoBareKeys(journey, "the widgets " + name);
    }
}

TEST_P(Looks, TheTourPageByPage)
{
    const double scale = GetParam();
    Journey journey({.Scale = scale, .FirstRun = true});
    journey.Get("Take the tour");
    for (int page = 1; page <= 11; ++page) {
        Settle(journey);
        journey.Screenshot(AtScale(QString("tour-%1").arg(page, 2, 10, QChar('0')), scale));
        ExpectNoBareKeys(journey, "the tour's page " + QString::number(page));
        const QString button = page == 1 ? "Take the tour" : page == 11 ? "Start using VorleQuib" : "Continue";
        journey.Click(button);
        // The next page has come in once the button it shows stands still.
        journey.Find(page + 1 == 11 ? "Start using VorleQuib" : "Continue", 5s);
    }
    EXPECT_TRUE(journey.WaitUntilGone("VorleQuib Pro")) << LogOf(journey);
}

TEST_P(Looks, TheToDosWindowOnASheetAndItsDay)
{
    const double scale = GetParam();
    Journey journey({.Scale = scale});
    OpenPanelUntil(journey, "Add a to-do");
    AddToDos(journey, {"Plan the trip to Lisbon", "Book the dentist",
                       "Review the pull request about the new settings search before Friday's meeting"});
    if (testing::Test::HasFatalFailure())
        return;
    // A single click opens the window once the double-click time has passed, on the to-do's sheet.
    journey.Click("Plan the trip to Lisbon");
    ASSERT_TRUE(journey.Find("Save")) << LogOf(journey);
    journey.Click("Notes (optional)");
    journey.Type("Train on Thursday morning, back on Sunday; ask Ana about the hotel near the river");
    Settle(journey);
    journey.Screenshot(AtScale("todos-sheet", scale));
    ExpectNoBareKeys(journey, "the to-do's sheet");
    journey.Click("Save");
    ASSERT_TRUE(journey.WaitUntilGone("Save")) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("todos-window", scale));
    ExpectNoBareKeys(journey, "the to-dos window");
}

TEST_P(Looks, ATimerCountingDownAndRinging)
{
    const double scale = GetParam();
    const SeededData data("");
    // A tea timer of three minutes that runs out 12 s after the start.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto stamp = [](const QDateTime& time) { return time.toString("yyyy-MM-ddTHH:mm:ss") + "+00:00"; };
    QFile timers(data.Folder() + "/timers.json");
    ASSERT_TRUE(timers.open(QIODevice::WriteOnly));
    timers.write(QString(R"({"version":2,"entries":[{"id":"5d2c3b7a-1f00-4c0e-9a6b-0c1d2e3f4a5b",)"
                         R"("label":"Green tea","totalSeconds":180,"remainingSeconds":180,"state":"running",)"
                         R"("startedAt":"%1","expiresAt":"%2"}],"expiredTimerIDs":[]})")
                     .arg(stamp(now.addSecs(-168)), stamp(now.addSecs(12)))
                     .toUtf8());
    timers.close();
    Journey journey({.Scale = scale, .DataHome = data.Home()});
    journey.MoveTo({200, 700});
    ASSERT_TRUE(journey.Find("Open the timer")) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("pill-timer-running", scale));
    ASSERT_TRUE(journey.Find("Stop the alarm", 40s)) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("pill-timer-ringing", scale));
    ExpectNoBareKeys(journey, "the ringing timer");
    journey.Click("Stop the alarm");
    EXPECT_TRUE(journey.WaitUntilGone("Stop the alarm", 10s)) << LogOf(journey);
}

TEST_P(Looks, APomodoroHandingOverToItsBreak)
{
    const double scale = GetParam();
    const SeededData data(R"("pomodoroSettings": {"focusMinutes": 1, "rainDuringBreaks": false})");
    Journey journey({.Scale = scale, .DataHome = data.Home()});
    OpenPanelUntil(journey, "Length");
    journey.Click("Start");
    ASSERT_TRUE(journey.Find("Stop")) << LogOf(journey);
    journey.MoveTo({200, 700});
    ASSERT_TRUE(journey.Find("Open the timer widget", 10s)) << LogOf(journey);
    SettledScreenshot(journey, AtScale("pill-pomodoro-focus", scale));
    // The minute of focus ends: the pill offers the break.
    ASSERT_TRUE(journey.Find("Start Break", 75s)) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("pill-pomodoro-hand-off", scale));
    ExpectNoBareKeys(journey, "the pomodoro's hand-off");
    journey.Click("Start Break");
    journey.MoveTo({200, 700});
    Settle(journey, 2s);
    SettledScreenshot(journey, AtScale("pill-pomodoro-break", scale));
}

TEST_P(Looks, ABatteryRunningLowAndThenCharging)
{
    // Wine has no power manager, so the Windows build reads no battery there (docs/platforms.md).
    if (Journey::UnderWine())
        GTEST_SKIP() << "no power manager under Wine";
    const double scale = GetParam();
    UPowerDouble upower;
    upower.SetOnBattery(true);
    upower.SetBattery(15, 2, 5400);
    Journey journey({.Scale = scale});
    journey.MoveTo({200, 700});
    journey.Get("Low battery, 15%", 20s);
    journey.Screenshot(AtScale("pill-battery-low", scale));
    // It turns compact after a few seconds.
    Settle(journey, 4s);
    journey.Screenshot(AtScale("pill-battery-low-compact", scale));
    upower.SetOnBattery(false);
    upower.SetDevice("State", "uint32:1");
    journey.Get("Charging, 15%", 10s);
    // Once the shape has grown to the announcement.
    Settle(journey, 700ms);
    journey.Screenshot(AtScale("pill-battery-charging", scale));
}

TEST_P(Looks, AnAgentAtWorkAndAskingForPermission)
{
    const double scale = GetParam();
    WriteFile(ClaudeFolder() + "/settings.json", "{}\n");
    JourneyOptions options = AgentOptions({"--settings:Agents"});
    options.Scale = scale;
    Journey journey(options);
    ConnectClaude(journey);
    // The settings window goes once the agent is connected, so that nothing stands over the pill: under Wine a
    // window shown or activated later is stacked above the topmost overlay (docs/platforms.md), and at 1.5 the
    // window reaches the top of the screen.
    journey.Click("Close");
    ASSERT_TRUE(journey.WaitUntilGone(WindowTitle)) << LogOf(journey);
    EXPECT_EQ(
        Relay(journey, Event("UserPromptSubmit", R"("prompt":"Fix the failing build on the main branch")"))
            .Output(),
        "");
    EXPECT_EQ(
        Relay(journey, Event("PreToolUse", R"("tool_name":"Bash","tool_use_id":"t1",)"
                                           R"("tool_input":{"command":"cmake --build build --target all"})"))
            .Output(),
        "");
    journey.Get("Agents working");
    Settle(journey);
    journey.Screenshot(AtScale("pill-agent-working", scale));
    ExpectNoBareKeys(journey, "the working agent");
    // A permission request waits in the pill until it is answered; the relay is ended unanswered.
    Relay request(journey, Event("PermissionRequest",
                                 R"("tool_name":"Bash","tool_input":)"
                                 R"({"command":"rm -rf build/cache","description":"Clear the build cache"})"));
    journey.Get("Allow");
    Settle(journey, 1.5s);
    journey.Screenshot(AtScale("pill-agent-permission", scale));
    ExpectNoBareKeys(journey, "the permission request");
    request.Kill();
}

TEST_P(Looks, TheTrimEditorOnADownloadedClip)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine plays no video through Media Foundation, and this desktop has no Windows ffmpeg";
    const DownloadedClip clip;
    if (!clip.Ready())
        GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const double scale = GetParam();
    const SeededData data(clip.Settings());
    Journey journey({.Environment = {{"PATH", clip.Bin()}}, .Scale = scale, .DataHome = data.Home()});
    ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
    QProcess stage;
    CopyVideoLink(stage, "https://vimeo.com/76979871");
    OpenTrayUntil(journey, "Video link copied");
    Settle(journey);
    journey.Screenshot(AtScale("tray-video-link", scale));
    ExpectNoBareKeys(journey, "the tray's video link");
    journey.Click("Download");
    ASSERT_TRUE(journey.Find("Editing clip.mp4", 30s)) << LogOf(journey);
    ASSERT_TRUE(journey.WaitUntilGone("Preparing the video", 30s)) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("trim-editor", scale));
    ExpectNoBareKeys(journey, "the trim editor");
    journey.Click("Play or pause");
    Settle(journey, 1500ms);
    journey.Screenshot(AtScale("trim-editor-playing", scale));
    journey.Click("Play or pause");
}

TEST_P(Looks, DownloadsOneAndSeveralAndTheirCards)
{
    const double scale = GetParam();
    const QString folder = UserFolder("Downloads");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    QTemporaryDir home;
    Journey journey({.Scale = scale, .DataHome = SwitchedOn(home, {"fileDownloadResult"})});
    ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
    journey.MoveTo({200, 700});
    // A report coming in, 2 MB so far; then an archive of photos beside it.
    const QString report = folder + "/Quarterly report.pdf.crdownload";
    Append(report, 2 * 1024 * 1024);
    ASSERT_TRUE(GrowUntilShown(journey, report)) << LogOf(journey);
    SettledScreenshot(journey, AtScale("pill-downloading-one", scale));
    const QString photos = folder + "/Holiday photos from Lisbon.zip.part";
    Append(photos, 14 * 1024 * 1024);
    // Both count once the bytes so far hold the photos too.
    static const QRegularExpression megabytes(R"(^Downloading, ([\d.]+) MB$)");
    ASSERT_TRUE(journey.WaitFor([&] {
        Append(report, 1024);
        Append(photos, 1024);
        const auto wing = NamedFrom(journey, "Downloading, ");
        return wing && megabytes.match(wing->Name).captured(1).toDouble() > 15;
    })) << LogOf(journey);
    SettledScreenshot(journey, AtScale("pill-downloading-two", scale));
    // Resting on the wing names each download with its bytes so far.
    const auto wing = NamedFrom(journey, "Downloading, ");
    ASSERT_TRUE(wing) << LogOf(journey);
    journey.PointAt(wing->Centre());
    const bool tipShown =
        journey.WaitFor([&] { return NamedFrom(journey, "Quarterly report.pdf · ").has_value(); }, 5s);
    journey.Screenshot(AtScale("pill-downloading-tooltip", scale));
    EXPECT_TRUE(tipShown) << "no tip on the downloads' wing";
    journey.MoveTo({200, 700});

    // The browser names both files at once: one card for the two.
    ASSERT_TRUE(QFile::rename(report, folder + "/Quarterly report.pdf"));
    ASSERT_TRUE(QFile::rename(photos, folder + "/Holiday photos from Lisbon.zip"));
    ASSERT_TRUE(journey.WaitFor([&] {
        return NamedFrom(journey, "Download complete, ").has_value() ||
               NamedFrom(journey, "2 downloads complete, ").has_value();
    })) << LogOf(journey);
    SettledScreenshot(journey, AtScale("card-downloads-complete", scale));
    ExpectNoBareKeys(journey, "the downloads' card");

    // One more, alone.
    const QString notes = folder + "/Meeting notes.txt.part";
    Append(notes, 300 * 1024);
    ASSERT_TRUE(GrowUntilShown(journey, notes)) << LogOf(journey);
    ASSERT_TRUE(QFile::rename(notes, folder + "/Meeting notes.txt"));
    journey.Get("Download complete, Meeting notes.txt", 10s);
    SettledScreenshot(journey, AtScale("card-download-complete", scale));
}

TEST_P(Looks, AScreenshotAndItsCard)
{
    const double scale = GetParam();
    const SeededData data(R"("quibSettings": {"enabledWidgets": ["screenshot", "todoList"]})");
    Journey journey({.Scale = scale, .DataHome = data.Home()});
    OpenPanelUntil(journey, "Screen");
    Settle(journey);
    journey.Click("Screen");
    ASSERT_TRUE(journey.WaitForLog("screenshots: saved ", 15s)) << LogOf(journey);
    ASSERT_TRUE(journey.Find("Screen captured, The whole display, Copied and saved to Screenshots", 10s))
        << LogOf(journey);
    SettledScreenshot(journey, AtScale("card-screenshot", scale));
    ExpectNoBareKeys(journey, "the screenshot's card");
}

TEST_P(Looks, ABluetoothHeadsetConnecting)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no Bluetooth classes (docs/platforms.md)";
    const double scale = GetParam();
    BlueZStandIn bluez;
    const QString headset = bluez.AddPaired("AC:80:0A:11:22:33", "WH-1000XM5", 0x240404);
    bluez.SetBattery(headset, 73);
    QTemporaryDir home;
    Journey journey({.Scale = scale, .DataHome = SwitchedOn(home, {"bluetoothDevice"})});
    ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
    // What is connected at the start is not news: the device is known first.
    ASSERT_TRUE(journey.WaitFor([&] { return !journey.Log().filter("overlay ").isEmpty(); })) << LogOf(journey);
    journey.MoveTo({200, 700});
    QElapsedTimer connected;
    bluez.Connect("AC:80:0A:11:22:33");
    connected.start();
    journey.Get("WH-1000XM5, Connected");
    SettledScreenshot(journey, AtScale("pill-bluetooth-connected", scale));
    journey.Get("WH-1000XM5, connected, battery 73 percent", 10s);
    SettledScreenshot(journey, AtScale("pill-bluetooth-battery", scale));
    ExpectNoBareKeys(journey, "the headset's card");
    // Compact from 4 s after the connection until it goes.
    ASSERT_TRUE(journey.WaitFor([&] { return connected.elapsed() > 4300; }, 10s));
    journey.Screenshot(AtScale("pill-bluetooth-compact", scale));
}

TEST_P(Looks, MessagesArrivingAndAReply)
{
    const double scale = GetParam();
    Journey journey({.Arguments = {"--settings:WhatsApp"}, .Scale = scale});
    journey.Click("I understand, continue");
    // The settings window goes, so that nothing stands over the pill (under Wine an activated window is raised
    // above it). Its button is found before the sample starts: the first card shows for 2.2 s only, which a
    // look-up of the elements on a loaded machine can take most of, and a card may have a "Close" of its own.
    const QPoint close = journey.Get("Close").Centre();
    journey.Click("Show sample");
    journey.Click(close);
    journey.Get("Ysolde, Photo", 5s);
    SettledScreenshot(journey, AtScale("pill-message-photo", scale));
    journey.Get("Are we still on for lunch tomorrow?", 5s);
    SettledScreenshot(journey, AtScale("pill-message-text", scale));
    journey.Get("Teodor, Voice message", 5s);
    SettledScreenshot(journey, AtScale("pill-message-voice", scale));
    ExpectNoBareKeys(journey, "the messages");
    // Pointed at, the card offers a reply to the conversation under the pointer.
    journey.PointAt(journey.Get("Teodor, Voice message").Centre());
    journey.Get("Record a voice message", 5s);
    Settle(journey);
    journey.Screenshot(AtScale("pill-message-reply", scale));
    journey.MoveTo({5, 700});
    journey.Get("Message from Teodor", 20s);
    SettledScreenshot(journey, AtScale("pill-message-folded", scale));
}

TEST_P(Looks, TheTrayWithOneFileAndConversions)
{
    const double scale = GetParam();
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    {
        TrayDesk desk(QString(), {Picture(own.filePath("Harbour at dusk.png"), QColor(40, 90, 160))}, scale);
        desk.DropOnTray(AtScale("drop-area-empty-tray", scale));
        desk.Tile("Harbour at dusk.png");
        Settle(*desk.App);
        desk.App->Screenshot(AtScale("tray-one-file", scale));
        ExpectNoBareKeys(*desk.App, "the tray with one file");
        // A click on the desktop, away from the other program, closes the panel.
        desk.App->MoveTo({1400, 900});
        desk.App->Click(QPoint(1400, 900));
        ASSERT_TRUE(desk.App->WaitFor([&] { return !LastMotionEndedOpen(*desk.App); }, 10s))
            << LogOf(*desk.App);
        // The drop area's tray tile counts the file already there; the convert tile takes the drop.
        ConvertTo(desk, "PDF", AtScale("convert-image-to-pdf", scale));
        ExpectNoBareKeys(*desk.App, "the finished conversion");
    }
    // A clip takes a while, so its run shows. The Windows build converts video with a Windows ffmpeg, which
    // this desktop lacks.
    if (Journey::UnderWine() || QStandardPaths::findExecutable("ffmpeg").isEmpty())
        return;
    const QString clip = own.filePath("Harbour at dusk.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=30:duration=20",
                            "-pix_fmt", "yuv420p", clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0);
    TrayDesk desk(QString(), {clip}, scale);
    ConvertTo(desk, "GIF", AtScale("convert-clip-to-gif", scale));
}

TEST_P(Looks, TheTextsThatCountOne)
{
    // A row of one widget, a note of one letter and the one display of this desktop.
    const double scale = GetParam();
    const SeededData data(R"("quibSettings": {"enabledWidgets": ["notes"]})");
    {
        // Typed first: a large settings window can cover the closed shape.
        Journey journey({.Scale = scale, .DataHome = data.Home()});
        OpenPanelUntil(journey, "Note");
        journey.Click("Note");
        journey.Type("a");
        ASSERT_TRUE(journey.WaitFor([&] { return journey.Get("Note").Value == "a"; })) << LogOf(journey);
        // The note is saved within the second.
        Settle(journey, 1500ms);
    }
    Journey journey({.Arguments = {"--settings:Quib"}, .Scale = scale, .DataHome = data.Home()});
    journey.Get(WindowTitle);
    EXPECT_TRUE(journey.WaitFor([&] { return NamedFrom(journey, "1 widget · ").has_value(); })) << "no summary";
    EXPECT_TRUE(journey.Find("1 character")) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("widgets-row-of-one", scale));
    ExpectNoBareKeys(journey, "the widgets' page");
    // The sidebar's entry is the leftmost element of its name.
    std::optional<AccessibleElement> entry;
    for (const AccessibleElement& element : journey.Elements())
        if (element.Name == catalogue_.value("SectionDisplays") && !element.Bounds.isEmpty() &&
            (!entry || element.Bounds.x() < entry->Bounds.x()))
            entry = element;
    ASSERT_TRUE(entry) << "no Displays entry";
    journey.Click(entry->Centre());
    EXPECT_TRUE(journey.Find("On 1 of 1 display")) << LogOf(journey);
    Settle(journey);
    journey.Screenshot(AtScale("displays-one", scale));
}

TEST_P(Looks, TheRowEditorsRulerWithOneCellFreeAndOneTooMany)
{
    const double scale = GetParam();
    // The display holds 36 cells at scale 1 and 24 at 1.5; each row leaves one free or needs one more there.
    struct Row {
        QString Name;
        QString Ruler;
        QString AtOne;
        QString AtOneAndAHalf;
    };
    const Row rows[] = {
        {"one-cell-free", "1 cell free",
         R"("calendar", "notes", "todoList", "weather", "clipboard", "timer", "pulse")",
         R"("calendar", "notes", "todoList", "pulse", "tray")"},
        {"one-cell-too-many", "1 cell too many",
         R"("calendar", "notes", "todoList", "weather", "clipboard", "timer", "aiUsage")",
         R"("calendar", "notes", "todoList", "weather", "clipboard")"},
    };
    for (const Row& row : rows) {
        const QString widgets = scale == 1.0 ? row.AtOne : row.AtOneAndAHalf;
        const SeededData data(R"("quibSettings": {"enabledWidgets": [)" + widgets + "]}");
        Journey journey({.Scale = scale, .DataHome = data.Home()});
        OpenPanelUntil(journey, "Note");
        // The overlay's menu, from a right click on the open shape's top edge, offers the editor.
        const int width = journey.Screenshot("panel").width();
        journey.RightClick(QPoint(width / 2, 20));
        journey.Click("Edit Widgets");
        ASSERT_TRUE(journey.WaitForLog("quib editor: shown with ")) << LogOf(journey);
        Settle(journey, 2s);
        QStringList ruler;
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name.contains(" cells · "))
                ruler << element.Name;
        EXPECT_TRUE(journey.Find(row.Ruler))
            << row.Name.toStdString() << ": " << ruler.join(", ").toStdString();
        journey.Screenshot(AtScale("editor-" + row.Name, scale));
        ExpectNoBareKeys(journey, "the row editor over its gallery");
    }
}

TEST_P(Looks, AnUpdateOfferedAndReadyToInstall)
{
    const double scale = GetParam();
    // A feed that offers the next version.
    const QString system = Journey::UnderWine() ? "windows" : "linux";
    const QString file = "VorleQuib-1.1.0-" + system + ".zip";
    const QByteArray package(3 * 1024 * 1024, 'z');
    const QTemporaryDir feed;
    WriteFile(feed.filePath(file), package);
    WriteFile(feed.filePath("releases-" + system + ".json"),
              QString(R"({"releases": [{"version": "1.1.0", "file": "%1", "size": %2, "sha256": "%3"}]})")
                  .arg(file)
                  .arg(package.size())
                  .arg(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex())
                  .toUtf8());
    const QString feedPath = Journey::UnderWine() ? "Z:" + QDir::toNativeSeparators(feed.path()) : feed.path();
    // Each in the floating pill that a new installation starts with and in the shape that hangs from the top.
    for (const QString layout : {"pill", "vorle"}) {
        // A copy installed as the installer lays one out, new for each layout: a release already downloaded
        // when the program starts is offered by the About page alone.
        QTemporaryDir root(QFileInfo(Journey::AppProgram()).absolutePath() + "/../installed-XXXXXX");
        WriteFile(root.filePath("current"), "1.0.2\n");
        const QString program = LinkedProgramCopy(root.filePath("app-1.0.2"));
        for (const bool downloads : {false, true}) {
            // The second time it downloads by itself and waits for a restart.
            const SeededData data(
                QString(R"("generalSettings": {"layoutStyle": "%1"}%2)")
                    .arg(layout, downloads ? R"(, "automaticallyDownloadsUpdates": true)" : ""));
            Journey journey({.Program = program,
                             .Environment = {{"VORLEQUIB_UPDATE_FEED", feedPath}},
                             .Scale = scale,
                             .DataHome = data.Home()});
            journey.MoveTo({200, 700});
            ASSERT_TRUE(journey.WaitForLog(
                downloads ? "updates: 1.1.0 downloaded" : "updates: 1.1.0 is available", 60s))
                << LogOf(journey);
            UpdateButton(journey, "1.1.0",
                         QString(downloads ? "-ready-" : "-offered-") + layout + "@" + QString::number(scale),
                         downloads ? "Restart to Update" : "Update");
            ExpectNoBareKeys(journey, "the update's card");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, Looks, testing::Values(1.0, 1.5),
                         [](const testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("Scale1") : std::string("Scale1_5");
                         });

} // namespace
