#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"
#include "VorleQuib.Platform/PseudoConsole/PseudoConsoleShared.h"

#include "VorleQuib.Core/Diagnostics/WorkAudit.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace VorleQuib {
namespace {

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void Fail(const char* what, int error)
{
    throw PseudoConsoleError(error,
                             QStringLiteral("%1: %2").arg(QString::fromLatin1(what), SystemMessage(error)));
}

/// What the threads share; it lives until the last of them and the owner have let go.
struct Shared {
    int Master = -1;
    /// Wakes the reading and writing threads when the owner lets go.
    int Wake = -1;
    pid_t Child = 0;
    /// Held while the child is reaped and while it is signalled: an unreaped child keeps its id, so a signal
    /// sent under the lock cannot reach another process that was given the id later.
    std::mutex ReapLock;
    bool Reaped = false;
    InputQueue Input;
    HandlerGate Handlers;
    OutputEnd ReadEnd;

    ~Shared()
    {
        if (Master >= 0)
            ::close(Master);
        if (Wake >= 0)
            ::close(Wake);
    }
};

/// Every process of the shell's session: its jobs too, which left its process group. Without `ended`, those
/// that have ended and wait to be reaped are left out.
std::vector<pid_t> SessionMembers(pid_t session, bool ended = true)
{
    std::vector<pid_t> members;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The fields after the name, which ends at the last ")": state, parent, group, session.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 3 && fields[3].toInt() == session && (ended || fields[0] != "Z"))
            members.push_back(pid);
    }
    return members;
}

/// Sends the signal to the child, its process group and every process of its session. Once the child is
/// reaped its id may belong to another process: then the child and its group are left alone, and the session's
/// remaining jobs are signalled only while no process holds the id (which a session of that id would need).
void SignalSession(Shared& shared, int signal)
{
    const std::lock_guard lock(shared.ReapLock);
    const pid_t child = shared.Child;
    if (!shared.Reaped) {
        ::kill(-child, signal);
        ::kill(child, signal);
    } else if (::kill(child, 0) == 0 || errno != ESRCH) {
        return;
    }
    for (const pid_t member : SessionMembers(child))
        ::kill(member, signal);
}

/// Reaps the child, blocking; its exit status, or nothing when it was not ours to wait for.
std::optional<int> Reap(Shared& shared)
{
    // Waited for without reaping, so that the reaping itself happens under the lock.
    siginfo_t info{};
    int waited;
    do
        waited = ::waitid(P_PID, id_t(shared.Child), &info, WEXITED | WNOWAIT);
    while (waited < 0 && errno == EINTR);
    if (waited < 0)
        return std::nullopt;
    const std::lock_guard lock(shared.ReapLock);
    int status = 0;
    pid_t reaped;
    do
        reaped = ::waitpid(shared.Child, &status, 0);
    while (reaped < 0 && errno == EINTR);
    shared.Reaped = true;
    if (reaped < 0)
        return std::nullopt;
    return status;
}

class LinuxPseudoConsole : public PseudoConsole {
public:
    explicit LinuxPseudoConsole(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    ~LinuxPseudoConsole() override
    {
        LetGo();
        if (ended_) {
            if (!ran_)
                std::thread([shared = shared_] { Reap(*shared); }).detach();
            return;
        }
        // A terminal that goes away hangs up its session; what ignores that is ended outright.
        SignalSession(*shared_, SIGHUP);
        std::thread([shared = shared_, ran = ran_] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            SignalSession(*shared, SIGKILL);
            // Reaped here only when no exit thread waits for it.
            if (!ran)
                Reap(*shared);
        }).detach();
    }

