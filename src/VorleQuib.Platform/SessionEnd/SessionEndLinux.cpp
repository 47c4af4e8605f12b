#include "VorleQuib.Platform/SessionEnd/SessionEnd.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Started.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace VorleQuib {
namespace {

constexpr int Watched[] = {SIGTERM, SIGINT, SIGHUP};

// The handler only writes the signal's number into the pipe; the UI thread reads it. The pipe is never closed:
// a signal that comes while the program is ending, after the watcher has gone, is dropped there.
int wakePipe[2] = {-1, -1};

extern "C" void OnEndSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const auto written = write(wakePipe[1], &byte, 1);
    errno = saved;
}

QString SignalName(int number)
{
    switch (number) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QString::number(number);
    }
}

class SignalWatcher;
SignalWatcher* watcher = nullptr;
QtMessageHandler qtHandler = nullptr;

/// Qt ends the process with exit(1) as soon as it has said, on the UI thread, that the X server's connection
/// broke: the X server is gone, and with it the session. That warning is the last moment to quit in order.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

class SignalWatcher final : public SessionEnd {
public:
    ~SignalWatcher() override
    {
        if (watcher == this)
            watcher = nullptr;
    }

    /// The handlers quit as a Quit does; then the process ends here as after one, before Qt ends it without
    /// its objects' ends.
    void DisplayLost()
    {
        static bool ending = false;
        if (std::exchange(ending, true))
            return;
        emit Requested(QStringLiteral("the display connection broke"));
        std::fflush(nullptr);
        std::_Exit(0);
    }

    bool Watch()
    {
        watcher = this;
        qtHandler = qInstallMessageHandler(&OnQtMessage);
        // Non-blocking at both ends: the handler never waits on a full pipe and the reader never blocks.
        if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            Log::Info("session end unwatched: {0}", QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        notifier_ = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int number : Watched)
            sigaction(number, &action, nullptr);
        return true;
    }

private:
    void Drain()
    {
        int first = 0;
        unsigned char byte = 0;
        while (read(wakePipe[0], &byte, 1) == 1) {
            if (first == 0)
                first = byte;
        }
        if (first != 0)
            emit Requested(SignalName(first) + QStringLiteral(" received"));
    }

    std::unique_ptr<QSocketNotifier> notifier_;
};

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtHandler)
        qtHandler(type, context, message);
    if (type == QtWarningMsg && watcher && message.startsWith(u"The X11 connection broke"))
        watcher->DisplayLost();
}

} // namespace

std::unique_ptr<SessionEnd> SessionEnd::Watch()
{
    return StartedOrNull<SessionEnd>(&SignalWatcher::Watch);
}

} // namespace VorleQuib
