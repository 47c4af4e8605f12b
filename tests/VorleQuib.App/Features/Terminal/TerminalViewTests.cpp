#include "VorleQuib.App/Features/Terminal/Screen/TerminalScreen.h"
#include "VorleQuib.App/Features/Terminal/TerminalSession.h"
#include "VorleQuib.App/Features/Terminal/TerminalView.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/StandInVorleHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// Takes what the shell is sent, and lets the test print.
class FakeConsole : public PseudoConsole {
public:
    FakeConsole(QByteArray& written, Handlers& handlers) : written_(written), handlers_(handlers) {}
    void Run(Handlers handlers) override { handlers_ = std::move(handlers); }
    void End(std::chrono::milliseconds) override {}
    void Write(QByteArray bytes) override { written_ += bytes; }
    void Resize(int, int) override {}
    qint64 ProcessId() const override { return 7; }
    qsizetype QueuedInput() const override { return 0; }

private:
    QByteArray& written_;
    Handlers& handlers_;
};

struct ViewFixture {
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store = SettingsStore::Load(Folder.Path("settings.json"));
    QByteArray Written;
    PseudoConsole::Handlers Handlers;
    TerminalSession Session{[this](const PseudoConsoleStart&, int, int) {
        return std::make_unique<FakeConsole>(Written, Handlers);
    }};
    StandInVorleHost Host;
    Window Shown{1200, 400};
    Grid* Row = &Shown.Root.Add<Grid>().Columns({Star, Star});

    ViewFixture()
    {
        // As the program does before it shows anything: Qt under Wine fails on icon glyphs that no font has.
        static const int fonts = Fonts::LoadFolder(AppPaths::Program("Assets/Fonts"));
        EXPECT_GT(fonts, 0);
        TerminalSettings settings;
        settings.Enabled = true;
        Store->Set<TerminalSettings>("terminalSettings", settings);
        Session.Initialize(*Store);
    }

    TerminalView& AddView(int column)
    {
        auto& view = Row->Add<TerminalView>(WorkspaceContext{*Store, Host, {1920, 1080}}, Session);
        view.SetGridCell(0, column);
        Shown.Layout();
        EXPECT_TRUE(WaitUntil([&] { return view.IsPageReady(); }));
        return view;
    }

    void Print(const QByteArray& bytes)
    {
        Handlers.Output(bytes);
        RunPendingEvents();
        EXPECT_TRUE(WaitUntil([&] { return Session.ReplayBytes() > 0; }));
    }
};

} // namespace

TEST(TerminalView, AnswersTheShellsQueriesOnceAndNotForAReplay)
{
    ViewFixture fixture;
    TerminalView& first = fixture.AddView(0);
    first.OnVisibleChanged(true);
    ASSERT_TRUE(fixture.Session.IsRunning());
    EXPECT_EQ(fixture.Host.KeepsEscapeFor, &first.Screen());

    TerminalView& second = fixture.AddView(1);
    second.OnVisibleChanged(true);
    // Both screens show the output, and the cursor query is answered by one of them only.
    fixture.Print("hello\x1b[6n");
    ASSERT_TRUE(WaitUntil([&] { return !fixture.Written.isEmpty(); }));
    RunPendingEvents();
    EXPECT_EQ(fixture.Written, "\x1b[1;6R");
    EXPECT_EQ(first.Screen().VisibleText().front(), "hello");
    EXPECT_EQ(second.Screen().VisibleText().front(), "hello");

    // A third view replays the output without answering again.
    TerminalView& third = fixture.AddView(1);
    third.OnVisibleChanged(true);
    EXPECT_EQ(third.Screen().VisibleText().front(), "hello");
    EXPECT_EQ(fixture.Written, "\x1b[1;6R");

    // Typing reaches the shell from whichever view has the keyboard.
    third.Screen().Focus();
    fixture.Shown.Key(Qt::Key_L, "l");
    EXPECT_EQ(fixture.Written, "\x1b[1;6Rl");

    // Hiding gives back the hold on the panel; an ended shell shows the restart button.
    third.OnVisibleChanged(false);
    EXPECT_FALSE(fixture.Host.KeptOpen);
    fixture.Handlers.Exited(3);
    ASSERT_TRUE(WaitUntil([&] { return fixture.Session.HasExited(); }));
    EXPECT_FALSE(first.StatusPanel().IsCollapsed());
    EXPECT_EQ(first.StatusTitle().Text(), "The shell has ended");
    EXPECT_DOUBLE_EQ(first.Screen().Opacity(), 0.35);
    first.Dispose();
    second.Dispose();
    EXPECT_EQ(fixture.Session.VisibleViews(), 0);
}

TEST(TerminalView, PastesWhatTheClipboardHoldsWithoutWaitingForItOnTheUIThread)
{
    ViewFixture fixture;
    TerminalView& view = fixture.AddView(0);
    view.OnVisibleChanged(true);
    ASSERT_TRUE(fixture.Session.IsRunning());
    QGuiApplication::clipboard()->setText("echo one\necho two");
    view.Screen().Focus();
    fixture.Shown.Key(Qt::Key_V, "V", Qt::ControlModifier | Qt::ShiftModifier);
    // The program that owns the copy answers in its own time: the gesture is handled before the text arrives,
    // and what is typed meanwhile follows it.
    fixture.Shown.Key(Qt::Key_Semicolon, ";");
    EXPECT_EQ(fixture.Written, "");
    ASSERT_TRUE(WaitUntil([&] { return !fixture.Written.isEmpty(); }));
    EXPECT_EQ(fixture.Written, "echo one\recho two;");

    // A file manager's copy offers the files and, as text, their names: the names are pasted.
    auto* files = new QMimeData();
    files->setUrls({QUrl::fromLocalFile("/tmp/notes one.txt")});
    files->setText("/tmp/notes one.txt");
    QGuiApplication::clipboard()->setMimeData(files);
    fixture.Written.clear();
    fixture.Shown.Key(Qt::Key_V, "V", Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil([&] { return !fixture.Written.isEmpty(); }));
    EXPECT_EQ(fixture.Written, "/tmp/notes one.txt");

    // An empty clipboard pastes nothing.
    QGuiApplication::clipboard()->clear();
    fixture.Written.clear();
    fixture.Shown.Key(Qt::Key_V, "V", Qt::ControlModifier | Qt::ShiftModifier);
    RunPendingEvents();
    EXPECT_EQ(fixture.Written, "");
    view.Dispose();
}

TEST(TerminalView, FitsTheFolderAndPicksThePlateColour)
{
    EXPECT_EQ(TerminalView::FitTitle("~/short", 680), "~/short");
    const QString path = "/home/ann/" + QString(100, u'x') + "/project";
    const QString fitted = TerminalView::FitTitle(path, 680);
    EXPECT_EQ(fitted.size(), 80);
    EXPECT_TRUE(fitted.startsWith(u'…') && fitted.endsWith("/project"));
    EXPECT_EQ(TerminalView::FitTitle(path, 560).size(), 62);

    TerminalSettings settings;
    EXPECT_EQ(TerminalView::PlateColour(settings, false), QColor("#0a0a0a"));
    EXPECT_EQ(TerminalView::PlateColour(settings, true), QColor("#0f0f0f"));
    settings.Theme = TerminalTheme::Midnight;
    EXPECT_EQ(TerminalView::PlateColour(settings, false), QColor("#0d0f1c"));
}