    void End(std::chrono::milliseconds grace) override
    {
        if (ended_)
            return;
        ended_ = true;
        LetGo();
        SignalSession(*shared_, SIGHUP);
        const auto until = std::chrono::steady_clock::now() + grace;
        while (!SessionMembers(shared_->Child, false).empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        SignalSession(*shared_, SIGKILL);
    }

    void Run(Handlers handlers) override
    {
        if (ran_)
            return;
        ran_ = true;
        RunThreads(shared_, std::move(handlers), {&ReadOutput, &WaitForExit, &WriteInput});
    }

    void Write(QByteArray bytes) override { shared_->Input.Push(std::move(bytes)); }

    void Resize(int columns, int rows) override
    {
        const auto [width, height] = ClampSize(columns, rows);
        winsize size{};
        size.ws_col = static_cast<unsigned short>(std::min(width, 65535));
        size.ws_row = static_cast<unsigned short>(std::min(height, 65535));
        ::ioctl(shared_->Master, TIOCSWINSZ, &size);
    }

    qint64 ProcessId() const override { return shared_->Child; }
    qsizetype QueuedInput() const override { return shared_->Input.Queued(); }

private:
    /// Waits until the descriptor is ready or the owner lets go; false for the latter.
    static bool Await(const Shared& shared, short events)
    {
        pollfd fds[2] = {{shared.Master, events, 0}, {shared.Wake, POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
            if (errno != EINTR)
                return false;
        }
        return !(fds[1].revents & POLLIN);
    }

    static void ReadOutput(std::shared_ptr<Shared> shared)
    {
        ProcessStats::NameCurrentThread(QStringLiteral("VorleQuib terminal output"));
        WorkAudit::NameThread();
        QByteArray buffer(ReadSize, Qt::Uninitialized);
        while (Await(*shared, POLLIN)) {
            const ssize_t read = ::read(shared->Master, buffer.data(), std::size_t(buffer.size()));
            if (read < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // EIO: every process let go of the terminal's other side.
            if (read <= 0)
                break;
            shared->Handlers.Output(QByteArray(buffer.constData(), read));
        }
        shared->ReadEnd.Reached();
    }

    static void WaitForExit(std::shared_ptr<Shared> shared)
    {
        ProcessStats::NameCurrentThread(QStringLiteral("VorleQuib terminal exit"));
        WorkAudit::NameThread();
        const std::optional<int> reaped = Reap(*shared);
        if (!reaped)
            return;
        const int status = *reaped;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        shared->ReadEnd.Await();
        shared->Handlers.Exited(code);
    }

    static void WriteInput(std::shared_ptr<Shared> shared)
    {
        ProcessStats::NameCurrentThread(QStringLiteral("VorleQuib terminal input"));
        WorkAudit::NameThread();
        while (const auto chunk = shared->Input.Pop()) {
            qsizetype done = 0;
            while (done < chunk->size()) {
                if (!Await(*shared, POLLOUT))
                    return;
                const ssize_t written =
                    ::write(shared->Master, chunk->constData() + done, std::size_t(chunk->size() - done));
                if (written < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
                if (written <= 0)
                    return;
                done += written;
            }
        }
    }

    /// No handler is called from here on, and the threads are told to stop.
    void LetGo()
    {
        shared_->Handlers.Close();
        shared_->Input.Close();
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(shared_->Wake, &one, sizeof one);
    }

    std::shared_ptr<Shared> shared_;
    bool ran_ = false;
    bool ended_ = false;
};

/// Holds what Start made until the program runs, and lets it go on a failure.
struct Descriptor {
    int Value = -1;
    ~Descriptor()
    {
        if (Value >= 0)
            ::close(Value);
    }
    int Release() { return std::exchange(Value, -1); }
};

} // namespace

std::unique_ptr<PseudoConsole> PseudoConsole::Start(const PseudoConsoleStart& start, int columns, int rows)
{
    Descriptor master{::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)};
    if (master.Value < 0)
        Fail("posix_openpt", errno);
    if (::grantpt(master.Value) != 0 || ::unlockpt(master.Value) != 0)
        Fail("unlockpt", errno);
    char name[128];
    if (::ptsname_r(master.Value, name, sizeof name) != 0)
        Fail("ptsname", errno);
    Descriptor wake{::eventfd(0, EFD_CLOEXEC)};
    if (wake.Value < 0)
        Fail("eventfd", errno);
    // Tells the parent why exec failed; closed by a successful exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        Fail("pipe", errno);
    Descriptor reportRead{report[0]}, reportWrite{report[1]};

    // Everything the child needs is made before fork: it only calls what is safe there.
    const QByteArray executable = QFile::encodeName(start.Executable);
    const QByteArray folder = QFile::encodeName(start.WorkingDirectory);
    const QByteArray home = QFile::encodeName(QDir::homePath());
    std::vector<QByteArray> argumentBytes{QFile::encodeName(QFileInfo(start.Executable).fileName())};
    for (const QString& argument : start.Arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    QStringList current;
    for (char** entry = environ; *entry; ++entry)
        current << QString::fromLocal8Bit(*entry);
    std::vector<QByteArray> environmentBytes;
    for (const QString& entry : Environment(current, start.Environment, false))
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    for (QByteArray& bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);
    const auto [width, height] = ClampSize(columns, rows);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(std::min(width, 65535));
    size.ws_row = static_cast<unsigned short>(std::min(height, 65535));
    ::ioctl(master.Value, TIOCSWINSZ, &size);

    const pid_t child = ::fork();
    if (child < 0)
        Fail("fork", errno);
    if (child == 0) {
        ::setsid();
        const int terminal = ::open(name, O_RDWR);
        int error = errno;
        if (terminal >= 0) {
            ::ioctl(terminal, TIOCSCTTY, 0);
            ::dup2(terminal, 0);
            ::dup2(terminal, 1);
            ::dup2(terminal, 2);
            if (terminal > 2)
                ::close(terminal);
            struct sigaction action {};
            action.sa_handler = SIG_DFL;
            for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD})
                ::sigaction(signal, &action, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            // The home folder, as a terminal does when the start folder has gone.
            if (!folder.isEmpty() && ::chdir(folder.constData()) != 0 && !home.isEmpty()) {
                [[maybe_unused]] const int moved = ::chdir(home.constData());
            }
            ::execve(executable.constData(), argv.data(), envp.data());
            error = errno;
        }
        [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(reportWrite.Release());
    int error = 0;
    ssize_t got;
    do
        got = ::read(reportRead.Value, &error, sizeof error);
    while (got < 0 && errno == EINTR);
    if (got == sizeof error) {
        ::waitpid(child, nullptr, 0);
        throw PseudoConsoleError(error, QStringLiteral("%1: %2").arg(start.Executable, SystemMessage(error)));
    }

    auto shared = std::make_shared<Shared>();
    shared->Master = master.Release();
    shared->Wake = wake.Release();
    shared->Child = child;
    return std::make_unique<LinuxPseudoConsole>(std::move(shared));
}

} // namespace VorleQuib
