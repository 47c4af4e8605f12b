/*
 * Starts this same test program as a child and checks what ChildProcess reports about it. An
 * initializer that runs before main looks at the environment variable: when set, the process plays
 * the named part and never reaches the tests. The tests pick a part through Child, collect the
 * signals in a Recorder and wait for conditions to come true. Parts that start a sleeper print its
 * process id, so that a test can follow the grandchild.
 */
#include "VorleQuib.Platform/Process/ChildHelpers.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"
#include "support/Support.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

using namespace VorleQuib;

namespace {

/// Before main: the child's part of these tests.
[[maybe_unused]] const bool childRan = [] {
    const char* mode = std::getenv(ChildModeVariable);
    // Without the variable this is the ordinary test run, and main goes on as usual.
    if (!mode)
        return false;
    const std::string_view which = mode;
    if (which == "echo") {
        // Runs until its input is closed. std::endl flushes each line, so the parent sees the
        // answers while the child still runs.
        for (std::string line; std::getline(std::cin, line);) {
            std::cout << "out: " << line << std::endl;
            std::cerr << "err: " << line << std::endl;
        }
        std::_Exit(3);
    }
    if (which == "describe") {
        const char* value = std::getenv("VORLEQUIB_TEST_VALUE");
        std::cout << "value " << (value ? value : "(none)") << "\n";
        std::cout << "removed " << (std::getenv("VORLEQUIB_TEST_REMOVED") ? "no" : "yes") << "\n";
        std::cout << "folder " << std::filesystem::current_path().filename().string() << "\n";
        // _Exit does not flush the streams, so the text has to be flushed here or it would be
        // lost.
        std::cout << "no line break" << std::flush;
        std::_Exit(0);
    }
    // Leaves at once while its sleeper lives on, unlike "tree", which stays alive beside its
    // sleeper.
    if (which == "orphan") {
        std::cout << SpawnSleeper() << std::endl;
        std::_Exit(0);
    }
    if (which == "tree") {
        std::cout << SpawnSleeper() << std::endl;
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
    // The sleeper's part, and that of any mode not named above. It lasts far longer than a test,
    // so a sleeper that is gone was ended from outside.
    std::this_thread::sleep_for(std::chrono::hours(1));
    std::_Exit(0);
}();

ProcessStart Child(const char* mode, OutputMode output = OutputMode::Lines)
{
    return {.Program = QCoreApplication::applicationFilePath(),
            .Environment = {{ChildModeVariable, QString(mode)}},
            .Output = output};
}

// Keeps what the child's signals bring. The connections capture this object's address, so it must
// neither move nor go away while the child can still emit.
struct Recorder {
    QStringList Output;
    QStringList Errors;
    std::optional<ProcessEnd> End;

    explicit Recorder(ChildProcess& child)
    {
        QObject::connect(&child, &ChildProcess::OutputLine, [this](const QString& line) { Output += line; });
        QObject::connect(&child, &ChildProcess::ErrorLine, [this](const QString& line) { Errors += line; });
        QObject::connect(&child, &ChildProcess::Ended, [this](const ProcessEnd& end) { End = end; });
    }
};

} // namespace

TEST(ChildProcess, TalksInLinesAndReportsTheExitCode)
{
    const auto child = ChildProcess::Start(Child("echo"));
    Recorder recorder(*child);
    child->Write("one\n");
    child->Write("two\r\nthree ünï\n");
    ASSERT_TRUE(WaitUntil([&] { return recorder.Output.size() == 3; }));
    // On Linux the child reads "two" with its carriage return and echoes it, so the return has to
    // be dropped when the output is split into lines.
    EXPECT_EQ(recorder.Output, (QStringList{"out: one", "out: two", "out: three ünï"}));
    // The input is still open, so the child is waiting for another line.
    EXPECT_FALSE(recorder.End);

    child->CloseInput();
    ASSERT_TRUE(WaitUntil([&] { return recorder.End.has_value(); }));
    EXPECT_EQ(recorder.End->ExitCode, 3);
    EXPECT_FALSE(recorder.End->Killed);
    // Checked only after the end, since the earlier wait watched the output and the errors come by
    // a stream of their own.
    EXPECT_EQ(recorder.Errors, (QStringList{"err: one", "err: two", "err: three ünï"}));
    EXPECT_FALSE(child->IsRunning());
}

TEST(ChildProcess, TakesItsEnvironmentAndFolderAndKeepsTheLastPartialLine)
{
    const TempFolder folder;
    QDir(folder.Path()).mkdir("work place");
    ProcessStart start = Child("describe");
    start.WorkingFolder = folder.Path("work place");
    // Quotes, semicolon and dollar sign must arrive unchanged, with no shell expanding them.
    start.Environment["VORLEQUIB_TEST_VALUE"] = "a \"quoted\" value; $HOME";
    // An entry without a value removes the variable. It is set in this process around the start,
    // so the child would otherwise inherit it.
    start.Environment["VORLEQUIB_TEST_REMOVED"] = std::nullopt;
    qputenv("VORLEQUIB_TEST_REMOVED", "inherited");
    const auto child = ChildProcess::Start(start);
    qunsetenv("VORLEQUIB_TEST_REMOVED");
    Recorder recorder(*child);
    ASSERT_TRUE(WaitUntil([&] { return recorder.End.has_value(); }));
    EXPECT_EQ(recorder.Output, (QStringList{"value a \"quoted\" value; $HOME", "removed yes",
                                            "folder work place", "no line break"}));
    EXPECT_EQ(recorder.End->ExitCode, 0);
}

TEST(ChildProcess, DeliversBytesAsTheyCome)
{
    const auto child = ChildProcess::Start(Child("describe", OutputMode::Bytes));
    QByteArray bytes;
    bool ended = false;
    QObject::connect(child.get(), &ChildProcess::Output, [&](const QByteArray& chunk) { bytes += chunk; });
    QObject::connect(child.get(), &ChildProcess::Ended, [&] { ended = true; });
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    // Windows ends the child's lines with CR LF.
    bytes.replace("\r\n", "\n");
    // No folder was given, so the child reports the folder of the test itself. Only the end is
    // compared, up to the text without a line break.
    EXPECT_TRUE(
        bytes.endsWith("folder " + QFileInfo(QDir::currentPath()).fileName().toUtf8() + "\nno line break"))
        << bytes.toStdString();
}

TEST(ChildProcess, AProgramThatCannotStartEndsOnALaterTurn)
{
    const auto child = ChildProcess::Start({.Program = "/no/such/program", .Arguments = {"x"}});
    // Connected after Start has returned, so a failure signalled during Start would be missed and
    // the wait below would run out.
    Recorder recorder(*child);
    ASSERT_TRUE(WaitUntil([&] { return recorder.End.has_value(); }));
    EXPECT_FALSE(recorder.End->ExitCode);
    EXPECT_FALSE(recorder.End->Failure.isEmpty());
    EXPECT_FALSE(child->IsRunning());
}

TEST(ChildProcess, KillTreeEndsTheChildAndWhatItStarted)
{
    const auto child = ChildProcess::Start(Child("tree"));
    Recorder recorder(*child);
    ASSERT_TRUE(WaitUntil([&] { return !recorder.Output.isEmpty(); }));
    const std::int64_t grandchild = recorder.Output.first().toLongLong();
    ASSERT_GT(grandchild, 0);
    // Makes sure the sleeper ran before the kill; otherwise its absence later would prove nothing.
    ASSERT_TRUE(IsRunning(grandchild, true));

    child->KillTree();
    ASSERT_TRUE(WaitUntil([&] { return recorder.End.has_value(); }));
    EXPECT_TRUE(recorder.End->Killed);
    EXPECT_FALSE(recorder.End->ExitCode);
    // A zombie counts as ended here, because the sleeper is not this process's own child and
    // others have to reap it.
    EXPECT_TRUE(WaitUntil([&] { return !IsRunning(grandchild, true); }));
}

TEST(ChildProcess, KillTreeEndsWhatOutlivedTheChild)
{
    const auto child = ChildProcess::Start(Child("orphan"));
    Recorder recorder(*child);
    // On Linux the sleeper inherits the child's output and keeps it open, yet the end of the child
    // has to be reported.
    ASSERT_TRUE(WaitUntil([&] { return recorder.End.has_value(); }));
    EXPECT_EQ(recorder.End->ExitCode, 0);
    const std::int64_t grandchild = recorder.Output.value(0).toLongLong();
    ASSERT_GT(grandchild, 0);
    ASSERT_TRUE(IsRunning(grandchild, true));

    child->KillTree();
    EXPECT_TRUE(WaitUntil([&] { return !IsRunning(grandchild, true); }));
}

TEST(ChildProcess, DestroyingItEndsTheTreeAndStillReapsTheChild)
{
    auto child = ChildProcess::Start(Child("tree"));
    std::int64_t grandchild = 0;
    QObject::connect(child.get(), &ChildProcess::OutputLine,
                     [&](const QString& line) { grandchild = line.toLongLong(); });
    ASSERT_TRUE(WaitUntil([&] { return grandchild > 0; }));
    // Read now, because the object is gone by the time the id is needed.
    const std::int64_t id = child->Id();

    bool ended = false;
    QObject::connect(child.get(), &ChildProcess::Ended, [&] { ended = true; });
    child.reset();
    // For the child itself a zombie counts as still running, so this also waits until it has been
    // reaped.
    EXPECT_TRUE(WaitUntil([&] { return !IsRunning(id, false) && !IsRunning(grandchild, true); }));
    EXPECT_FALSE(ended);
}

TEST(ChildProcess, AHandlerMayDestroyTheProcess)
{
    auto child = ChildProcess::Start(Child("echo"));
    const std::int64_t id = child->Id();
    int lines = 0;
    QObject::connect(child.get(), &ChildProcess::OutputLine, [&] {
        ++lines;
        // Destroys the sender in the middle of its own signal. The three lines may arrive
        // together, and the remaining two must not be delivered after this.
        child.reset();
    });
    child->Write("one\ntwo\nthree\n");
    ASSERT_TRUE(WaitUntil([&] { return !child; }));
    // Gives a late delivery the chance to happen before the lines are counted.
    RunPendingEvents();
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(WaitUntil([&] { return !IsRunning(id, false); }));
}
