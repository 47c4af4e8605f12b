#pragma once

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace VorleQuib {

/// Why a pseudo console or its program could not start: the system's code and message.
class PseudoConsoleError : public std::runtime_error {
public:
    PseudoConsoleError(long code, const QString& message)
        : std::runtime_error(message.toStdString()), Code(code)
    {
    }
    long Code;
};

struct PseudoConsoleStart {
    QString Executable;
    /// What Windows is handed.
    QString CommandLine;
    /// The arguments after the program's name, where the system takes a list.
    QStringList Arguments;
    QString WorkingDirectory;
    /// Added to the program's environment, or replacing variables of the same name (case aside on Windows).
    std::map<QString, QString> Environment;
};

/// One program attached to a pseudo console: its screen output comes out as a terminal byte stream, and
/// keyboard input goes in as one. A thread reads the output and one waits for the program's end; a third
/// writes queued input, so that a program that does not read never blocks the caller.
class PseudoConsole {
public:
    struct Handlers {
        /// On the output thread, once for each read. It may block: nothing more is read until it returns, so
        /// output is read no faster than it is taken.
        std::function<void(QByteArray)> Output;
        /// Once, on the exit thread, when the program ended by itself, after its last output was read.
        std::function<void(int)> Exited;
    };

    /// Starts the program; its output waits until Run. Throws PseudoConsoleError, having released everything.
    static std::unique_ptr<PseudoConsole> Start(const PseudoConsoleStart& start, int columns, int rows);

    /// Ends the program (and on Linux every process of its session) and releases everything on another thread,
    /// never blocking. No handler is called once it has begun.
    virtual ~PseudoConsole() = default;

    /// Ends the program now, for the program's own quitting: like letting go, but it waits up to `grace` for
    /// what the hang-up leaves running (on Linux every process of the session) and then ends that outright, so
    /// that nothing outlives the caller. Blocks at most for `grace`. No handler is called once it has begun.
    virtual void End(std::chrono::milliseconds grace) = 0;

    /// Starts the threads; the handlers are in place before the first output or exit can arrive.
    virtual void Run(Handlers handlers) = 0;
    /// Queued; dropped once the program has gone.
    virtual void Write(QByteArray bytes) = 0;
    virtual void Resize(int columns, int rows) = 0;
    virtual qint64 ProcessId() const = 0;
    /// Bytes queued and not yet taken by the program.
    virtual qsizetype QueuedInput() const = 0;

    /// The grid that the system is told: 2 to 32767 columns, 1 to 32767 rows.
    static std::pair<int, int> ClampSize(int columns, int rows);

    /// The child's environment: `current` with the program's own web-view folder left out and `overrides` put
    /// in, names compared without case where `ignoreCase` (Windows), as name=value entries in sorted order.
    static QStringList Environment(const QStringList& current, const std::map<QString, QString>& overrides,
                                   bool ignoreCase);

    static constexpr qsizetype ReadSize = 16384;
};

} // namespace VorleQuib
