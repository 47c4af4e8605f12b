// The terminal workspace as a user meets it in the program: turned on in its settings pane, opened with its
// shortcut, typed into, restyled while its shell runs, copied from and pasted into, closed and opened again,
// its shell ended, and turned off again. What the screen shows is read as assistive technology reads it.

#include "support/Journey.h"
#include "support/SeededData.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include <csignal>

using namespace VorleQuib;

namespace {

const QString ScreenName = "Terminal screen";

/// A data folder whose settings have the terminal on, with `terminal` (JSON members) added to its record and
/// `general` (JSON members) to the top level.
class SeededData : public Testing::SeededData {
public:
    explicit SeededData(const QString& terminal = {}, const QString& general = {})
        : Testing::SeededData(QStringLiteral(R"(%1"terminalSettings": {"enabled": true%2})")
                                  .arg(general.isEmpty() ? QString() : general + ", ",
                                       terminal.isEmpty() ? QString() : ", " + terminal))
    {
    }
};

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// The terminal's shortcut as the program registered it.
QString TerminalChord(const Journey& journey)
{
    return journey.WorkspaceChord("Terminal");
}

/// Opens the terminal with its shortcut, as a user would, and clicks into it.
AccessibleElement OpenTerminal(Journey& journey)
{
    // The shortcut opens the overlay's panel only once the overlay has its content.
    if (!journey.WaitForLog("island loaded "))
        throw std::runtime_error("the overlay's content never loaded: " + LogOf(journey));
    if (!journey.WaitFor([&] {
            return journey.Log().filter(QRegularExpression("hotkeys: registered.*Terminal=")).size() > 0;
        }))
        throw std::runtime_error("no shortcut for the terminal: " + LogOf(journey));
    journey.MoveTo({960, 300});
    journey.Keys(TerminalChord(journey));
    const auto found = journey.Find(ScreenName);
    if (!found) {
        journey.Screenshot("no-terminal");
        throw std::runtime_error("no terminal screen: " + LogOf(journey));
    }
    const AccessibleElement screen = *found;
    journey.Click(screen.Centre());
    return screen;
}

/// Closes the panel with the same shortcut.
void CloseTerminal(Journey& journey)
{
    const auto closed = journey.Log().filter(" to closed").size();
    journey.Keys(TerminalChord(journey));
    if (!journey.WaitFor([&] { return journey.Log().filter(" to closed").size() > closed; }))
        throw std::runtime_error("the panel did not close: " + LogOf(journey));
}

/// The rows of the terminal's screen as it shows them now; nothing while it is not on the screen.
QStringList ScreenRows(Journey& journey)
{
    for (const AccessibleElement& element : journey.Elements())
        if (element.Name == ScreenName && !element.Bounds.isEmpty())
            return element.Value.split(u'\n');
    return {};
}

/// Waits until the screen shows what `shows` looks for.
bool WaitForScreen(Journey& journey, const std::function<bool(const QStringList&)>& shows,
                   Seconds patience = 20s)
{
    return journey.WaitFor([&] { return shows(ScreenRows(journey)); }, patience);
}

/// Waits for a row that matches `pattern` entirely and returns its captures.
QStringList WaitForRow(Journey& journey, const QString& pattern, Seconds patience = 20s)
{
    const QRegularExpression row("^" + pattern + "$");
    QStringList captured;
    WaitForScreen(
        journey,
        [&](const QStringList& rows) {
            for (const QString& text : rows)
                if (const auto match = row.match(text); match.hasMatch()) {
                    captured = match.capturedTexts();
                    return true;
                }
            return false;
        },
        patience);
    if (captured.isEmpty())
        throw std::runtime_error(
            ("the screen never showed a row " + pattern + "; it shows:\n" + ScreenRows(journey).join('\n'))
                .toStdString());
    return captured;
}

std::string Shown(Journey& journey)
{
    return ScreenRows(journey).join('\n').toStdString();
}

QString HomeFolder()
{
    return Journey::UnderWine() ? QString() : QDir::homePath();
}

/// The processes of this system, with their command lines, parents and working folders.
struct ProcessInfo {
    qint64 Id = 0, Parent = 0;
    QString Name, CommandLine;
};

std::vector<ProcessInfo> Processes()
{
    std::vector<ProcessInfo> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 id = entry.toLongLong(&number);
        QFile stat("/proc/" + entry + "/stat"), line("/proc/" + entry + "/cmdline");
        if (!number || !stat.open(QIODevice::ReadOnly) || !line.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ...": the name may hold spaces and brackets.
        const QByteArray status = stat.readAll();
        const qsizetype close = status.lastIndexOf(')');
        const QList<QByteArray> after = status.mid(close + 2).split(' ');
        if (close < 0 || after.size() < 2 || after[0] == "Z")
            continue;
        found.push_back(
            {id, after[1].toLongLong(),
             QString::fromUtf8(status.mid(status.indexOf('(') + 1, close - status.indexOf('(') - 1)),
             QString::fromUtf8(line.readAll().replace('\0', ' ').trimmed())});
    }
    return found;
}

bool Running(const QString& commandLine)
{
    return std::ranges::any_of(Processes(),
                               [&](const ProcessInfo& process) { return process.CommandLine == commandLine; });
}

bool Alive(qint64 id)
{
    return std::ranges::any_of(Processes(), [&](const ProcessInfo& process) { return process.Id == id; });
}

/// The shell's own process id, as it says itself.
qint64 ShellId(Journey& journey, const QString& mark)
{
    journey.Type("echo " + mark + "=$$\n");
    return WaitForRow(journey, mark + "=(\\d+)")[1].toLongLong();
}

/// The rows and columns the shell's terminal has, as `stty size` says.
QSize SttySize(Journey& journey, const QString& mark)
{
    journey.Type("echo " + mark + "=$(stty size)\n");
    const QStringList size = WaitForRow(journey, mark + "=(\\d+) (\\d+)");
    return {size[2].toInt(), size[1].toInt()};
}

/// The program on `data`, with the terminal open and its shell started.
std::unique_ptr<Journey> StartWithTerminal(const SeededData& data)
{
    auto journey = std::make_unique<Journey>(JourneyOptions{.DataHome = data.Home()});
    OpenTerminal(*journey);
    if (!journey->WaitForLog("terminal: started"))
        throw std::runtime_error("no shell started: " + LogOf(*journey));
    // The prompt has come.
    if (!WaitForScreen(*journey, [](const QStringList& rows) { return !rows.join("").trimmed().isEmpty(); }))
        throw std::runtime_error("the shell showed no prompt: " + LogOf(*journey));
    return journey;
}

int Starts(const Journey& journey)
{
    return int(journey.Log().filter("terminal: started").size());
}

std::vector<AccessibleElement> Named(Journey& journey, const QString& name, const QString& role = {})
{
    std::vector<AccessibleElement> found;
    for (const AccessibleElement& element : journey.Elements())
        if (element.Name == name && (role.isEmpty() || element.Role == role) && !element.Bounds.isEmpty())
            found.push_back(element);
    return found;
}

/// The first element of that name and role, once there is one.
AccessibleElement First(Journey& journey, const QString& name, const QString& role = {})
{
    std::optional<AccessibleElement> first;
    journey.WaitFor([&] {
        const auto found = Named(journey, name, role);
        if (!found.empty())
            first = found.front();
        return first.has_value();
    });
    if (!first)
        throw std::runtime_error(("no " + role + " named " + name).toStdString());
    return *first;
}

/// Clicks as a hand does, coming from beside the element.
void ClickOn(Journey& journey, const AccessibleElement& element)
{
    journey.MoveTo(element.Centre() + QPoint(-3, 0));
    journey.Click(element.Centre());
}

QString StoredSettings(const Journey& journey)
{
    return QString::fromUtf8(Files::Read(journey.DataFolder() + "/settings.json").value_or(QByteArray()));
}

bool Stores(const Journey& journey, const QString& member, const QString& value)
{
    return QRegularExpression(QStringLiteral(R"("%1"\s*:\s*%2)").arg(member, value))
        .match(StoredSettings(journey))
        .hasMatch();
}

/// How many pixels of the picture within `box` are `colour`, give or take a little.
int PixelsOf(const QImage& picture, const QRect& box, QColor colour)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2)
        for (int x = box.left(); x <= box.right(); x += 2) {
            const QColor c = picture.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
                     std::abs(c.blue() - colour.blue()) < 12;
        }
    return count;
}

} // namespace

