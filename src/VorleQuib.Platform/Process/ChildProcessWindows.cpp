#include "VorleQuib.Platform/Process/ChildProcess.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QProcess>

#include <mutex>
#include <thread>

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

    void Prepare(QProcess& process, HANDLE output)
    {
        process.setCreateProcessArgumentsModifier([this, output](QProcess::CreateProcessArguments* arguments) {
            arguments->flags |= CREATE_SUSPENDED;
            information_ = reinterpret_cast<PROCESS_INFORMATION*>(arguments->processInformation);
            if (output) {
                // A child without a window would get a hidden console, which can hold its output open after
                // the child closes it (Wine's does); its streams are pipes, so it needs none.
                arguments->flags = (arguments->flags & ~DWORD(CREATE_NO_WINDOW)) | DETACHED_PROCESS;
                auto* startup = reinterpret_cast<STARTUPINFOW*>(arguments->startupInfo);
                startup->dwFlags |= STARTF_USESTDHANDLES;
                startup->hStdOutput = output;
                arguments->inheritHandles = true;
            }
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

/// A pipe read by a thread of its own, which blocks in each read and hands the bytes to the pipe's thread. The
/// thread ends when every writer has closed the pipe: once the child's tree has ended at the latest.
class Pipe final : public ChildProcess::OutputPipe {
public:
    Pipe(HANDLE read, HANDLE write, Handlers handlers)
        : write_(write), handlers_(std::move(handlers)), context_(std::make_unique<QObject>()),
          shared_(std::make_shared<Shared>())
    {
        shared_->Context = context_.get();
        std::thread([read, shared = shared_, this] {
            char chunk[64 * 1024];
            DWORD count = 0;
            while (ReadFile(read, chunk, sizeof chunk, &count, nullptr)) {
                if (count > 0)
                    shared->Post([this, bytes = QByteArray(chunk, qsizetype(count))] { Arrived(bytes); });
            }
            CloseHandle(read);
            shared->Post([this] { Closed(); });
        }).detach();
    }
    ~Pipe() override
    {
        {
            std::lock_guard guard(shared_->Lock);
            shared_->Context = nullptr;
        }
        // What the thread posted and this did not take goes with the context.
        context_.reset();
        Started();
    }

    std::intptr_t ChildEnd() const override { return reinterpret_cast<std::intptr_t>(write_); }
    void Started() override
    {
        if (write_)
            CloseHandle(std::exchange(write_, nullptr));
    }
    /// The thread hands on each read as it comes.
    void Drain() override {}

private:
    struct Shared {
        std::mutex Lock;
        QObject* Context = nullptr;

        void Post(std::function<void()> step)
        {
            std::lock_guard guard(Lock);
            if (Context)
                QMetaObject::invokeMethod(Context, std::move(step), Qt::QueuedConnection);
        }
    };

    // The handlers may end the owner, and this with it.
    void Arrived(const QByteArray& bytes)
    {
        const auto arrived = handlers_.Arrived;
        arrived(bytes);
    }
    void Closed()
    {
        const auto closed = handlers_.Closed;
        closed();
    }

    HANDLE write_;
    Handlers handlers_;
    std::unique_ptr<QObject> context_;
    std::shared_ptr<Shared> shared_;
};

} // namespace

std::unique_ptr<ChildProcess::Tree> ChildProcess::Tree::Prepare(QProcess& process, const OutputPipe* output)
{
    auto job = std::make_unique<Job>();
    job->Prepare(process, output ? reinterpret_cast<HANDLE>(output->ChildEnd()) : nullptr);
    return job;
}

std::unique_ptr<ChildProcess::OutputPipe> ChildProcess::OutputPipe::Create(Handlers handlers)
{
    SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inheritable, 0))
        return nullptr;
    // Only the child's end goes to the child.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    return std::make_unique<Pipe>(read, write, std::move(handlers));
}

} // namespace VorleQuib
