#pragma once

#include <QObject>
#include <QStringList>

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

    void Write(QByteArrayView bytes);
    /// The child reads the end of its input.
    void CloseInput();

    /// Ends the child and everything it started. Ended follows.
    void KillTree();

    /// The system's half: a process group on Linux, a job object on Windows.
    class Tree;

signals:
    void OutputLine(const QString& line);
    void ErrorLine(const QString& line);
    void Output(const QByteArray& bytes);
    void ErrorOutput(const QByteArray& bytes);
    /// Once, after all output.
    void Ended(const ProcessEnd& end);

private:
    explicit ChildProcess(OutputMode mode);

    enum class Stream { Output, Error };

    void Read(Stream stream);
    void FlushLines();
    void Finish(ProcessEnd end);

    OutputMode mode_;
    QProcess* process_;
    std::unique_ptr<Tree> tree_;
    QByteArray pending_[2];
    bool killed_ = false;
    bool ended_ = false;
};

/// The system's half of a process tree.
class ChildProcess::Tree {
public:
    /// Prepares `process` so that its child starts a tree of its own.
    static std::unique_ptr<Tree> Prepare(QProcess& process);
    /// Ends whatever is left of the tree.
    virtual ~Tree() = default;

    /// After QProcess::start, successful or not.
    virtual void Started(QProcess& process) = 0;
    virtual void Kill() = 0;
};

} // namespace VorleQuib