TEST(Terminal, StartsOnlyOnceTurnedOnAndOpenedAndLeavesNoChildWhenTurnedOff)
{
    Journey journey({.Arguments = {"--settings:Terminal"}});
    const AccessibleElement enable = First(journey, "Terminal", "check box");
    journey.Screenshot("pane-off");
    ClickOn(journey, enable);
    ASSERT_TRUE(journey.WaitFor([&] { return Stores(journey, "enabled", "true"); })) << StoredSettings(journey);
    journey.Screenshot("pane-on");
    if (Journey::UnderWine()) {
        // The shortcut leaves the panel closed under Wine (the journey that opens it at the start runs there).
        EXPECT_FALSE(journey.WaitForLog("terminal: started", 2s)) << "a shell before the workspace opened";
        return;
    }
    OpenTerminal(journey);
    ASSERT_TRUE(journey.WaitForLog("terminal: started")) << LogOf(journey);
    // Turned on, nothing started until the workspace showed; then one shell.
    EXPECT_EQ(Starts(journey), 1);

    journey.Type("echo hi\n");
    WaitForRow(journey, "hi");
    QDir(HomeFolder()).mkpath("sub; calc");
    journey.Type("cd ~/'sub; calc'\n");
    journey.Get("~/sub; calc");
    journey.Screenshot("typed");

    // The terminal application opens in that folder, handed over as its working folder; the journey closes it.
    journey.Click(journey.Get("Open in terminal").Centre());
    qint64 terminalApp = 0;
    ASSERT_TRUE(journey.WaitFor([&] {
        for (const ProcessInfo& process : Processes())
            if (process.Name == "xterm" &&
                QFileInfo(QString("/proc/%1/cwd").arg(process.Id)).canonicalFilePath() ==
                    QDir::homePath() + "/sub; calc")
                terminalApp = process.Id;
        return terminalApp != 0;
    }));
    ::kill(pid_t(terminalApp), SIGTERM);
    ASSERT_TRUE(journey.WaitFor([&] { return !Alive(terminalApp); }));

    // Turned off in the pane, with the panel closed and a job running: the shell and its job go, and no other
    // starts.
    // The terminal application had the keyboard for a while; the panel may have closed meanwhile.
    journey.Screenshot("after-terminal-app");
    if (const auto screen = journey.Find(ScreenName, 3s))
        journey.Click(screen->Centre());
    else
        OpenTerminal(journey);
    journey.Type("sleep 4646 &\n");
    const qint64 shell = ShellId(journey, "shell");
    ASSERT_TRUE(journey.WaitFor([] { return Running("sleep 4646"); }));
    CloseTerminal(journey);
    ClickOn(journey, First(journey, "Terminal", "check box"));
    ASSERT_TRUE(journey.WaitFor([&] { return Stores(journey, "enabled", "false"); }));
    EXPECT_TRUE(journey.WaitFor([&] { return !Alive(shell) && !Running("sleep 4646"); }))
        << "a shell or its job outlived the switch";
    EXPECT_FALSE(journey.WaitFor([&] { return Starts(journey) > 1; }, 2s));
    journey.Screenshot("turned-off");
}

