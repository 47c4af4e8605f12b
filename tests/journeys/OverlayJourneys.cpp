// The overlay window on the throw-away desktop, driven by real pointer and key input: it drops, opens, closes,
// lets clicks beside it through to the program underneath, never takes that program's keyboard while closed and
// hands it back when its panel closes. The stage program shows it with workspaces of its own.

#include "support/Journey.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

using namespace VorleQuib;

namespace {

struct Stage {
    explicit Stage(QStringList arguments, double scale = 1)
        : journey({.Program = Journey::TestProgram("OverlayStage"),
                   .Arguments = std::move(arguments),
                   .Scale = scale}),
          scale(scale)
    {
        // The stage's log exists once it has started.
        const QString log = journey.DataFolder() + "/logs/vorlequib.log";
        if (!journey.WaitFor([&] { return QFile::exists(log); }) || !journey.WaitForLog("island loaded "))
            throw std::runtime_error("the overlay's content never loaded");
        const QImage screen = journey.Screenshot("start");
        width = screen.width();
    }

    QPoint TopCentre(double y) const { return {width / 2, int(y * scale)}; }

    /// Moves the pointer onto the top-centre strip as a hand does, in more than one step: a window of Wine's
    /// is not told of a pointer that jumps into it.
    void Touch()
    {
        journey.MoveTo(TopCentre(0) + QPoint(-2, 0));
        journey.MoveTo(TopCentre(0));
    }

    /// Touches the strip until the pill has dropped, as a hand moves again over a pill that did not come. Under
    /// Wine a touch in the first moment after the window came onto the screen was not seen now and then (the
    /// pill stayed up for 8 s under a pointer at rest and dropped at the next touch).
    bool DropPill(const QString& picture)
    {
        return journey.WaitFor([&] {
            Touch();
            return DarkAt(journey.Screenshot(picture), TopCentre(32));
        });
    }

    int Motions(const QString& text) const
    {
        return int(std::ranges::count_if(journey.Log(), [&](const QString& line) {
            return line.startsWith("motion ") && line.contains(text);
        }));
    }
    /// Waits for one more motion line with `text` than were seen when this was last asked.
    bool WaitForMotion(const QString& text, Seconds patience = 20s)
    {
        const int before = seen[text];
        const bool arrived = journey.WaitFor([&] { return Motions(text) > before; }, patience);
        seen[text] = Motions(text);
        return arrived;
    }

    /// How dark the screen is at a point: the shape is black.
    bool DarkAt(const QImage& screen, QPoint point) const { return screen.pixelColor(point).lightness() < 50; }

    Journey journey;
    double scale;
    /// How many motion lines with a text have been waited for.
    std::map<QString, int> seen;
    int width = 0;
};

} // namespace

TEST(Overlay, PillDropsOnTouchOpensOnClickAndClosesWhenLeft)
{
    for (const double scale : {1.0, 1.5}) {
        Stage stage({"--pill"}, scale);
        const QString suffix = scale == 1 ? "-1" : "-1.5";
        // Idle, the pill hides above the screen's edge: nothing dark at the top centre.
        stage.journey.MoveTo({stage.width / 2, int(700 * scale)});
        QImage idle = stage.journey.Screenshot("pill-idle" + suffix);
        EXPECT_FALSE(stage.DarkAt(idle, stage.TopCentre(30))) << scale;

        // Touching the top-centre strip drops the pill.
        EXPECT_TRUE(stage.DropPill("pill-dropped" + suffix)) << scale;

        // A click springs the panel open on the stage's Quib workspace.
        stage.journey.Click(stage.TopCentre(32));
        EXPECT_TRUE(stage.journey.Find("StageWorkspace").has_value()) << scale;
        EXPECT_TRUE(stage.WaitForMotion("to Quib")) << scale;
        stage.journey.Screenshot("pill-open" + suffix);

        // Leaving it closes it.
        stage.journey.MoveTo({stage.width / 2, int(800 * scale)});
        EXPECT_TRUE(stage.WaitForMotion("to closed")) << scale;
        stage.journey.Screenshot("pill-closed" + suffix);
    }
}

