#include "VorleQuib.App/Features/Terminal/TerminalSession.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

#include <thread>

using namespace VorleQuib;

namespace {

/// A pseudo console of the test's own: it records what the session does, and the test plays the child.
class FakeConsole : public PseudoConsole {
public:
    struct Record {
        std::vector<std::pair<int, int>> Resizes;
        QByteArray Written;
        bool Disposed = false;
        std::optional<std::chrono::milliseconds> Ended;
        PseudoConsole::Handlers Handlers;
        bool Ran = false;
        /// What the child does on its own threads as soon as they run, before Run returns.
        std::function<void(const PseudoConsole::Handlers&)> Child;
    };

    explicit FakeConsole(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    ~FakeConsole() override { record_->Disposed = true; }

    void Run(Handlers handlers) override
    {
        record_->Handlers = std::move(handlers);
        record_->Ran = true;
        if (record_->Child)
            std::thread([this] { record_->Child(record_->Handlers); }).join();
    }
    void End(std::chrono::milliseconds grace) override { record_->Ended = grace; }
    void Write(QByteArray bytes) override { record_->Written += bytes; }
    void Resize(int columns, int rows) override { record_->Resizes.push_back({columns, rows}); }
    qint64 ProcessId() const override { return 42; }
    qsizetype QueuedInput() const override { return 0; }

private:
    std::shared_ptr<Record> record_;
};

struct SessionFixture {
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store = SettingsStore::Load(Folder.Path("settings.json"));
    std::vector<std::shared_ptr<FakeConsole::Record>> Consoles;
    std::function<void(const PseudoConsole::Handlers&)> Child;
    bool Fails = false;
    TerminalShellEnvironment Environment{.FileExists = [](const QString&) { return true; },
                                         .DirectoryExists = [](const QString&) { return true; },
                                         .GetEnvironmentVariable = [](const QString&) { return std::nullopt; },
                                         .Home = "/home/ann",
                                         .System = ShellSystem::Posix};
    TerminalSession Session{[this](const PseudoConsoleStart&, int, int) -> std::unique_ptr<PseudoConsole> {
                                if (Fails)
                                    throw PseudoConsoleError(2, "no such shell");
                                Consoles.push_back(std::make_shared<FakeConsole::Record>());
                                Consoles.back()->Child = Child;
                                return std::make_unique<FakeConsole>(Consoles.back());
                            },
                            &Environment};
    int Changes = 0, Clears = 0;
    QList<QByteArray> Outputs;

    explicit SessionFixture(bool keepRunning = true)
    {
        Store->Set<TerminalSettings>("terminalSettings", [&] {
            TerminalSettings settings;
            settings.Enabled = true;
            settings.KeepRunningWhenClosed = keepRunning;
            return settings;
        }());
        Session.Initialize(*Store);
        QObject::connect(&Session, &TerminalSession::Changed, [this] { ++Changes; });
        QObject::connect(&Session, &TerminalSession::Cleared, [this] { ++Clears; });
        QObject::connect(&Session, &TerminalSession::Output,
                         [this](const QByteArray& chunk) { Outputs << chunk; });
    }