TEST(Terminal, OpensOnTheTerminalAtTheStartWithoutTakingTheForeground)
{
    // How a panel is opened under Wine, where the window manager takes an activation away again.
    // Wine's own powershell.exe, which the automatic choice finds first there, ends at once: cmd is chosen.
    const SeededData data(Journey::UnderWine() ? R"("shellPath": "cmd.exe")" : "",
                          R"("openingWorkspace": "Terminal")");
    Journey journey({.Arguments = {"--open"}, .DataHome = data.Home()});
    ASSERT_TRUE(journey.Find(ScreenName)) << LogOf(journey);
    ASSERT_TRUE(journey.WaitForLog("terminal: started")) << LogOf(journey);
    EXPECT_EQ(Starts(journey), 1);
    if (Journey::UnderWine()) {
        // Wine 8 starts cmd in the pseudo console but gives it no handles on it (docs/platforms.md): its prompt
        // goes elsewhere, and the screen shows only what the console itself writes.
        EXPECT_TRUE(journey.WaitForLog("terminal: started C:\\windows\\system32\\cmd.exe")) << LogOf(journey);
        // The console's own output reached the screen's header: the title it set.
        EXPECT_TRUE(journey.Find("C:\\windows\\system32\\cmd.exe")) << LogOf(journey);
        journey.Screenshot("cmd");
        // A click into the screen would take the foreground for the keyboard, and Wine closes a panel that does
        // (docs/platforms.md); with cmd's prompt elsewhere there is nothing to type into anyway.
        return;
    }
    WaitForScreen(journey, [](const QStringList& rows) { return !rows.join("").trimmed().isEmpty(); });
    journey.Screenshot("prompt");
    journey.Click(journey.Get(ScreenName).Centre());
    journey.Type("echo hi\n");
    WaitForRow(journey, "hi");
}

