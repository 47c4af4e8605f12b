#pragma once

#include "VorleQuib.Core/Basics/Timer.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QProcess;

namespace VorleQuib {

enum class OutputMode {
    /// Each line as text, without its line break; a last line without one comes at the end.
    Lines,
    /// Chunks as they arrive.
    Bytes,
};

struct ProcessStart {
    /// Run directly, never through a shell; found on the PATH when it names no folder.
    QString Program;
    QStringList Arguments;
    std::optional<QString> WorkingFolder;
    /// Set over the program's own environment; an empty value removes the variable.
    std::map<QString, std::optional<QString>> Environment;
    OutputMode Output = OutputMode::Lines;
    /// Raise OutputClosed when the child closes its standard output while it runs, which QProcess does not
    /// report: the output then comes through a pipe of our own.
    bool WatchOutputEnd = false;
};

struct ProcessEnd {
    /// Nothing when the program never ran or did not exit by itself.
    std::optional<int> ExitCode;
    /// KillTree ended it.
    bool Killed = false;
    /// Why it did not start, or how it died; empty after an exit.
    QString Failure;
};

/// A program started as a child, with its standard streams. Its signals arrive on the UI thread. It and every
/// process it starts form one tree, which KillTree ends; destroying the object ends the tree too, without
/// waiting for it, and the child is still reaped.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    /// Never fails: a program that cannot start raises Ended on a later turn.
    static std::unique_ptr<ChildProcess> Start(const ProcessStart& start);
    ~ChildProcess() override;

    /// The system's process id; 0 when it did not start.
    qint64 Id() const;
    bool IsRunning() const;

    /// Queues the bytes for the child's input; false when it has ended or they could not be queued.
    bool Write(QByteArrayView bytes);
    /// The child reads the end of its input.
    void CloseInput();

    /// Ends the child and everything it started. Ended follows.
    void KillTree();

    /// The system's half: a process group on Linux, a job object on Windows.
    class Tree;
    /// The system's half of the pipe that a watched output comes through.
    class OutputPipe;

signals:
    void OutputLine(const QString& line);
    void ErrorLine(const QString& line);
    void Output(const QByteArray& bytes);
    void ErrorOutput(const QByteArray& bytes);
    /// With WatchOutputEnd: the child closed its standard output while it still runs. After its last output, at
    /// most once, and only before Ended.
    void OutputClosed();
    /// Once, after all output.
    void Ended(const ProcessEnd& end);

private:
    explicit ChildProcess(OutputMode mode);

    enum class Stream { Output, Error };

    void Read(Stream stream);
    void Arrived(Stream stream, const QByteArray& bytes);
    void FlushLines();
    /// Hands on what is left of a stream after its last line break; false when a handler ended this object.
    bool FlushLine(Stream stream);
    void Exited(ProcessEnd end);
    void OutputEnded();
    void Finish(ProcessEnd end);

    OutputMode mode_;
    QProcess* process_;
    std::unique_ptr<Tree> tree_;
    std::unique_ptr<OutputPipe> outputPipe_;
    QByteArray pending_[2];
    bool killed_ = false;
    bool outputClosed_ = false;
    bool ended_ = false;
    /// The exit, held until the watched output has ended too.
    std::optional<ProcessEnd> exit_;
    Timer outputWait_;
};

/// The system's half of a process tree.
class ChildProcess::Tree {
public:
    /// Prepares `process` so that its child starts a tree of its own, writing its output into `output` when
    /// there is one.
    static std::unique_ptr<Tree> Prepare(QProcess& process, const OutputPipe* output = nullptr);
    /// Ends whatever is left of the tree.
    virtual ~Tree() = default;

    /// After QProcess::start, successful or not.
    virtual void Started(QProcess& process) = 0;
    virtual void Kill() = 0;
};

/// A pipe of our own for the child's standard output. Its handlers are called on the thread that made it, and
/// may end its owner.
class ChildProcess::OutputPipe {
public:
    struct Handlers {
        std::function<void(const QByteArray& bytes)> Arrived;
        /// Every writer has closed the pipe; after the last bytes.
        std::function<void()> Closed;
    };

    /// Nothing when the system gives no pipe.
    static std::unique_ptr<OutputPipe> Create(Handlers handlers);
    virtual ~OutputPipe() = default;

    /// The end that the child writes to: a file descriptor or a handle.
    virtual std::intptr_t ChildEnd() const = 0;
    /// After QProcess::start: lets go of this process's copy of the child's end.
    virtual void Started() = 0;
    /// Hands on what has arrived so far, where the system can tell without waiting.
    virtual void Drain() = 0;
};

} // namespace VorleQuib