    FakeConsole::Record& Console() { return *Consoles.back(); }
};

} // namespace

TEST(TerminalSession, StartsWhenAVisibleViewAttachesAndNotBefore)
{
    SessionFixture fixture;
    // Views report their grid when their screen is ready, but attach only while shown.
    fixture.Session.Resize(100, 30);
    EXPECT_TRUE(fixture.Consoles.empty());
    fixture.Session.ViewVisible(true);
    fixture.Session.Attach(100, 30);
    ASSERT_EQ(fixture.Consoles.size(), 1u);
    EXPECT_TRUE(fixture.Session.IsRunning());
    EXPECT_EQ(fixture.Session.Title(), "bash");
    fixture.Session.Attach(100, 30);
    EXPECT_EQ(fixture.Consoles.size(), 1u);

    // Quitting ends the shell's whole session before the program exits, waiting a moment for it.
    fixture.Session.Shutdown();
    EXPECT_EQ(fixture.Console().Ended, std::chrono::milliseconds(200));
    EXPECT_TRUE(fixture.Console().Disposed);
    EXPECT_FALSE(fixture.Session.IsRunning());
}

TEST(TerminalSession, KeepsEarlyOutputAndAnEarlyExitOfTheShell)
{
    // The shell prints its first prompt and dies before the session has even returned from starting it.
    SessionFixture fixture;
    const LogCapture log;
    fixture.Child = [](const PseudoConsole::Handlers& handlers) {
        handlers.Output("$ ");
        handlers.Exited(3);
    };
    fixture.Session.ViewVisible(true);
    fixture.Session.Attach(80, 24);
    ASSERT_EQ(fixture.Consoles.size(), 1u);
    FakeConsole::Record& console = fixture.Console();
    ASSERT_TRUE(console.Ran);
    RunPendingEvents();
    EXPECT_EQ(fixture.Outputs, QList<QByteArray>{"$ "});
    EXPECT_TRUE(fixture.Session.HasExited());
    EXPECT_FALSE(fixture.Session.IsRunning());
    EXPECT_EQ(fixture.Session.ExitCode(), 3);
    EXPECT_TRUE(log.Contains("terminal: the shell ended with code 3"));

    // An ended shell waits for a restart.
    fixture.Session.Attach(80, 24);
    EXPECT_EQ(fixture.Consoles.size(), 1u);
    fixture.Session.Restart();
    EXPECT_EQ(fixture.Consoles.size(), 2u);
    EXPECT_TRUE(console.Disposed);
    EXPECT_TRUE(fixture.Session.Replay().empty());
}

TEST(TerminalSession, BatchesOutputBoundsTheReplayAndWaitsForTheViews)
{
    SessionFixture fixture;
    fixture.Session.ViewVisible(true);
    fixture.Session.Attach(80, 24);
    auto& output = fixture.Console().Handlers.Output;

    // Three reads before the UI thread runs are one chunk; a lone read passes as it is.
    std::thread([&] {
        output("a");
        output("b");
        output("c");
    }).join();
    RunPendingEvents();
    EXPECT_EQ(fixture.Outputs, QList<QByteArray>{"abc"});

    // Many chunks: the oldest go once the replay passes its limit; one large chunk stays alone.
    for (int i = 0; i < 600; ++i) {
        std::thread([&] { output(QByteArray(2000, 'x')); }).join();
        RunPendingEvents();
    }
    EXPECT_LE(fixture.Session.ReplayBytes(), TerminalSession::ReplayLimit);
    std::thread([&] { output(QByteArray(TerminalSession::PendingLimit - 1, 'y')); }).join();
    std::thread large([&] { output(QByteArray(2000000, 'z')); });
    // The reader waits while the views have not taken what it read: it cannot run ahead of them.
    const bool taken = WaitUntil([&] { return fixture.Session.ReplayBytes() > TerminalSession::ReplayLimit; });
    // Its reader goes on once the chunk is taken, and uses the console's handler until it returns: it has to be
    // done before the test ends and the handler with it.
    taken ? large.join() : large.detach();
    ASSERT_TRUE(taken);
    EXPECT_EQ(fixture.Session.Replay().size(), 1u);

    // Title and folder come from the output.
    std::thread([&] { output("\x1b]9;9;/home/ann/sub\x07\x1b]0;vim\x07"); }).join();
    RunPendingEvents();
    EXPECT_EQ(fixture.Session.Directory(), "/home/ann/sub");
    EXPECT_EQ(fixture.Session.Title(), "vim");
}

TEST(TerminalSession, FollowsTheGridAndTheViewsOnScreen)
{
    SessionFixture fixture(false);
    fixture.Session.ViewVisible(true);
    fixture.Session.ViewVisible(true);
    fixture.Session.Attach(80, 24);
    FakeConsole::Record& console = fixture.Console();
    for (const auto& [columns, rows] :
         {std::pair(1, 40), std::pair(80, 0), std::pair(80, 24), std::pair(120, 40)})
        fixture.Session.Resize(columns, rows);
    EXPECT_EQ(console.Resizes, (std::vector<std::pair<int, int>>{{120, 40}}));

    fixture.Session.Send(QStringLiteral("ls\r"));
    fixture.Session.Clear();
    EXPECT_EQ(console.Written, "ls\rclear\r");

    // Two views, one hidden: the shell goes on; the second hidden stops it with keep-running off.
    fixture.Session.ViewVisible(false);
    EXPECT_TRUE(fixture.Session.IsRunning());
    fixture.Session.ViewVisible(false);
    EXPECT_FALSE(fixture.Session.IsRunning());
    EXPECT_TRUE(console.Disposed);
    fixture.Session.ViewVisible(false);
    EXPECT_EQ(fixture.Session.VisibleViews(), 0);
    fixture.Session.Clear();

    // Turning the terminal off stops a shell for good.
    fixture.Session.ViewVisible(true);
    fixture.Session.Attach(80, 24);
    ASSERT_TRUE(fixture.Session.IsRunning());
    fixture.Store->Update<TerminalSettings>("terminalSettings", [](TerminalSettings settings) {
        settings.Enabled = false;
        return settings;
    });
    EXPECT_FALSE(fixture.Session.IsRunning());
    EXPECT_EQ(fixture.Consoles.size(), 2u);
    // Neither waits: the consoles are let go, not ended at once.
    EXPECT_FALSE(fixture.Consoles[0]->Ended || fixture.Consoles[1]->Ended);
}

TEST(TerminalSession, RecordsAShellThatCannotStart)
{
    SessionFixture fixture;
    const LogCapture log;
    fixture.Fails = true;
    fixture.Session.ViewVisible(true);
    fixture.Session.Attach(80, 24);
    EXPECT_EQ(fixture.Session.StartError(), "no such shell");
    EXPECT_FALSE(fixture.Session.IsRunning());
    EXPECT_TRUE(log.Contains("terminal: could not start /bin/bash: no such shell (error 2)"))
        << log.Lines().join('\n');
    fixture.Session.Send(QStringLiteral("ignored"));
    fixture.Fails = false;
    fixture.Session.Restart();
    EXPECT_TRUE(fixture.Session.IsRunning());
}

TEST(TerminalSession, GoesWhileItsReaderWaitsForRoomWithoutTheReaderTouchingItAgain)
{
    PseudoConsole::Handlers handlers;
    auto session = std::make_unique<TerminalSession>(
        [&](const PseudoConsoleStart&, int, int) -> std::unique_ptr<PseudoConsole> {
            auto record = std::make_shared<FakeConsole::Record>();
            record->Child = [&](const PseudoConsole::Handlers& given) { handlers = given; };
            return std::make_unique<FakeConsole>(record);
        });
    session->ViewVisible(true);
    session->Attach(80, 24);
    ASSERT_TRUE(handlers.Output);
    // More than the views may have waiting: the reader blocks until they take it, and they never do.
    std::thread reader(
        [output = handlers.Output] { output(QByteArray(TerminalSession::PendingLimit + 1, 'x')); });
    session.reset();
    reader.join();
    // What a reader reads after that is dropped, and so is an exit.
    std::thread([&] {
        handlers.Output("late");
        handlers.Exited(0);
    }).join();
    RunPendingEvents();
}