TEST(Terminal, FollowsSizeThemeAndFontWhileTheShellRuns)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "cmd under Wine 8 reads nothing from the pseudo console (docs/platforms.md)";
    const SeededData data;
    Journey journey({.Arguments = {"--settings:Terminal"}, .DataHome = data.Home()});
    // The settings window has come up and taken the foreground before the panel opens.
    First(journey, "Large");
    OpenTerminal(journey);
    ASSERT_TRUE(journey.WaitForLog("terminal: started")) << LogOf(journey);
    const qint64 shell = ShellId(journey, "before");
    const QSize medium = SttySize(journey, "medium");
    journey.Screenshot("medium");

    // The settings window lies under the panel: it is changed with the panel closed, as a user would.
    CloseTerminal(journey);
    ClickOn(journey, First(journey, "Large"));
    ASSERT_TRUE(journey.WaitFor([&] { return Stores(journey, "panelSize", "\"large\""); }));
    OpenTerminal(journey);
    const QSize large = SttySize(journey, "large");
    EXPECT_GT(large.width(), medium.width());
    EXPECT_GT(large.height(), medium.height());

    CloseTerminal(journey);
    const AccessibleElement slider = First(journey, "Font size", "slider");
    journey.Drag(slider.Centre(), {slider.Bounds.right() + 40, slider.Centre().y()});
    ASSERT_TRUE(journey.WaitFor([&] { return Stores(journey, "fontSize", "20(\\.0)?\\b"); }))
        << StoredSettings(journey);
    ClickOn(journey, First(journey, "Theme", "push button"));
    // Matrix is the fifth of the menu's themes.
    journey.Keys("Down Down Down Down Down Return");
    ASSERT_TRUE(journey.WaitFor([&] { return Stores(journey, "theme", "\"matrix\""); }));
    journey.Screenshot("pane");
    OpenTerminal(journey);
    const QSize larger = SttySize(journey, "font");
    EXPECT_LT(larger.width(), large.width()) << "20 px letters take more room";
    EXPECT_LT(larger.height(), large.height());

    // The screen takes the theme's plate and letters: dark green with bright green text.
    const AccessibleElement screen = journey.Get(ScreenName);
    const QImage picture = journey.Screenshot("matrix");
    EXPECT_GT(PixelsOf(picture, screen.Bounds, QColor("#030a05")),
              screen.Bounds.width() * screen.Bounds.height() / 8);
    EXPECT_GT(PixelsOf(picture, screen.Bounds, QColor("#4cf273")), 20);

    // All of it without a restart: the same shell.
    EXPECT_EQ(ShellId(journey, "after"), shell);
    EXPECT_EQ(Starts(journey), 1);
}

