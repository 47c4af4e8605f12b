/*
 * Checks how a pseudo console on Linux deals with processes that will not go and with ids and
 * folders that have gone. A script starts in a ConsoleProbe, the test waits for its output or
 * exit, ends or releases the console, and then asks the system what became of the processes.
 */
#include "ConsoleProbe.h"

#include <QDir>

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace VorleQuib;

namespace {

PseudoConsoleStart Script(const QString& script, const QString& folder = QDir::tempPath())
{
    return {.Executable = "/bin/sh",
            .CommandLine = "/bin/sh",
            .Arguments = {"-c", script},
            .WorkingDirectory = folder};
}

} // namespace

TEST(PseudoConsoleLinux, EndingLeavesNoJobThatIgnoresTheHangUp)
{
    // The background job inherits the ignored hang-up from the shell, so neither of them ends by
    // that signal.
    ConsoleProbe probe(Script("trap '' HUP; sleep 1000 & echo job=$!; wait"));
    QByteArray job;
    ASSERT_TRUE(WaitUntil([&] {
        const QByteArray output = probe.Output();
        const qsizetype at = output.indexOf("job=");
        // The terminal turns the line's end into "\r\n". Waiting for the '\r' keeps a half-arrived
        // number such as "job=12" of "job=1234" from being taken for the id.
        const qsizetype end = output.indexOf('\r', at);
        if (at < 0 || end < 0)
            return false;
        job = output.mid(at + 4, end - at - 4);
        return true;
    })) << probe.Output().toStdString();
    const qint64 id = job.toLongLong();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(ConsoleProbe::IsAlive(id));

    probe.Console().End(std::chrono::milliseconds(200));
    // Both were sent the last signal before it returned, so the program's exit comes too late to spare them.
    const qint64 shell = probe.Console().ProcessId();
    EXPECT_TRUE(WaitUntil([&] { return !ConsoleProbe::IsAlive(id) && !ConsoleProbe::IsAlive(shell); }));
    probe.Release();
    // Lets a queued exit report arrive first, so that a count of zero means none was sent.
    RunPendingEvents();
    EXPECT_EQ(probe.Exits(), 0);
}

TEST(PseudoConsoleLinux, LetsAnEndedShellsIdGoUnsignalled)
{
    ConsoleProbe probe(Script("exit 0"));
    ASSERT_TRUE(WaitUntil([&] { return probe.ExitCode().has_value(); }));
    const pid_t ended = pid_t(probe.Console().ProcessId());

    // A process of its own session is given the reaped shell's id, as the system may do later. Other threads
    // can take the id first, so this is tried a few times.
    pid_t other = -1;
    for (int attempt = 0; attempt < 20 && other != ended; ++attempt) {
        if (other > 0) {
            ::kill(other, SIGKILL);
            ::waitpid(other, nullptr, 0);
        }
        QFile last(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
        // The kernel hands out the id after the one written here, hence one less than the wanted
        // id. Writing takes privileges, and without them the test is skipped.
        if (!last.open(QIODevice::WriteOnly) || last.write(QByteArray::number(ended - 1)) <= 0)
            GTEST_SKIP() << "the system's next process id cannot be set here";
        // The write may sit in QFile's buffer until the file is closed, so this comes before the
        // fork.
        last.close();
        other = ::fork();
        if (other == 0) {
            ::setsid();
            ::pause();
            ::_exit(0);
        }
    }
    if (other != ended) {
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
        GTEST_SKIP() << "the system would not hand out the ended shell's id again";
    }

    probe.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    int status = 0;
    // With WNOHANG, zero means that the child still runs; a child ended by a signal would return
    // its own id.
    EXPECT_EQ(::waitpid(other, &status, WNOHANG), 0) << "signal " << WTERMSIG(status);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

TEST(PseudoConsoleLinux, StartsInHomeWhenTheFolderHasGone)
{
    ConsoleProbe probe(Script("pwd", "/nonexistent/folder"));
    ASSERT_TRUE(WaitUntil([&] { return probe.ExitCode().has_value(); }));
    EXPECT_TRUE(probe.Output().contains(QFile::encodeName(QDir::homePath()) + "\r\n"))
        << probe.Output().toStdString();
}