TEST(Overlay, CutOutOpensOnClickAndClosesOnEscapeButNotFromATextBox)
{
    for (const double scale : {1.0, 1.5}) {
        Stage stage({}, scale);
        const QString suffix = scale == 1 ? "-1" : "-1.5";
        stage.journey.MoveTo({stage.width / 2, int(700 * scale)});
        EXPECT_TRUE(stage.DarkAt(stage.journey.Screenshot("cutout-idle" + suffix), stage.TopCentre(3)))
            << scale;

        stage.journey.Click(stage.TopCentre(4));
        stage.journey.Get("StageWorkspace");
        EXPECT_TRUE(stage.WaitForMotion("to Quib")) << scale;
        stage.journey.Screenshot("cutout-open" + suffix);
        stage.journey.Keys("Escape");
        EXPECT_TRUE(stage.WaitForMotion("to closed")) << scale;
        stage.journey.Screenshot("cutout-closed" + suffix);

        // Escape typed into the panel's text box is the box's own. The box is clicked once the panel has
        // opened, and has the keys once it shows what was typed.
        stage.journey.Click(stage.TopCentre(4));
        EXPECT_TRUE(stage.WaitForMotion("to Quib")) << scale;
        stage.journey.Click("StageTextBox");
        stage.journey.Type("abc");
        EXPECT_TRUE(stage.journey.WaitFor([&] {
            const auto box = stage.journey.Find("StageTextBox", 1s);
            return box && box->Value == "abc";
        })) << scale;
        stage.journey.Keys("Escape");
        stage.journey.Screenshot("cutout-escape-in-text-box" + suffix);
        EXPECT_FALSE(stage.journey.WaitFor([&] { return stage.Motions("to closed") > 1; }, 2s))
            << "Escape in the text box closed the panel";
    }
}

TEST(Overlay, DockSwitchesWorkspacesAndTheShapeMorphsInBothStylesAtEachScale)
{
    for (const double scale : {1.0, 1.5}) {
        for (const bool pill : {false, true}) {
            Stage stage(pill ? QStringList{"--pill"} : QStringList{}, scale);
            const QString name = QString(pill ? "pill" : "cutout") + (scale == 1 ? "-1" : "-1.5");
            // Frames of each transition are kept for looking at: the opening, the morph and the closing.
            const auto frames = [&](const QString& transition) {
                for (int frame = 0; frame < 4; ++frame)
                    stage.journey.Screenshot(QString("%1-%2-%3").arg(name, transition).arg(frame));
            };
            // The pill is clicked once it has dropped; before that only its trigger strip takes the pointer.
            if (pill)
                ASSERT_TRUE(stage.DropPill(name + "-dropped")) << name;
            else
                stage.Touch();
            stage.journey.Click(stage.TopCentre(pill ? 32 : 4));
            frames("open");
            const auto wide = stage.journey.Get("StageWorkspace");
            EXPECT_TRUE(stage.WaitForMotion("to Quib")) << name;

            // The narrower workspace: the shape morphs around it, and the pointer on the dock keeps it open.
            stage.journey.Click("StageMusicTab");
            frames("morph");
            const auto narrow = stage.journey.Get("StageMusic");
            EXPECT_TRUE(stage.WaitForMotion("to Music")) << name;
            EXPECT_LT(narrow.Bounds.width(), wide.Bounds.width()) << name;

            stage.journey.Click("StageWidgetsTab");
            EXPECT_TRUE(stage.WaitForMotion("to Quib")) << name;
            stage.journey.MoveTo({stage.width / 2, int(900 * scale)});
            frames("close");
            EXPECT_TRUE(stage.WaitForMotion("to closed")) << name;
        }
    }
}

TEST(Overlay, ClicksBesideTheShapeReachTheProgramUnderneathWhichKeepsOrGetsBackTheKeyboard)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "the program underneath is an xterm, whose focus Wine's windows cannot hand back; "
                        "the native layer's check does this under Wine with Notepad";
    for (const bool pill : {false, true}) {
        Stage stage(pill ? QStringList{"--pill"} : QStringList{});
        const QString style = pill ? "pill" : "cutout";
        // A terminal under the overlay's band, left of the shape, that writes each line typed into it to a
        // file.
        TempFolder folder;
        const QString typed = folder.Path("typed.txt");
        QProcess terminal;
        terminal.start("xterm", {"-geometry", "60x12+80+40", "-e", "bash", "-c",
                                 QString("while read -r line; do echo \"$line\" >> '%1'; done").arg(typed)});
        ASSERT_TRUE(terminal.waitForStarted());
        const QPoint inTerminal(300, 120);
        const auto lines = [&] {
            return QString::fromUtf8(folder.Read("typed.txt")).split('\n', Qt::SkipEmptyParts);
        };

        // Beside the closed shape the click reaches the terminal, inside the overlay's window.
        ASSERT_TRUE(stage.journey.WaitFor([&] {
            stage.journey.Click(inTerminal);
            stage.journey.Type("ready\n");
            return lines().contains("ready");
        }));
        stage.journey.Screenshot(style + "-terminal-beside");

        // Hovering the shape leaves the keyboard with the terminal.
        stage.Touch();
        stage.journey.Type("one");
        // A click opens the panel, which takes the keyboard; Escape closes it and hands the keyboard back.
        stage.journey.Click(stage.TopCentre(pill ? 32 : 4));
        stage.journey.Get("StageWorkspace");
        EXPECT_TRUE(stage.WaitForMotion("to Quib")) << style;
        stage.journey.Keys("Escape");
        EXPECT_TRUE(stage.WaitForMotion("to closed")) << style;
        stage.journey.Type("two\n");
        EXPECT_TRUE(stage.journey.WaitFor([&] { return lines().contains("onetwo"); }))
            << style << ": " << lines().join(" | ");

        // A click beside the open shape closes it and reaches the terminal.
        stage.Touch();
        stage.journey.Click(stage.TopCentre(pill ? 32 : 4));
        stage.journey.Get("StageWorkspace");
        EXPECT_TRUE(stage.WaitForMotion("to Quib")) << style;
        stage.journey.Screenshot(style + "-open-over-terminal");
        stage.journey.Click(inTerminal);
        EXPECT_TRUE(stage.WaitForMotion("to closed")) << style;
        stage.journey.Type("three\n");
        EXPECT_TRUE(stage.journey.WaitFor([&] { return lines().contains("three"); }))
            << style << ": " << lines().join(" | ");
        terminal.kill();
        terminal.waitForFinished();
    }
}

