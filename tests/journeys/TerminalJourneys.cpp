// The terminal workspace as a user meets it in the program: turned on, opened with its shortcut, typed into,
// closed and opened again, and its shell ended.

#include "support/Journey.h"
#include "support/SeededData.h"

#include <QDir>
#include <QRegularExpression>

using namespace VorleQuib;

namespace {

/// A data folder whose settings have the terminal on, with `terminal` (JSON members) added to its record.
class SeededData : public Testing::SeededData {
public:
    explicit SeededData(const QString& terminal = {})
        : Testing::SeededData(QStringLiteral(R"("terminalSettings": {"enabled": true%1})")
                                  .arg(terminal.isEmpty() ? QString() : ", " + terminal))
    {
    }
};

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// The terminal's shortcut as the program registered it ("Ctrl + Shift + 2" becomes "ctrl+shift+2"): its place
/// among the features' shortcuts depends on which features the build holds.
QString TerminalChord(const Journey& journey)
{
    static const QRegularExpression pattern(QStringLiteral("Terminal=([^,;]+)"));
    for (const QString& line : journey.Log().filter("hotkeys: registered")) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            return match.captured(1).trimmed().toLower().remove(u' ');
    }
    throw std::runtime_error("no shortcut for the terminal: " + LogOf(journey));
}

/// Opens the terminal with its shortcut, as a user would, and clicks into it.
AccessibleElement OpenTerminal(Journey& journey)
{
    // The shortcut opens the overlay's panel only once the overlay has its content.
    if (!journey.WaitForLog("island loaded "))
        throw std::runtime_error("the overlay's content never loaded: " + LogOf(journey));
    journey.MoveTo({960, 300});
    journey.Keys(TerminalChord(journey));
    const auto found = journey.Find("Terminal screen");
    if (!found) {
        journey.Screenshot("no-terminal");
        throw std::runtime_error("no terminal screen: " + LogOf(journey));
    }
    const AccessibleElement screen = *found;
    journey.Click(screen.Centre());
    return screen;
}

QString HomeFolder()
{
    return Journey::UnderWine() ? QString() : QDir::homePath();
}

} // namespace

bool Running(const QString& commandLine)
{
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile file("/proc/" + entry + "/cmdline");
        if (file.open(QIODevice::ReadOnly) &&
            file.readAll().replace('\0', ' ').trimmed() == commandLine.toUtf8())
            return true;
    }
    return false;
}

/// How many pixels differ between two looks at the screen.
int Changed(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); y += 2)
        for (int x = 0; x < std::min(a.width(), b.width()); x += 2)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

/// The program on `data`, with the terminal open and its shell started.
std::unique_ptr<Journey> StartWithTerminal(const SeededData& data)
{
    auto journey = std::make_unique<Journey>(JourneyOptions{.DataHome = data.Home()});
    if (!journey->WaitForLog("hotkeys: registered"))
        throw std::runtime_error("no shortcut for the terminal: " + LogOf(*journey));
    OpenTerminal(*journey);
    if (!journey->WaitForLog("terminal: started"))
        throw std::runtime_error("no shell started: " + LogOf(*journey));
    return journey;
}

int Starts(const Journey& journey)
{
    return int(journey.Log().filter("terminal: started").size());
}

TEST(Terminal, StartsOnlyWhenOpenedRunsCommandsAndFollowsTheFolder)
{
    if (Journey::UnderWine())
        GTEST_SKIP()
            << "under Wine the shortcut leaves the panel closed: the panel takes the foreground for the "
               "terminal, which Wine loses on a pop-up's first activation (docs/platforms.md)";
    const SeededData data;
    Journey journey({.DataHome = data.Home()});
    ASSERT_TRUE(journey.WaitForLog("hotkeys: registered")) << LogOf(journey);
    EXPECT_EQ(Starts(journey), 0) << "a shell before the workspace opened";

    OpenTerminal(journey);
    ASSERT_TRUE(journey.WaitForLog("terminal: started")) << LogOf(journey);
    if (Journey::UnderWine()) {
        // Wine 8 starts cmd in the pseudo console but gives it no handles on it (docs/platforms.md): the screen
        // shows what the console itself writes, and no prompt.
        EXPECT_TRUE(journey.WaitForLog("terminal: started C:\\windows\\system32\\cmd.exe")) << LogOf(journey);
        journey.Screenshot("cmd");
        return;
    }
    journey.Type("echo hi > ~/hi.txt; echo hi\n");
    ASSERT_TRUE(journey.WaitFor([] { return QFile::exists(QDir::homePath() + "/hi.txt"); }));
    QDir(HomeFolder()).mkpath("sub; calc");
    journey.Type("cd ~/'sub; calc'\n");
    journey.Get("~/sub; calc");
    journey.Screenshot("typed");

    // The terminal application opens in that folder, handed over as its working folder.
    journey.Click(journey.Get("Open in terminal").Centre());
    ASSERT_TRUE(journey.WaitFor([] {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile name("/proc/" + entry + "/comm");
            if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "xterm" &&
                QFileInfo("/proc/" + entry + "/cwd").canonicalFilePath() == QDir::homePath() + "/sub; calc")
                return true;
        }
        return false;
    }));
}

TEST(Terminal, KeepsEscapeForTheEditorAndStopsAJobWithCtrlC)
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
    journey.Screenshot("vi");
    journey.Type(":wq\n");
    ASSERT_TRUE(journey.WaitFor([] {
        QFile file(QDir::homePath() + "/note.txt");
        return file.open(QIODevice::ReadOnly) && file.readAll() == "aXb\n";
    }));
    // Escape was the editor's: the panel is still open.
    EXPECT_TRUE(journey.Find("Terminal screen", 2s));
    ASSERT_TRUE(journey.WaitFor([] { return !Running("vi " + QDir::homePath() + "/note.txt"); }));

    journey.Type("sleep 4242\n");
    ASSERT_TRUE(journey.WaitFor([] { return Running("sleep 4242"); }));
    journey.Keys("ctrl+c");
    ASSERT_TRUE(journey.WaitFor([] { return !Running("sleep 4242"); }));

    // Full-screen programs draw on the alternate screen.
    for (const char* program : {"top", "less /etc/services", "tmux"}) {
        journey.Type(QString(program) + "\n");
        ASSERT_TRUE(
            journey.WaitFor([&] { return Running(program) || Running(QString(program) + ": server"); }));
        journey.Screenshot(QString(program).split(' ').front());
        journey.Keys(QString(program) == "tmux" ? "ctrl+d" : "q");
        ASSERT_TRUE(journey.WaitFor([&] { return !Running(program); }));
    }

    // Turning the terminal off leaves no child behind.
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
        journey.Type("sleep 4444; echo after the job\n");
        ASSERT_TRUE(journey.WaitFor([] { return Running("sleep 4444"); }));
        journey.Keys(TerminalChord(journey));
        ASSERT_TRUE(journey.WaitForLog("motion Collapse to closed")) << LogOf(journey);
        journey.Screenshot("closed");
        EXPECT_TRUE(Running("sleep 4444"));
        OpenTerminal(journey);
        EXPECT_EQ(Starts(journey), 1) << "the same shell";
        journey.Screenshot("reopened");
        journey.Keys("ctrl+c");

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
        journey.Keys(TerminalChord(journey));
        ASSERT_TRUE(journey.WaitForLog("motion Collapse to closed")) << LogOf(journey);
        EXPECT_TRUE(journey.WaitFor([] { return !Running("sleep 4545"); })) << "the shell outlived the panel";
    }
}