TEST(Terminal, SelectsCopiesAndPastesTextBeyondAsciiThroughTheClipboard)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "under Wine only ASCII can be typed (docs/platforms.md), and cmd reads nothing there";
    const SeededData data;
    const auto started = StartWithTerminal(data);
    Journey& journey = *started;
    const QString word = QString::fromUtf8("Grüße✓日本語");
    const QSize grid = SttySize(journey, "grid");
    // Typed as the bytes it is made of: the keyboard has none of its letters.
    QString bytes;
    for (const char c : word.toUtf8())
        bytes += QString("\\x%1").arg(uchar(c), 2, 16, QChar(u'0'));
    journey.Type("clear; printf '" + bytes + "\\n'\n");
    int row = -1;
    ASSERT_TRUE(WaitForScreen(journey, [&](const QStringList& rows) {
        return (row = int(rows.indexOf(word))) >= 0;
    })) << Shown(journey);

    // A double click on its second letter selects the word, wide letters included, and Ctrl+Shift+C copies it.
    const AccessibleElement screen = journey.Get(ScreenName);
    const double cellWidth = double(screen.Bounds.width()) / (grid.width() + 0.5);
    const double cellHeight = double(screen.Bounds.height()) / (grid.height() + 0.5);
    const QPoint second(screen.Bounds.left() + int(1.5 * cellWidth),
                        screen.Bounds.top() + int((row + 0.5) * cellHeight));
    QGuiApplication::clipboard()->clear();
    journey.DoubleClick(second);
    journey.Screenshot("selected");
    journey.Keys("ctrl+shift+c");
    ASSERT_TRUE(journey.WaitFor([&] { return QGuiApplication::clipboard()->text() == word; }))
        << QGuiApplication::clipboard()->text().toStdString();

    // Ctrl+Shift+V pastes the clipboard into what the shell reads, byte for byte: what the terminal copied
    // itself, and what another program put there.
    const auto pastesInto = [&](const QString& file, const QString& text) {
        journey.Type("printf '%s' '");
        journey.Keys("ctrl+shift+v");
        journey.Type("' > ~/" + file + "\n");
        return journey.WaitFor(
            [&] { return Files::Read(QDir::homePath() + "/" + file).value_or(QByteArray()) == text.toUtf8(); });
    };
    EXPECT_TRUE(pastesInto("copied.txt", word)) << Shown(journey);
    const QString other = QString::fromUtf8("Ünïcødé — 中文 ✓");
    QGuiApplication::clipboard()->setText(other);
    EXPECT_TRUE(pastesInto("pasted.txt", other)) << Shown(journey);
    // A file manager's copy offers the files and their names as text: the names are pasted.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QDir::homePath() + "/copied.txt")});
    files->setText(QDir::homePath() + "/copied.txt");
    QGuiApplication::clipboard()->setMimeData(files);
    EXPECT_TRUE(pastesInto("named.txt", QDir::homePath() + "/copied.txt")) << Shown(journey);
    journey.Screenshot("pasted");
}