TEST(Overlay, EscapeInATerminalKeepsThePanelOpenAMenuHoldsItAndAnOutsidePressClosesIt)
{
    Stage stage({});
    stage.journey.Click(stage.TopCentre(4));
    stage.journey.Get("StageWorkspace");
    // The dock is clicked once the panel has opened, as in the dock's journey.
    EXPECT_TRUE(stage.WaitForMotion("to Quib"));
    stage.journey.Click("StageMusicTab");
    stage.journey.Get("StageMusic");
    EXPECT_TRUE(stage.WaitForMotion("to Music"));

    // A focused terminal keeps its Escape, as a text box does.
    stage.journey.Click("StageTerminal");
    stage.journey.Keys("Escape");
    EXPECT_FALSE(stage.journey.WaitFor([&] { return stage.Motions("to closed") > 0; }, 2s))
        << "Escape in the terminal closed the panel";

    // The context menu holds the panel open while the pointer is away.
    stage.journey.RightClick("StageMusic");
    stage.journey.Screenshot("menu-open");
    stage.journey.MoveTo({stage.width / 2, 900});
    EXPECT_FALSE(stage.journey.WaitFor([&] { return stage.Motions("to closed") > 0; }, 2s))
        << "the panel closed under its menu";
    // Once the menu is gone, the pointer away closes the panel.
    stage.journey.Keys("Escape");
    EXPECT_TRUE(stage.WaitForMotion("to closed"));

    // A press outside the open panel closes it.
    const int opened = stage.Motions(" to ") - stage.Motions("to closed");
    stage.journey.Click(stage.TopCentre(4));
    EXPECT_TRUE(
        stage.journey.WaitFor([&] { return stage.Motions(" to ") - stage.Motions("to closed") > opened; }));
    stage.journey.Click(QPoint(200, 800));
    EXPECT_TRUE(stage.WaitForMotion("to closed"));
}

TEST(Overlay, AClickOnTheShapeWhileNotepadIsInFrontTakesTheKeysAndEscapeGivesThemBack)
{
    if (!Journey::UnderWine())
        GTEST_SKIP() << "Notepad is a program of Windows; on Linux the journey beside the shape does this with "
                        "an xterm";
    const auto xdotool = [](const QStringList& arguments) {
        QProcess tool;
        tool.start("xdotool", arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    };
    const auto windowOf = [&](const QString& program) {
        return xdotool({"search", "--onlyvisible", "--class", program}).split('\n').value(0);
    };
    QProcess notepad;
    notepad.setChildProcessModifier([] { ::setsid(); });
    notepad.start("wine", {"notepad"});
    ASSERT_TRUE(notepad.waitForStarted());
    Stage stage(QStringList{"--pill"});
    QString other;
    ASSERT_TRUE(stage.journey.WaitFor([&] { return !(other = windowOf("notepad.exe")).isEmpty(); }));
    xdotool({"windowmove", "--sync", other, "100", "200"});
    // Notepad in front, with the keyboard.
    ASSERT_TRUE(stage.journey.WaitFor([&] {
        stage.journey.Click(QPoint(300, 400));
        return xdotool({"getwindowfocus"}) == other;
    }));

    // A click on the dropped pill opens the panel, which takes the keys: Escape reaches it and closes it.
    ASSERT_TRUE(stage.DropPill("dropped-over-notepad"));
    stage.journey.Click(stage.TopCentre(32));
    stage.journey.Get("StageWorkspace");
    EXPECT_TRUE(stage.WaitForMotion("to Quib"));
    stage.journey.Screenshot("open-over-notepad");
    EXPECT_TRUE(stage.journey.WaitFor([&] {
        return xdotool({"getwindowfocus"}) == windowOf("OverlayStage.exe");
    })) << "the keyboard stayed with Notepad";
    stage.journey.Keys("Escape");
    EXPECT_TRUE(stage.WaitForMotion("to closed"));
    // Closing hands the keyboard back.
    EXPECT_TRUE(stage.journey.WaitFor([&] { return xdotool({"getwindowfocus"}) == other; }));
    stage.journey.Screenshot("closed-over-notepad");
    ::kill(-pid_t(notepad.processId()), SIGKILL);
    notepad.waitForFinished();
}
