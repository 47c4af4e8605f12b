#include "VorleQuib.Platform/Process/ChildProcess.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

namespace VorleQuib {

ChildProcess::ChildProcess(OutputMode mode) : mode_(mode), process_(new QProcess) {}

std::unique_ptr<ChildProcess> ChildProcess::Start(const ProcessStart& start)
{
    std::unique_ptr<ChildProcess> child(new ChildProcess(start.Output));
    QProcess& process = *child->process_;
    process.setProgram(start.Program);
    process.setArguments(start.Arguments);
    if (start.WorkingFolder)
        process.setWorkingDirectory(*start.WorkingFolder);
    if (!start.Environment.empty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : start.Environment) {
            if (value)
                environment.insert(name, *value);
            else
                environment.remove(name);
        }
        process.setProcessEnvironment(environment);
    }

    ChildProcess* self = child.get();
    connect(&process, &QProcess::readyReadStandardOutput, self, [self] { self->Read(Stream::Output); });
    connect(&process, &QProcess::readyReadStandardError, self, [self] { self->Read(Stream::Error); });
    connect(&process, &QProcess::finished, self, [self](int code, QProcess::ExitStatus status) {
        self->Read(Stream::Output);
        self->Read(Stream::Error);
        if (status == QProcess::NormalExit && !self->killed_)
            self->Finish({.ExitCode = code});
        else
            self->Finish({.Killed = self->killed_, .Failure = self->killed_ ? "killed" : "crashed"});
    });
    connect(&process, &QProcess::errorOccurred, self, [self](QProcess::ProcessError error) {
        // Windows reports this inside start(), before the caller can listen.
        if (error == QProcess::FailedToStart) {
            QMetaObject::invokeMethod(
                self, [self, text = self->process_->errorString()] { self->Finish({.Failure = text}); },
                Qt::QueuedConnection);
        }
    });

    child->tree_ = Tree::Prepare(process);
    process.start(QIODevice::ReadWrite);
    child->tree_->Started(process);
    return child;
}

ChildProcess::~ChildProcess()
{
    tree_->Kill();
    tree_.reset();
    process_->disconnect(this);
    // QProcess would wait for its child when destroyed; this lets it reap the child once that has died.
    if (process_->state() != QProcess::NotRunning && QCoreApplication::instance()) {
        process_->setParent(QCoreApplication::instance());
        connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
        process_->closeWriteChannel();
    } else {
        process_->deleteLater();
    }
}

qint64 ChildProcess::Id() const
{
    return process_->processId();
}

bool ChildProcess::IsRunning() const
{
    return process_->state() != QProcess::NotRunning;
}

void ChildProcess::Write(QByteArrayView bytes)
{
    if (IsRunning())
        process_->write(bytes.data(), bytes.size());
}

void ChildProcess::CloseInput()
{
    process_->closeWriteChannel();
}

void ChildProcess::KillTree()
{
    // What the child started may outlive it.
    killed_ = IsRunning();
    tree_->Kill();
}

void ChildProcess::Read(Stream stream)
{
    const bool output = stream == Stream::Output;
    QByteArray bytes = output ? process_->readAllStandardOutput() : process_->readAllStandardError();
    if (bytes.isEmpty())
        return;
    if (mode_ == OutputMode::Bytes) {
        emit(output ? Output(bytes) : ErrorOutput(bytes));
        return;
    }

    QByteArray& pending = pending_[int(stream)];
    pending += bytes;
    const qsizetype end = pending.lastIndexOf('\n');
    if (end < 0)
        return;
    const QList<QByteArray> lines = pending.first(end).split('\n');
    pending.remove(0, end + 1);
    // A handler may destroy this object.
    const QPointer<ChildProcess> alive(this);
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        emit(output ? OutputLine(text) : ErrorLine(text));
        if (!alive)
            return;
    }
}

void ChildProcess::FlushLines()
{
    const QPointer<ChildProcess> alive(this);
    for (const Stream stream : {Stream::Output, Stream::Error}) {
        const QByteArray rest = std::exchange(pending_[int(stream)], {});
        if (rest.isEmpty())
            continue;
        const QString text = QString::fromUtf8(rest.endsWith('\r') ? rest.chopped(1) : rest);
        emit(stream == Stream::Output ? OutputLine(text) : ErrorLine(text));
        if (!alive)
            return;
    }
}

void ChildProcess::Finish(ProcessEnd end)
{
    if (ended_)
        return;
    ended_ = true;
    const QPointer<ChildProcess> alive(this);
    FlushLines();
    if (alive)
        emit Ended(end);
}

} // namespace VorleQuib