TEST(Terminal, KeepsEscapeForTheEditorStopsAJobAndDrawsFullScreenPrograms)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "cmd under Wine 8 reads nothing from the pseudo console (docs/platforms.md)";
    const SeededData data;
    const auto started = StartWithTerminal(data);
    Journey& journey = *started;

    journey.Type("vi ~/note.txt\n");
    ASSERT_TRUE(journey.WaitFor(
        [] { return Running("vi " + QDir::homePath() + "/note.txt") || Running("vi ~/note.txt"); }));
    journey.Type("iab");
    journey.Keys("Left");
    journey.Type("X");
    journey.Keys("Escape");
    WaitForRow(journey, "aXb");
    journey.Screenshot("vi");
    journey.Type(":wq\n");
    ASSERT_TRUE(journey.WaitFor([] {
        QFile file(QDir::homePath() + "/note.txt");
        return file.open(QIODevice::ReadOnly) && file.readAll() == "aXb\n";
    }));
    // Escape was the editor's: the panel is still open.
    EXPECT_TRUE(journey.Find(ScreenName, 2s));
    ASSERT_TRUE(journey.WaitFor([] { return !Running("vi " + QDir::homePath() + "/note.txt"); }));

    journey.Type("sleep 4242\n");
    ASSERT_TRUE(journey.WaitFor([] { return Running("sleep 4242"); }));
    journey.Keys("ctrl+c");
    ASSERT_TRUE(journey.WaitFor([] { return !Running("sleep 4242"); }));

    // Full-screen programs draw on the alternate screen; each is looked at once it has drawn.
    QFile services("/etc/services");
    ASSERT_TRUE(services.open(QIODevice::ReadOnly));
    const QString firstLine = QString::fromUtf8(services.readLine()).trimmed();
    const struct {
        const char* command;
        const char* process;
        std::function<bool(const QStringList&)> drawn;
        const char* quit;
    } programs[] = {
        {"top", "top",
         [](const QStringList& rows) {
             return rows.size() > 8 && rows[0].startsWith("top - ") && rows[0].contains("load average") &&
                    std::ranges::any_of(rows, [](const QString& row) { return row.contains("PID USER"); });
         },
         "q"},
        {"less /etc/services", "less /etc/services",
         [&](const QStringList& rows) {
             // Its prompt, at first the file's name, on the last row.
             return !rows.isEmpty() && rows[0] == firstLine &&
                    (rows.back() == "/etc/services" || rows.back().startsWith(':'));
         },
         "q"},
        {"tmux", "tmux",
         [](const QStringList& rows) { return rows.size() > 2 && rows.back().startsWith("[0] 0:"); }, "ctrl+d"},
    };
    for (const auto& [command, process, drawn, quit] : programs) {
        journey.Type(QString(command) + "\n");
        ASSERT_TRUE(WaitForScreen(journey, drawn)) << command << " drew:\n" << Shown(journey);
        const QImage picture = journey.Screenshot(QString(command).split(' ').front());
        if (QString(command) == "tmux") {
            // Its status bar is one band of green along the bottom row, without seams between the cells: along
            // the band's top line, in the stretch between its texts, every pixel is the band's.
            const QRect screen = journey.Get(ScreenName).Bounds;
            const auto green = [&](int y) {
                const QColor c = picture.pixelColor(screen.center().x(), y);
                return c.green() > 150 && c.red() < 100 && c.blue() < 100;
            };
            int top = screen.bottom();
            while (top > screen.top() && !green(top))
                --top;
            while (top > screen.top() && green(top - 1))
                --top;
            ASSERT_TRUE(green(top)) << "no green status bar";
            const int y = top + 1;
            const QColor band = picture.pixelColor(screen.center().x(), y);
            int other = 0;
            for (int x = screen.left() + screen.width() / 5; x < screen.left() + screen.width() * 3 / 5; ++x)
                other += picture.pixelColor(x, y) != band;
            EXPECT_EQ(other, 0) << "seams or gaps in tmux's status bar";
        }
        journey.Keys(quit);
        ASSERT_TRUE(journey.WaitFor([&] { return !Running(process); }));
    }
    // Quitting leaves no child behind.
    journey.Type("sleep 4343 &\n");
    ASSERT_TRUE(journey.WaitFor([] { return Running("sleep 4343"); }));
    journey.End();
    EXPECT_TRUE(journey.WaitFor([] { return !Running("sleep 4343"); })) << "a job outlived the program";
}

