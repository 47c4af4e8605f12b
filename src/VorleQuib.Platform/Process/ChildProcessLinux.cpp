#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QProcess>

#include <csignal>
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

} // namespace

std::unique_ptr<ChildProcess::Tree> ChildProcess::Tree::Prepare(QProcess& process)
{
    // Runs in the child between fork and exec.
    process.setChildProcessModifier([] { ::setsid(); });
    return std::make_unique<ProcessGroup>();
}

} // namespace VorleQuib
