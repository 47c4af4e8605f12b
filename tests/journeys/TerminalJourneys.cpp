// The terminal workspace as a user meets it in the program: turned on, opened with its shortcut, typed into,
// closed and opened again, and its shell ended.

#include "support/Journey.h"

#include <QDir>

using namespace VorleQuib;

namespace {

/// A data folder whose settings have the terminal on, with `terminal` (JSON members) added to its record.
class SeededData {
public:
    explicit SeededData(const QString& terminal = {})
    {
        const QString folder = Journey::UnderWine()
                                   ? qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" +
                                         qEnvironmentVariable("USER") + "/AppData/Local/VorleQuib"
                                   : home_.filePath("VorleQuib");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile file(folder + "/settings.json");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"terminalSettings": {"enabled": true%1}})")
                       .arg(terminal.isEmpty() ? QString() : ", " + terminal)
                       .toUtf8());
    }
    QString Home() const { return home_.path(); }

private:
    QTemporaryDir home_;
};

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// Opens the terminal with its shortcut, as a user would, and clicks into it.
AccessibleElement OpenTerminal(Journey& journey)
{
    journey.MoveTo({960, 300});
    journey.Keys("ctrl+shift+1");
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

TEST(Terminal, StartsOnlyWhenOpenedRunsCommandsAndFollowsTheFolder)
{
    const SeededData data;
    Journey journey({.DataHome = data.Home()});
    ASSERT_TRUE(journey.WaitForLog("hotkeys: registered Terminal=Ctrl + Shift + 1")) << LogOf(journey);
    EXPECT_TRUE(journey.Log().filter("terminal: started").isEmpty()) << "a shell before the workspace opened";

    OpenTerminal(journey);
    ASSERT_TRUE(journey.WaitForLog("terminal: started")) << LogOf(journey);
    journey.Type("echo hi > " + QString(Journey::UnderWine() ? "hi.txt" : "~/hi.txt") + "\n");
    if (!Journey::UnderWine()) {
        ASSERT_TRUE(journey.WaitFor([] { return QFile::exists(QDir::homePath() + "/hi.txt"); }));
        QDir(HomeFolder()).mkpath("sub; calc");
        journey.Type("cd ~/'sub; calc'\n");
        journey.Get("~/sub; calc");
    }
    journey.Screenshot("typed");
}
