/*
 * Runs a program through QProcess and turns its output into lines or chunks, followed by a single
 * Ended. Bytes come in through Read, or from the separate pipe when the end of output is watched,
 * and meet in Arrived, which splits them into lines. An exit goes through Exited, which may hold
 * it back until the pipe has closed, and then to Finish; a failed start goes to Finish directly.
 * Handlers may destroy the object during a signal, so after emitting, members are touched only
 * once a QPointer shows that it still lives.
 */
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

namespace VorleQuib {

// The QProcess gets no parent, because it may have to outlive this object until its child is
// reaped.
ChildProcess::ChildProcess(OutputMode mode) : mode_(mode), process_(new QProcess) {}

std::unique_ptr<ChildProcess> ChildProcess::Start(const ProcessStart& start)
{
    std::unique_ptr<ChildProcess> child(new ChildProcess(start.Output));
    QProcess& process = *child->process_;
    process.setProgram(start.Program);
    process.setArguments(start.Arguments);
    if (start.WorkingFolder)
        process.setWorkingDirectory(*start.WorkingFolder);
    // With no changes asked for, none is set and the child inherits the environment as it is.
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
    if (start.WatchOutputEnd) {
        const QPointer<ChildProcess> alive(self);
        child->outputPipe_ = OutputPipe::Create({
            .Arrived =
                [alive](const QByteArray& bytes) {
                    // What the child's own children write after the exit is not handed on.
                    if (alive && !alive->ended_)
                        alive->Arrived(Stream::Output, bytes);
                },
            .Closed =
                [alive] {
                    if (alive)
                        alive->OutputEnded();
                },
        });
        // The output bypasses QProcess from here on, so its own output channel stays empty. If no
        // pipe could be made, the child still runs over QProcess, but OutputClosed is not raised.
        if (child->outputPipe_)
            process.setStandardOutputFile(QProcess::nullDevice());
        else
            Log::Info("processes: no pipe to watch the output of {0}", start.Program);
    }
    connect(&process, &QProcess::readyReadStandardOutput, self, [self] { self->Read(Stream::Output); });
    connect(&process, &QProcess::readyReadStandardError, self, [self] { self->Read(Stream::Error); });
    connect(&process, &QProcess::finished, self, [self](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && !self->killed_)
            self->Exited({.ExitCode = code});
        else
            self->Exited({.Killed = self->killed_, .Failure = self->killed_ ? "killed" : "crashed"});
    });
    connect(&process, &QProcess::errorOccurred, self, [self](QProcess::ProcessError error) {
        // Windows reports this inside start(), before the caller can listen.
        if (error == QProcess::FailedToStart) {
            // Queued, so that Ended comes after Start has returned and the caller has connected.
            // QProcess emits no finished for a failed start, so this is the only way to Ended
            // then.
            QMetaObject::invokeMethod(
                self, [self, text = self->process_->errorString()] { self->Finish({.Failure = text}); },
                Qt::QueuedConnection);
        }
    });

    // The order matters: the tree and the pipe's end must be set before the child exists, and the
    // pipe lets go of its copy of that end only after the start. While this process still held it,
    // the pipe would have a writer left and never report its close.
    child->tree_ = Tree::Prepare(process, child->outputPipe_.get());
    process.start(QIODevice::ReadWrite);
    child->tree_->Started(process);
    if (child->outputPipe_)
        child->outputPipe_->Started();
    return child;
}

