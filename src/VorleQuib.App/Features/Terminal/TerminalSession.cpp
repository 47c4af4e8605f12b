/*
 * Runs one shell behind a pseudo console and shares its output among the views. Output arrives on
 * a reading thread, gathers in a locked inbox and is handed to the UI thread in batches, where it
 * is scanned for title and folder, kept for replay and sent out as a signal. The inbox knows the
 * current process, so whatever comes late from a stopped one is dropped. A shell that ended or
 * failed is not started again until a reset clears that state.
 */
#include "VorleQuib.App/Features/Terminal/TerminalSession.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/PseudoConsole/TerminalWindow.h"

#include <QFileInfo>

namespace VorleQuib {

namespace {
const QString SettingsKey = QStringLiteral("terminalSettings");
}

// Once a process runs, the fields are read and written under Lock by the reading, exit and UI
// threads. Waiting on Changed releases the lock meanwhile.
struct TerminalSession::Inbox {
    std::mutex Lock;
    /// Raised when output was taken, the process changed or a post ended.
    std::condition_variable Changed;
    std::vector<QByteArray> Pending;
    qsizetype PendingBytes = 0;
    // True from the first chunk of a batch until Flush takes the batch, so that many chunks cause
    // one flush. Stop leaves it set: the flush already queued still comes, and takes what a next
    // process has added by then.
    bool FlushQueued = false;
    /// Whose output and exit are taken; none once the session stopped it.
    const PseudoConsole* Current = nullptr;
    /// Cleared as the session goes, which first waits for the posts under way.
    TerminalSession* Owner = nullptr;
    // How many calls of Post are using Owner without holding the lock.
    int Posting = 0;
};

// Never deleted, so the destructor does not run at exit; Shutdown has to end the shell.
TerminalSession& TerminalSession::Instance()
{
    static TerminalSession* session = new TerminalSession();
    return *session;
}

TerminalSession::TerminalSession(ProcessFactory factory, const TerminalShellEnvironment* environment)
    : factory_(factory ? std::move(factory) : ProcessFactory(&PseudoConsole::Start)),
      environment_(environment ? environment : &TerminalShellEnvironment::Current()),
      inbox_(std::make_shared<Inbox>())
{
    inbox_->Owner = this;
    connect(&scanner_, &TerminalOscScanner::TitleChanged, this, [this](const QString& title) {
        title_ = title;
        emit Changed();
    });
    connect(&scanner_, &TerminalOscScanner::DirectoryChanged, this, [this](const QString& directory) {
        directory_ = directory;
        emit Changed();
    });
}

TerminalSession::~TerminalSession()
{
    Stop();
    // A thread that is queueing a call to this session finishes first; after that none can reach it.
    std::unique_lock lock(inbox_->Lock);
    inbox_->Owner = nullptr;
    // The wait gives up the lock, which Post needs to take again before it can lower the count.
    inbox_->Changed.wait(lock, [this] { return inbox_->Posting == 0; });
}

// A change of the settings while the terminal is off ends in Restart, which then stops and clears
// without starting. Other changes leave a running shell alone.
void TerminalSession::Initialize(SettingsStore& store)
{
    store_ = &store;
    connect(&store, &SettingsStore::KeyChanged, this, [this](const QString& key) {
        if (key == SettingsKey && !Settings().Enabled)
            Restart();
    });
}

TerminalSettings TerminalSession::Settings() const
{
    return store_ ? store_->Get<TerminalSettings>(SettingsKey) : TerminalSettings{};
}

// The size is taken first, as Start creates the console with the stored grid. After an exit or a
// failed start nothing happens here, so that showing a view does not hide the message; Restart is
// the way on.
void TerminalSession::Attach(int columns, int rows)
{
    Resize(columns, rows);
    if (!running_ && !exited_ && !startError_)
        Start();
}

// A grid under 2 columns or 1 row is ignored, such as 1x24 from a view not yet laid out. Without a
// process the size is kept for the next start.
void TerminalSession::Resize(int columns, int rows)
{
    if (columns < 2 || rows < 1 || (columns == columns_ && rows == rows_))
        return;
    columns_ = columns;
    rows_ = rows;
    if (process_)
        process_->Resize(columns, rows);
}

void TerminalSession::Send(const QString& text)
{
    Send(text.toUtf8());
}

void TerminalSession::Send(QByteArray bytes)
{
    // Both are checked, because the process object stays after the shell has exited, until Stop.
    if (running_ && process_ && !bytes.isEmpty())
        process_->Write(std::move(bytes));
}

void TerminalSession::Clear()
{
    if (!running_)
        return;
    const bool posix = lastLaunch_ && lastLaunch_->Kind == TerminalShellKind::Other;
    // Typed into the shell as a command, with the carriage return as Enter.
    Send(posix ? QByteArray("clear\r") : QByteArray("cls\r"));
}

// Clears what is known of the last shell, but not the process, the grid or the count of visible
// views. Call Stop first, or output still pending would land in the emptied replay.
void TerminalSession::Reset()
{
    exited_ = false;
    exitCode_ = 0;
    startError_.reset();
    directory_.reset();
    title_.clear();
    scanner_.Reset();
    replay_.clear();
    replayBytes_ = 0;
}

void TerminalSession::Restart()
{
    Stop();
    Reset();
    // Raised before the start, so that the views are empty when the new shell's first output
    // comes.
    emit Cleared();
    if (visibleViews_ > 0 && Settings().Enabled)
        Start();
    else
        emit Changed();
}

void TerminalSession::ViewVisible(bool visible)
{
    // Kept from going below zero, so that one hide too many does not swallow the next show.
    visibleViews_ = std::max(0, visibleViews_ + (visible ? 1 : -1));
    if (visibleViews_ == 0 && !Settings().KeepRunningWhenClosed) {
        Stop();
        Reset();
        emit Cleared();
        emit Changed();
    }
}

void TerminalSession::Shutdown()
{
    // The program is about to exit: what ignores the hang-up is ended before it does, not after.
    if (process_)
        process_->End(std::chrono::milliseconds(200));
    Stop();
}

void TerminalSession::Start()
{
    const TerminalSettings settings = Settings();
    const TerminalLaunch launch = TerminalShell::Launch(settings, *environment_);
    lastLaunch_ = launch;
    exited_ = false;
    exitCode_ = 0;
    startError_.reset();
    title_ = launch.Title();
    try {
        PseudoConsoleStart start{.Executable = launch.Executable,
                                 .CommandLine = launch.CommandLine,
                                 .Arguments = launch.Arguments,
                                 .WorkingDirectory = launch.WorkingDirectory,
                                 .Environment = {launch.Overrides.begin(), launch.Overrides.end()}};
        process_ = factory_(start, columns_, rows_);
        // Serves the callbacks as a mark to compare with the inbox's current process.
        const PseudoConsole* process = process_.get();
        {
            const std::lock_guard lock(inbox_->Lock);
            inbox_->Current = process;
        }
        running_ = true;
        // The session is ready for the process before its threads run, so that no output and no early exit
        // is lost.
        process_->Run({.Output = [inbox = inbox_,
                                  process](QByteArray chunk) { OnOutput(inbox, process, std::move(chunk)); },
                       .Exited =
                           [inbox = inbox_, process](int code) {
                               std::unique_lock lock(inbox->Lock);
                               Post(inbox, lock, process, [process, code](TerminalSession& session) {
                                   session.OnExited(process, code);
                               });
                           }});
        Log::Info("terminal: started {0} ({1}x{2}) in {3}", launch.Executable, columns_, rows_,
                  launch.WorkingDirectory);
    } catch (const std::exception& error) {
        process_.reset();
        {
            const std::lock_guard lock(inbox_->Lock);
            inbox_->Current = nullptr;
        }
        running_ = false;
        startError_ = QString::fromStdString(error.what());
        const auto* console = dynamic_cast<const PseudoConsoleError*>(&error);
        Log::Info("terminal: could not start {0}: {1}{2}", launch.Executable, *startError_,
                  console ? QStringLiteral(" (error %1)").arg(console->Code) : QString());
    }
    emit Changed();
}

void TerminalSession::Stop()
{
    // The order matters: the process stops being current and waiting readers are woken before it
    // is destroyed, so that a reader blocked in OnOutput can leave.
    std::unique_ptr<PseudoConsole> process = std::move(process_);
    running_ = false;
    {
        const std::lock_guard lock(inbox_->Lock);
        inbox_->Current = nullptr;
        inbox_->Pending.clear();
        inbox_->PendingBytes = 0;
    }
    // A reading thread that waits for room goes on, and finds its process no longer current.
    inbox_->Changed.notify_all();
    process.reset();
}

// Returns with the lock held, on either path. It is released around the queueing, and Posting
// keeps the session alive for that time. The process is checked when the call is queued, not when
// it runs, which is why OnExited checks again.
void TerminalSession::Post(const std::shared_ptr<Inbox>& inbox, std::unique_lock<std::mutex>& lock,
                           const PseudoConsole* process, std::function<void(TerminalSession&)> call)
{
    if (process != inbox->Current || !inbox->Owner)
        return;
    TerminalSession* owner = inbox->Owner;
    ++inbox->Posting;
    lock.unlock();
    QMetaObject::invokeMethod(
        owner, [owner, call = std::move(call)] { call(*owner); }, Qt::QueuedConnection);
    lock.lock();
    --inbox->Posting;
    inbox->Changed.notify_all();
}

void TerminalSession::OnOutput(const std::shared_ptr<Inbox>& inbox, const PseudoConsole* process,
                               QByteArray chunk)
{
    std::unique_lock lock(inbox->Lock);
    if (process != inbox->Current)
        return;
    // A chunk is taken whole even when it crosses the limit. With 30000 bytes pending, 4096 more
    // make 34096, above 32768, so the reader then waits until Flush sets the count to 0.
    inbox->PendingBytes += chunk.size();
    inbox->Pending.push_back(std::move(chunk));
    if (!std::exchange(inbox->FlushQueued, true)) {
        // A timer of no delay rather than a posted call: input, timers and painting get their turn between
        // two batches of a program that prints without pause.
        Post(inbox, lock, process,
             [](TerminalSession& session) { QTimer::singleShot(0, &session, &TerminalSession::Flush); });
    }
    // Read no faster than the views take it: wait while the batch is full.
    inbox->Changed.wait(lock, [&] { return process != inbox->Current || inbox->PendingBytes < PendingLimit; });
}

// Takes the batch under the lock and wakes the reader before working on it, so that reading goes
// on meanwhile. The batch may be empty, when Stop or an earlier flush has already taken it.
void TerminalSession::Flush()
{
    std::vector<QByteArray> pending;
    {
        const std::lock_guard lock(inbox_->Lock);
        pending.swap(inbox_->Pending);
        inbox_->PendingBytes = 0;
        inbox_->FlushQueued = false;
    }
    inbox_->Changed.notify_all();
    if (pending.empty())
        return;
    QByteArray chunk;
    if (pending.size() == 1) {
        chunk = std::move(pending.front());
    } else {
        qsizetype total = 0;
        for (const QByteArray& part : pending)
            total += part.size();
        chunk.reserve(total);
        for (const QByteArray& part : pending)
            chunk += part;
    }
    scanner_.Feed(chunk);
    replayBytes_ += chunk.size();
    replay_.push_back(chunk);
    // Drops whole chunks from the oldest on, but keeps the last even if it is larger than the
    // limit. Three chunks of 400000 bytes make 1200000, above 1048576; one is dropped and 800000
    // stay.
    while (replayBytes_ > ReplayLimit && replay_.size() >= 2) {
        replayBytes_ -= replay_.front().size();
        replay_.pop_front();
    }
    emit Output(chunk);
}

void TerminalSession::OnExited(const PseudoConsole* process, int code)
{
    if (!process_ || process != process_.get())
        return;
    // Pending output goes out first, so that the shell's last lines reach the views before they
    // learn that it ended.
    Flush();
    running_ = false;
    exited_ = true;
    exitCode_ = code;
    Log::Info("terminal: the shell ended with code {0}", code);
    emit Changed();
}

void TerminalSession::OpenInTerminalApp()
{
    const TerminalSettings settings = Settings();
    QString folder = directory_.value_or(QString());
    // The reported folder may have been deleted, or may not exist on this computer; the configured
    // start folder takes its place.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = TerminalShell::ResolveStartDirectory(settings, *environment_);
    const QString failure = TerminalWindow::Open(folder, TerminalShell::TerminalAppArguments(folder),
                                                 TerminalShell::Resolve(settings, *environment_));
    if (!failure.isEmpty())
        Log::Info("terminal: could not open a terminal window: {0}", failure);
}

// The first caller claims the role while it is free, so asking has an effect. Once StopAnswering
// frees it, the next view to ask takes over.
bool TerminalSession::Answers(const void* view)
{
    if (!answering_)
        answering_ = view;
    return answering_ == view;
}

void TerminalSession::StopAnswering(const void* view)
{
    if (answering_ == view)
        answering_ = nullptr;
}

} // namespace VorleQuib
