#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace VorleQuib {
namespace {

/// The child leads a session and process group of its own, which it passes on to what it starts.
class ProcessGroup : public ChildProcess::Tree {
public:
    ~ProcessGroup() override { Kill(); }

    void Started(QProcess& process) override { group_ = static_cast<pid_t>(process.processId()); }

    void Kill() override
    {
        if (group_ > 0)
            ::kill(-group_, SIGKILL);
    }

private:
    pid_t group_ = 0;
};

/// A pipe read as the event loop finds bytes in it.
class Pipe final : public ChildProcess::OutputPipe {
public:
    Pipe(int read, int write, Handlers handlers)
        : read_(read), write_(write), handlers_(std::move(handlers)),
          notifier_(std::make_unique<QSocketNotifier>(read, QSocketNotifier::Read))
    {
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
    }
    ~Pipe() override
    {
        notifier_.reset();
        Close(read_);
        Close(write_);
    }

    std::intptr_t ChildEnd() const override { return write_; }
    void Started() override { Close(write_); }

    void Drain() override
    {
        if (read_ < 0)
            return;
        QByteArray bytes;
        bool closed = false;
        for (char chunk[64 * 1024];;) {
            const ssize_t count = ::read(read_, chunk, sizeof chunk);
            if (count > 0) {
                bytes.append(chunk, count);
            } else if (count < 0 && errno == EINTR) {
                continue;
            } else {
                closed = count == 0 || errno != EAGAIN;
                break;
            }
        }
        if (closed) {
            notifier_.reset();
            Close(read_);
        }
        // The handlers may end the owner, and this with it.
        const Handlers handlers = handlers_;
        if (!bytes.isEmpty())
            handlers.Arrived(bytes);
        if (closed)
            handlers.Closed();
    }

private:
    static void Close(int& descriptor)
    {
        if (descriptor >= 0)
            ::close(std::exchange(descriptor, -1));
    }

    int read_;
    int write_;
    Handlers handlers_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

std::unique_ptr<ChildProcess::Tree> ChildProcess::Tree::Prepare(QProcess& process, const OutputPipe* output)
{
    // Runs in the child between fork and exec, after QProcess has set up the standard streams.
    const int outputEnd = output ? int(output->ChildEnd()) : -1;
    process.setChildProcessModifier([outputEnd] {
        ::setsid();
        if (outputEnd >= 0)
            ::dup2(outputEnd, STDOUT_FILENO);
    });
    return std::make_unique<ProcessGroup>();
}

std::unique_ptr<ChildProcess::OutputPipe> ChildProcess::OutputPipe::Create(Handlers handlers)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    return std::make_unique<Pipe>(ends[0], ends[1], std::move(handlers));
}

} // namespace VorleQuib