TEST(Terminal, KeepsTheShellWhileClosedAndWaitsForARestartAfterItEnds)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "cmd under Wine 8 reads nothing from the pseudo console (docs/platforms.md)";
    {
        const SeededData data;
        const auto started = StartWithTerminal(data);
        Journey& journey = *started;
        journey.Type("echo before the close; sleep 4444\n");
        ASSERT_TRUE(journey.WaitFor([] { return Running("sleep 4444"); }));
        CloseTerminal(journey);
        journey.Screenshot("closed");
        EXPECT_TRUE(Running("sleep 4444"));
        OpenTerminal(journey);
        EXPECT_EQ(Starts(journey), 1) << "the same shell";
        WaitForRow(journey, "before the close");
        journey.Screenshot("reopened");
        journey.Keys("ctrl+c");
        ASSERT_TRUE(journey.WaitFor([] { return !Running("sleep 4444"); }));

        // The shell ends: the screen dims under a restart button, and only that button starts another.
        journey.Type("exit 3\n");
        ASSERT_TRUE(journey.WaitForLog("terminal: the shell ended with code 3"));
        const AccessibleElement restart = journey.Get("Start a new shell");
        journey.Screenshot("ended");
        EXPECT_EQ(Starts(journey), 1);
        journey.Click(restart.Centre());
        ASSERT_TRUE(journey.WaitFor([&] { return Starts(journey) == 2; }));
    }
    {
        const SeededData data(R"("keepRunningWhenClosed": false)");
        const auto started = StartWithTerminal(data);
        Journey& journey = *started;
        journey.Type("sleep 4545\n");
        ASSERT_TRUE(journey.WaitFor([] { return Running("sleep 4545"); }));
        CloseTerminal(journey);
        EXPECT_TRUE(journey.WaitFor([] { return !Running("sleep 4545"); })) << "the shell outlived the panel";
    }
}

TEST(Terminal, StaysResponsiveWhileMegabytesPrintAndWhileALargePasteWaitsForItsReader)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "cmd under Wine 8 reads nothing from the pseudo console (docs/platforms.md)";
    const SeededData data;
    const auto started = StartWithTerminal(data);
    Journey& journey = *started;

    // Build-log lines by the megabyte (the release build's 50 MB are timed in tools/bench). While they pour in,
    // the panel closes and opens again at once, and the printing goes on behind it to its last line.
    journey.Type("yes 'compiling src/feature/part.cpp ... done in 0.042 s' | head -c 10485760; "
                 "echo printed=$((6*7))\n");
    ASSERT_TRUE(journey.WaitFor([] { return Running("head -c 10485760"); }));
    ASSERT_TRUE(WaitForScreen(journey, [](const QStringList& rows) {
        return rows.contains("compiling src/feature/part.cpp ... done in 0.042 s");
    })) << Shown(journey);
    journey.Screenshot("printing");
    CloseTerminal(journey);
    EXPECT_TRUE(Running("head -c 10485760")) << "the panel only closed once the printing was over";
    OpenTerminal(journey);
    WaitForRow(journey, ".*printed=42", 120s);
    journey.Screenshot("printed");
    EXPECT_EQ(Starts(journey), 1);

    // 2 MB pasted into a program that reads nothing for a while: the writes wait in our queue, the panel closes
    // and opens meanwhile, and the reader gets every byte once it reads.
    const QByteArray pasted = QByteArray("0123456789abcdef").repeated(131072);
    journey.Type("stty raw -echo; sleep 6; head -c " + QString::number(pasted.size()) +
                 " > ~/pasted.txt; stty sane; echo pasted=$((6*7))\n");
    ASSERT_TRUE(journey.WaitFor([] { return Running("sleep 6"); }));
    QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
    journey.Keys("ctrl+shift+v");
    CloseTerminal(journey);
    EXPECT_TRUE(Running("sleep 6")) << "the panel only closed once the reader had woken";
    OpenTerminal(journey);
    WaitForRow(journey, "pasted=42", 60s);
    EXPECT_EQ(Files::Read(QDir::homePath() + "/pasted.txt").value_or(QByteArray()), pasted);
    journey.Screenshot("pasted-while-asleep");
}
