#pragma once

#include "VorleQuib.Core/Terminal/TerminalOscScanner.h"
#include "VorleQuib.Core/Terminal/TerminalShell.h"
#include "VorleQuib.Platform/PseudoConsole/PseudoConsole.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace VorleQuib {

class SettingsStore;

/// The one shell of the program, however many overlay windows show the terminal. It starts when a visible view
/// first reports its grid, keeps a bounded replay of the output for views that come later, follows the title
/// and folder that the shell reports, and stops when the last view hides unless the settings keep it running.
/// UI thread only; its signals are raised there.
class TerminalSession : public QObject {
    Q_OBJECT
public:
    using ProcessFactory =
        std::function<std::unique_ptr<PseudoConsole>(const PseudoConsoleStart&, int columns, int rows)>;

    static constexpr qsizetype ReplayLimit = 1048576;
    /// Output read but not yet handed to the views; the reading thread waits beyond it.
    static constexpr qsizetype PendingLimit = 32768;

    static TerminalSession& Instance();

    /// The real pseudo console and this computer's shells without arguments.
    explicit TerminalSession(ProcessFactory factory = {},
                             const TerminalShellEnvironment* environment = nullptr);
    ~TerminalSession() override;

    void Initialize(SettingsStore& store);
    /// From a visible view whose screen is ready: starts the shell unless it ended or failed.
    void Attach(int columns, int rows);
    void Resize(int columns, int rows);
    void Send(const QString& text);
    void Send(QByteArray bytes);
    void Clear();
    void Restart();
    void ViewVisible(bool visible);
    void OpenInTerminalApp();
    void Shutdown();

    TerminalSettings Settings() const;

    const std::deque<QByteArray>& Replay() const { return replay_; }
    qsizetype ReplayBytes() const { return replayBytes_; }
    const QString& Title() const { return title_; }
    const std::optional<QString>& Directory() const { return directory_; }
    const std::optional<QString>& StartError() const { return startError_; }
    const std::optional<TerminalLaunch>& LastLaunch() const { return lastLaunch_; }
    bool IsRunning() const { return running_; }
    bool HasExited() const { return exited_; }
    int ExitCode() const { return exitCode_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int VisibleViews() const { return visibleViews_; }
    /// The child's process id while one exists.
    qint64 ProcessId() const { return process_ ? process_->ProcessId() : 0; }

    /// Only one view answers the shell's queries to the terminal; the first to ask becomes that view until it
    /// lets go.
    bool Answers(const void* view);
    void StopAnswering(const void* view);

signals:
    void Changed();
    void Output(const QByteArray& chunk);
    void Cleared();

private:
    void Start();
    void Stop();
    void Reset();
    /// What the reading and exit threads hand over. They hold it, never the session, so that a session that
    /// goes while they wait is not touched again.
    struct Inbox;
    /// On the reading thread.
    static void OnOutput(const std::shared_ptr<Inbox>& inbox, const PseudoConsole* process, QByteArray chunk);
    /// Queues `call` on the session's thread while `process` is still its current one; under the lock.
    static void Post(const std::shared_ptr<Inbox>& inbox, std::unique_lock<std::mutex>& lock,
                     const PseudoConsole* process, std::function<void(TerminalSession&)> call);
    void Flush();
    void OnExited(const PseudoConsole* process, int code);

    ProcessFactory factory_;
    const TerminalShellEnvironment* environment_;
    SettingsStore* store_ = nullptr;
    TerminalOscScanner scanner_;
    std::deque<QByteArray> replay_;
    qsizetype replayBytes_ = 0;

    std::shared_ptr<Inbox> inbox_;

    std::unique_ptr<PseudoConsole> process_;
    std::optional<TerminalLaunch> lastLaunch_;
    QString title_;
    std::optional<QString> directory_;
    std::optional<QString> startError_;
    bool running_ = false;
    bool exited_ = false;
    int exitCode_ = 0;
    int columns_ = 80, rows_ = 24;
    int visibleViews_ = 0;
    const void* answering_ = nullptr;
};

} // namespace VorleQuib