ChildProcess::~ChildProcess()
{
    tree_->Kill();
    tree_.reset();
    outputPipe_.reset();
    // The handlers capture this object, so they must be cut off before it is gone; the process may
    // still finish later.
    process_->disconnect(this);
    // QProcess would wait for its child when destroyed; this lets it reap the child once that has died.
    if (process_->state() != QProcess::NotRunning && QCoreApplication::instance()) {
        // The application owns it meanwhile, so it is deleted at the latest when the application
        // object is.
        process_->setParent(QCoreApplication::instance());
        connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
        process_->closeWriteChannel();
    } else {
        // Not a plain delete, as this destructor may be running inside one of the process's own
        // signals.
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

bool ChildProcess::Write(QByteArrayView bytes)
{
    // True means that QProcess took all the bytes into its buffer, not that the child has read
    // them.
    return IsRunning() && process_->write(bytes.data(), bytes.size()) == bytes.size();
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
    const QByteArray bytes = output ? process_->readAllStandardOutput() : process_->readAllStandardError();
    Arrived(stream, bytes);
}

void ChildProcess::Arrived(Stream stream, const QByteArray& bytes)
{
    const bool output = stream == Stream::Output;
    if (bytes.isEmpty())
        return;
    if (mode_ == OutputMode::Bytes) {
        emit(output ? Output(bytes) : ErrorOutput(bytes));
        return;
    }

    // What is pending holds no line break: only the new bytes are searched, so a long line arriving in many
    // pieces is not scanned again for each.
    QByteArray& pending = pending_[int(stream)];
    const qsizetype breakInNew = bytes.lastIndexOf('\n');
    // With "ab" pending and "c\r\nd" new, the break is at 2 + 2 = 4: "abc\r" is split off, "d"
    // stays pending, and the line goes out as "abc".
    const qsizetype end = breakInNew < 0 ? -1 : pending.size() + breakInNew;
    pending += bytes;
    if (end < 0)
        return;
    // The lines are copied out and removed from the pending bytes before any signal, so a handler
    // finds the buffer already in order.
    const QList<QByteArray> lines = pending.first(end).split('\n');
    pending.remove(0, end + 1);
    // A handler may destroy this object.
    const QPointer<ChildProcess> alive(this);
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Decoded only as a whole line, so a UTF-8 character cut in two by a chunk boundary is
        // joined first.
        const QString text = QString::fromUtf8(line);
        emit(output ? OutputLine(text) : ErrorLine(text));
        if (!alive)
            return;
    }
}

bool ChildProcess::FlushLine(Stream stream)
{
    // Emptied before the signal, so the rest cannot go out twice. In Bytes mode nothing is ever
    // pending and this does nothing.
    const QByteArray rest = std::exchange(pending_[int(stream)], {});
    if (rest.isEmpty())
        return true;
    const QPointer<ChildProcess> alive(this);
    const QString text = QString::fromUtf8(rest.endsWith('\r') ? rest.chopped(1) : rest);
    emit(stream == Stream::Output ? OutputLine(text) : ErrorLine(text));
    return !alive.isNull();
}

void ChildProcess::FlushLines()
{
    if (FlushLine(Stream::Output))
        FlushLine(Stream::Error);
}

void ChildProcess::Exited(ProcessEnd end)
{
    const QPointer<ChildProcess> alive(this);
    // QProcess may still hold unread bytes at the exit, and they must go out before Ended.
    Read(Stream::Output);
    if (alive)
        Read(Stream::Error);
    if (!alive)
        return;
    if (!outputPipe_ || outputClosed_)
        return Finish(std::move(end));
    // The exit comes after the last output, which may still be on its way; what the child's own children keep
    // open is not waited for.
    exit_ = std::move(end);
    // Whichever comes first ends the wait: the pipe's close, through OutputEnded, or these 2 s,
    // for when a grandchild keeps the pipe open.
    outputWait_.Start(2s, [this] { Finish(*exit_); });
    // Last, because the handlers it calls may finish or destroy this object.
    outputPipe_->Drain();
}

void ChildProcess::OutputEnded()
{
    if (ended_ || outputClosed_)
        return;
    outputClosed_ = true;
    // The child had already exited and was only waiting for this close, so Ended follows and
    // OutputClosed is left out.
    if (exit_)
        return Finish(*exit_);
    // An unfinished last line goes out before the close is announced; the error stream is still
    // open and keeps its rest.
    if (FlushLine(Stream::Output))
        emit OutputClosed();
}

void ChildProcess::Finish(ProcessEnd end)
{
    if (ended_)
        return;
    // Set before any signal: the timer, the pipe and the exit can each lead here, and only the
    // first may raise Ended.
    ended_ = true;
    outputWait_.Stop();
    const QPointer<ChildProcess> alive(this);
    FlushLines();
    if (alive)
        emit Ended(end);
}

} // namespace VorleQuib
