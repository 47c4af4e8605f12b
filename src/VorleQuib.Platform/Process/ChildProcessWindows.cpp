#include "VorleQuib.Platform/Process/ChildProcess.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QProcess>

#include <windows.h>

namespace VorleQuib {
namespace {

QString LastError()
{
    return QString::number(GetLastError());
}

/// A job object that ends every process in it when its last handle closes. The child starts suspended and is
/// put into the job before it runs, so that nothing it starts can escape.
class Job : public ChildProcess::Tree {
public:
    Job() : job_(CreateJobObjectW(nullptr, nullptr))
    {
        if (!job_) {
            Log::Info("processes: creating a job failed: error {0}", LastError());
            return;
        }
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits))
            Log::Info("processes: limiting a job failed: error {0}", LastError());
    }

    ~Job() override
    {
        if (job_)
            CloseHandle(job_);
        if (process_)
            CloseHandle(process_);
    }

    void Prepare(QProcess& process)
    {
        process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments* arguments) {
            arguments->flags |= CREATE_SUSPENDED;
            information_ = reinterpret_cast<PROCESS_INFORMATION*>(arguments->processInformation);
        });
    }

    void Started(QProcess& process) override
    {
        if (process.state() == QProcess::NotRunning || !information_ || !information_->hProcess)
            return;
        if (!job_ || !AssignProcessToJobObject(job_, information_->hProcess)) {
            Log::Info("processes: adding {0} to its job failed: error {1}", process.program(), LastError());
            // A handle of our own, since QProcess closes its one when the child ends.
            DuplicateHandle(GetCurrentProcess(), information_->hProcess, GetCurrentProcess(), &process_, 0,
                            FALSE, DUPLICATE_SAME_ACCESS);
        }
        ResumeThread(information_->hThread);
        information_ = nullptr;
    }

    void Kill() override
    {
        if (job_)
            TerminateJobObject(job_, 1);
        else if (process_)
            TerminateProcess(process_, 1);
    }

private:
    HANDLE job_;
    /// QProcess's own record, valid while it starts the child.
    PROCESS_INFORMATION* information_ = nullptr;
    /// Without a job only the child itself can be ended.
    HANDLE process_ = nullptr;
};

} // namespace

std::unique_ptr<ChildProcess::Tree> ChildProcess::Tree::Prepare(QProcess& process)
{
    auto job = std::make_unique<Job>();
    job->Prepare(process);
    return job;
}

} // namespace VorleQuib
