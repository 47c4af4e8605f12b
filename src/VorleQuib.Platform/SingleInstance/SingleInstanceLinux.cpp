/*
 * Holds the claim as an flock on a file in the runtime folder. Claim tries the lock once without
 * blocking; a copy that was refused can keep trying through WaitForPrevious, and Release unlocks
 * but leaves the file open. first_ and descriptor_ are read together: first_ with a negative
 * descriptor means running with no lock behind it.
 */
#include "VorleQuib.Platform/SingleInstance/SingleInstance.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/SingleInstance/Linux/RuntimeFolder.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace VorleQuib {
namespace {

QString LockPath()
{
    return RuntimeFolder::Path(QStringLiteral("VorleQuib.SingleInstance.lock"));
}

class FileLock final : public SingleInstance {
public:
    FileLock()
    {
        const QByteArray path = QFile::encodeName(LockPath());
        // An flock belongs to the open file, so a child program that inherited the descriptor
        // would keep the claim alive after this process ended; O_CLOEXEC prevents that.
        descriptor_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            // No other copy holds what cannot even be made: this one runs, unguarded, rather than leave
            // silently as though another ran.
            Log::Info("single instance: the lock {0} cannot be made ({1}); running without it",
                      QFile::decodeName(path), QString::fromLocal8Bit(::strerror(errno)));
            first_ = true;
            return;
        }
        first_ = ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
    }

    ~FileLock() override
    {
        // The file stays on disk; only the lock counts, not the file's presence.
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }

    bool IsFirst() const override { return first_; }

    bool WaitForPrevious(Seconds patience) override
    {
        if (first_ || descriptor_ < 0)
            return first_;
        const Stopwatch clock;
        // flock has no time limit of its own, hence the polling. A patience of zero makes no
        // attempt.
        while (clock.Elapsed() < patience) {
            if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0)
                return first_ = true;
            QThread::msleep(50);
        }
        return false;
    }

    void Release() override
    {
        if (first_ && descriptor_ >= 0)
            ::flock(descriptor_, LOCK_UN);
        first_ = false;
    }

private:
    int descriptor_ = -1;
    bool first_ = false;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::Claim()
{
    return std::make_unique<FileLock>();
}

} // namespace VorleQuib
