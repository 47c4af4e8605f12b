#include "ConsoleProbe.h"
#include "VorleQuib.Platform/PseudoConsole/PseudoConsole.h"

using namespace VorleQuib;

TEST(PseudoConsole, ClampsTheGridAndMergesTheEnvironment)
{
    EXPECT_EQ(PseudoConsole::ClampSize(0, 0), std::pair(2, 1));
    EXPECT_EQ(PseudoConsole::ClampSize(40000, 40000), std::pair(32767, 32767));

    const QStringList current = {
        "Path=C:\\a", "PATH=C:\\b", "TERM=dumb", "=C:=C:\\", "WEBVIEW2_USER_DATA_FOLDER=x", "Home=h"};
    EXPECT_EQ(PseudoConsole::Environment(current, {{"term", "xterm-256color"}}, true),
              (QStringList{"Home=h", "PATH=C:\\b", "term=xterm-256color"}));
    EXPECT_EQ(PseudoConsole::Environment({"a=1", "A=2"}, {{"B", "3"}}, false),
              (QStringList{"A=2", "B=3", "a=1"}));
}

TEST(PseudoConsole, RunsAProgramAndHandsOnItsOutputAndExit)
{
    ConsoleProbe probe(ConsoleProbe::EchoAndExit("hi", 3));
    ASSERT_TRUE(WaitUntil([&] { return probe.ExitCode().has_value(); }));
    EXPECT_EQ(*probe.ExitCode(), 3);
    if (ConsoleProbe::ChildWritesReachTheConsole()) {
        EXPECT_TRUE(probe.Output().contains("hi")) << probe.Output().toStdString();
    }
    EXPECT_EQ(probe.Exits(), 1);
}

TEST(PseudoConsole, TakesInputAndEndsTheProgramWhenLetGo)
{
    // Where the child keeps the test program's standard handles, the shell would read the test program's own
    // input and end with it, which may come before it is let go: there it waits half a minute before it reads.
    PseudoConsoleStart shell = ConsoleProbe::Shell();
    if (!ConsoleProbe::ChildWritesReachTheConsole())
        shell.CommandLine = "cmd.exe /k \"ping -n 30 127.0.0.1 >nul\"";
    ConsoleProbe probe(shell);
    if (ConsoleProbe::ChildWritesReachTheConsole()) {
        probe.Console().Write("echo typed\r");
        ASSERT_TRUE(WaitUntil([&] { return probe.Output().count("typed") >= 2; }))
            << probe.Output().toStdString();
    } else {
        // What the console itself writes: it clears the screen and shows the program's title.
        ASSERT_TRUE(WaitUntil([&] { return probe.Output().contains("\x1b]0;"); }))
            << probe.Output().toStdString();
    }
    probe.Console().Resize(100, 30);
    const qint64 id = probe.Console().ProcessId();
    probe.Release();
    ASSERT_TRUE(WaitUntil([&] { return !ConsoleProbe::IsAlive(id); }));
    RunPendingEvents();
    EXPECT_EQ(probe.Exits(), 0);
}

TEST(PseudoConsole, QueuesWhatAProgramDoesNotReadAndStillLetsItGo)
{
    ConsoleProbe probe(ConsoleProbe::Idle());
    // Far more than the terminal's own buffer holds: the writes wait in the queue, never in the caller.
    for (int i = 0; i < 64; ++i)
        probe.Console().Write(QByteArray(128 * 1024, 'x'));
    ASSERT_TRUE(WaitUntil([&] { return probe.Console().QueuedInput() > 0; }));
    const qint64 id = probe.Console().ProcessId();
    probe.Release();
    ASSERT_TRUE(WaitUntil([&] { return !ConsoleProbe::IsAlive(id); }));
}

TEST(PseudoConsole, ReportsAProgramThatCannotStart)
{
    PseudoConsoleStart start = ConsoleProbe::Shell();
    start.Executable = start.CommandLine = ConsoleProbe::Missing();
    EXPECT_THROW(PseudoConsole::Start(start, 80, 24), PseudoConsoleError);
}
