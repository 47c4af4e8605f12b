/*
 * Runs video downloads one at a time and reports them through two signals. Download queues a link,
 * Drain takes the next request and starts a run, the run calls back into ShowPreparation, Apply
 * and Ended, and Ended posts a later turn that calls Drain again. These share one State object,
 * reached through S() without a lock, so only the tool search may run on another thread. Download
 * and the clipboard prompt do nothing until Start has supplied the settings store. Finished files
 * go into the history and then to the trim editor or the tray.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoService.h"

#include "VorleQuib.App/Features/Tray/QuibVideoRun.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Core/Tray/QuibVideoCommand.h"
#include "VorleQuib.Core/Tray/QuibVideoOutput.h"
#include "VorleQuib.Core/Tray/QuibVideoText.h"
#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>

#include <memory>

namespace VorleQuib {

namespace {

using Request = QuibVideoRequest;
using Run = QuibVideoRun;

// Status, Active and Tracker are filled together in Drain and emptied together in Ended, so a
// present Status also means a usable Tracker. Running stays true a little longer, until the turn
// that Ended posts.
struct State {
    SettingsStore* Settings = nullptr;
    QuibVideoQueue<Request> Queue;
    std::optional<Request> Active;
    std::optional<QuibVideoStatus> Status;
    std::unique_ptr<QuibVideoProgressTracker> Tracker;
    // A QPointer, because the run is a QObject that is deleted separately; it turns null by itself
    // when the object goes.
    QPointer<Run> Current;
    bool Running = false;
    // The request behind FailedStatus, from which RetryLastFailed takes the link. The two are set
    // and cleared as a pair.
    std::optional<Request> LastFailed;
    std::optional<QuibVideoStatus> FailedStatus;
    std::optional<QuibVideoStatus> FinishedStatus;
    std::optional<QuibVideoStatus> Completion;
    std::optional<VideoLink> Prompt;
    /// The clipboard text that held the prompt's link.
    QString PromptText;
    // RefreshClipboardPrompt compares the clipboard with this, so that a link just downloaded or
    // dismissed is not offered again while it stays copied. Only the latest one is remembered.
    std::optional<QString> DismissedLink;
    /// The whole clipboard text behind a dismissed or downloaded prompt.
    std::optional<QString> DismissedText;
    std::vector<QuibVideoHistoryItem> History;
    std::unique_ptr<QuibVideoHistoryStore> HistoryStore;
    QuibVideoTrimFactory TrimFactory;
    // Not owned. While it is set, QueueTrim puts further files into PendingTrims; the OnClosed
    // handler in PresentTrim sets it back to null.
    IQuibVideoTrimWindow* TrimWindow = nullptr;
    std::deque<QString> PendingTrims;
    bool Stopping = false;
};

State& S()
{
    // Allocated once and never freed, so a callback that arrives while the program exits does not
    // meet a destroyed static object.
    static State& state = *new State;
    return state;
}

QString Host(const QUrl& link)
{
    return link.host(QUrl::FullyEncoded).toLower();
}

// Download uses this for the new link and for the running one, so that blanks around the text do
// not make two equal links look different.
QString TrimmedKey(const VideoLink& link)
{
    return link.Text.trimmed();
}

void RaiseChanged()
{
    emit QuibVideoService::Events().Changed();
}

void RaiseProgress()
{
    emit QuibVideoService::Events().ProgressChanged();
}

QuibVideoHistoryStore& HistoryStore()
{
    if (!S().HistoryStore)
        S().HistoryStore =
            std::make_unique<QuibVideoHistoryStore>(TrayService::DataFolder() + "/quib_video_history.json");
    return *S().HistoryStore;
}

// Reads the store at each call. Before Start and after Stop, when Settings is null, the result is
// a default-made DropAreaSettings.
DropAreaSettings CurrentSettings()
{
    return S().Settings ? S().Settings->Get<DropAreaSettings>(DropAreaSettings::Key) : DropAreaSettings();
}

// A folder setting made only of blanks counts as unset. The system's Downloads folder comes next,
// and "Downloads" under the home folder last.
QString DownloadFolder(const DropAreaSettings& settings)
{
    if (!settings.QuibVideoDownloadFolderPath.trimmed().isEmpty())
        return QDir::fromNativeSeparators(settings.QuibVideoDownloadFolderPath.trimmed());
    return DownloadsFolder::Find().value_or(QDir::homePath() + "/Downloads");
}

/// Shows a tool's fetching in the running download's status.
void ShowPreparation(const Guid& id, std::optional<QString> text)
{
    // The id check drops text from a run whose status has been cleared or replaced by that of the
    // next run.
    if (!S().Status || S().Status->Id != id)
        return;
    S().Status->Preparation = std::move(text);
    RaiseProgress();
}

/// A line of the downloader, unless its run has ended or is being cancelled.
void Apply(const Request& request, const QuibVideoStage& stage)
{
    State& s = S();
    if (!s.Status || s.Status->Id != request.Id || s.Status->Stage == QuibVideoStatusStage::Cancelling)
        return;
    // Changes gather in a copy, so the early returns below leave the shown status as it was.
    QuibVideoStatus status = *s.Status;
    switch (stage.Kind) {
    case QuibVideoStageKind::Info: {
        if (!stage.Info)
            return;
        const QuibVideoInfo& info = *stage.Info;
        s.Tracker->SetExpectedSizes(info.StreamSizes);
        status.Title = info.Title.value_or(status.Title);
        status.Site = QuibVideoLinks::SiteName(request.Link.Url, info.Site);
        status.Uploader = info.Uploader;
        if (info.ThumbnailUrl)
            status.ThumbnailUrl = info.ThumbnailUrl;
        // Two streams of 40,000,000 and 5,000,000 bytes give a total of 45,000,000. Without any
        // sizes the sum is 0, and the earlier TotalBytes stays.
        std::int64_t sum = 0;
        for (const std::int64_t size : info.StreamSizes)
            sum += size;
        if (sum >= 1)
            status.TotalBytes = sum;
        break;
    }
    case QuibVideoStageKind::Downloading: {
        if (!stage.Sample)
            return;
        // Fraction and byte counts come from the tracker's merged result, while speed and time
        // left are taken straight from this sample.
        const auto merged = s.Tracker->Add(*stage.Sample);
        status.Fraction = merged.Fraction;
        status.DownloadedBytes = merged.DownloadedBytes;
        status.TotalBytes = merged.TotalBytes;
        status.BytesPerSecond = stage.Sample->BytesPerSecond;
        status.SecondsLeft = stage.Sample->SecondsLeft;
        status.Stage = QuibVideoStatusStage::Downloading;
        break;
    }
    case QuibVideoStageKind::Converting:
        status.Stage = QuibVideoStatusStage::Converting;
        // Speed and time left describe the transfer. Left in place, the last values would stand
        // still on the card while the file is converted.
        status.BytesPerSecond.reset();
        status.SecondsLeft.reset();
        break;
    }
    s.Status = std::move(status);
    RaiseProgress();
}

// The id check keeps an old timer from removing a newer result. If one download finishes at 0 s
// and another at 3 s, the first timer fires at 5 s, finds the second id and does nothing; the
// second result goes at 8 s.
void ShowFinished(const QuibVideoStatus& status)
{
    S().FinishedStatus = status;
    After(QuibVideoService::Events(), QuibVideoService::FinishedFor, [id = status.Id] {
        if (S().FinishedStatus && S().FinishedStatus->Id == id) {
            S().FinishedStatus.reset();
            RaiseChanged();
        }
    });
}

// Takes finished and failed statuses alike. Its timer checks the id for the same reason as in
// ShowFinished, and does nothing if the user has already dismissed the card.
void ShowCompletion(const QuibVideoStatus& status, const DropAreaSettings& settings)
{
    if (!settings.QuibVideoShowsCompletionCard)
        return;
    S().Completion = status;
    After(QuibVideoService::Events(), QuibVideoService::CompletionFor, [id = status.Id] {
        if (S().Completion && S().Completion->Id == id)
            QuibVideoService::DismissCompletion();
    });
}

// A history file that cannot be written does not fail the download: the FileError is logged, and
// the list in memory keeps its former items because the assignment is never reached.
void Record(const QString& path)
{
    const auto item = QuibVideoHistoryItem::Make(path);
    if (!item)
        return;
    try {
        S().History = HistoryStore().Record(*item, S().History);
    } catch (const FileError& error) {
        Log::Info("quib video: could not save the download history: {0}", error.what());
    }
}

TrayEntry EntryOf(const QString& path)
{
    TrayEntry entry;
    entry.Path = QDir::fromNativeSeparators(path);
    entry.Name = QFileInfo(path).fileName();
    return entry;
}

// Puts a finished video where the request's settings want it. With the trim editor the function
// returns early, so the original is neither copied nor added to the tray; the clips saved in the
// editor are, through OnSaved in PresentTrim. Audio links skip the editor.
void File(const Request& request, const QString& path)
{
    Record(path);
    const bool trims = request.Settings.QuibVideoAutoOpenTrim && !QuibVideoLinks::IsAudio(request.Link.Url);
    if (trims && S().TrimFactory) {
        QuibVideoService::QueueTrim(path);
        return;
    }
    if (trims)
        Log::Info("quib video: no trim editor is available; the video goes to the tray");
    if (request.Settings.QuibVideoCopyFinishedFile)
        TrayService::Copy({EntryOf(path)});
    TrayService::Store().AddInBackground({QDir::fromNativeSeparators(path)});
}

void Drain();

// Settles a run as cancelled, finished or failed, then clears the running state in all three
// cases. The outcome is taken by value because an error while filing the video is written into it.
void Ended(const Request& request, Run::Outcome outcome)
{
    State& s = S();
    const QString host = Host(request.Link.Url);
    if (outcome.Cancelled) {
        Log::Info("quib video: cancelled {0}", host);
    } else if (outcome.Path) {
        try {
            File(request, *outcome.Path);
            // Success clears an earlier failure only when it was for the same link; a failure of
            // another link can still be retried.
            if (s.LastFailed && s.LastFailed->Link.Url == request.Link.Url) {
                s.LastFailed.reset();
                s.FailedStatus.reset();
            }
            QuibVideoStatus finished = s.Status.value_or(QuibVideoStatus{});
            finished.Stage = QuibVideoStatusStage::Finished;
            finished.Fraction = 1.0;
            finished.FilePath = *outcome.Path;
            // The size on disk replaces both byte counts, which until now came from the
            // downloader's own figures.
            finished.DownloadedBytes = finished.TotalBytes = QFileInfo(*outcome.Path).size();
            finished.BytesPerSecond.reset();
            finished.SecondsLeft.reset();
            ShowFinished(finished);
            ShowCompletion(finished, request.Settings);
        } catch (const std::exception& error) {
            // Turns a finished download whose filing failed into a failure, which the block below
            // then handles like one from the downloader.
            outcome.Failure = QString::fromUtf8(error.what());
        }
    }
    if (!outcome.Cancelled && outcome.Failure) {
        // The downloader quotes whole links, with their tokens; the log keeps only hosts. The card keeps all.
        Log::Info("quib video: {0} failed: {1}", host, QuibVideoText::HostsOnly(*outcome.Failure));
        s.LastFailed = request;
        QuibVideoStatus failed = s.Status.value_or(QuibVideoStatus{});
        failed.Stage = QuibVideoStatusStage::Failed;
        failed.Failure = outcome.Failure->isEmpty() ? Strings::Get("VideoFailed") : *outcome.Failure;
        failed.Fraction.reset();
        // Stored now because CardStatus refreshes the count only for a running download, not for a
        // failed one.
        failed.WaitingCount = int(s.Queue.Count());
        s.FailedStatus = failed;
        ShowCompletion(failed, request.Settings);
    }
    // The copies for the finished and failed cards are made above, so the status can go. Current
    // must be cleared before RaiseChanged, since the handler connected in Drain deletes the run
    // only when Current no longer points to it.
    s.Status.reset();
    s.Active.reset();
    s.Tracker.reset();
    s.Current.clear();
    RaiseChanged();
    if (s.Stopping) {
        s.Running = false;
        return;
    }
    // On a later turn, so that a finished run unwinds before the next one begins.
    Post(QuibVideoService::Events(), [] {
        S().Running = false;
        Drain();
    });
}

// Starts the next waiting request, if there is one. Safe to call at any time: while a run is
// active, or during the turn between its end and the posted call, Running makes it return and the
// request stays queued.
void Drain()
{
    State& s = S();
    if (s.Running || s.Stopping)
        return;
    auto request = s.Queue.TryDequeue();
    if (!request)
        return;
    s.Running = true;
    s.Active = *request;
    s.Tracker = std::make_unique<QuibVideoProgressTracker>();
    QuibVideoStatus status;
    status.Id = request->Id;
    status.Source = request->Link.Url;
    status.Title = QuibVideoText::FallbackTitle(request->Link.Url);
    status.Site = QuibVideoLinks::SiteName(request->Link.Url);
    s.Status = status;
    RaiseChanged();
    // The callbacks hold copies of the request or its id, because the local request is gone long
    // before the run reports anything from a later turn.
    auto* run =
        new Run(*request, DownloadFolder(request->Settings),
                {.Preparation = [id = request->Id](std::optional<QString> text) { ShowPreparation(id, text); },
                 .Stage = [request = *request](const QuibVideoStage& stage) { Apply(request, stage); },
                 .Done = [request = *request](Run::Outcome outcome) { Ended(request, std::move(outcome)); }});
    run->setParent(&QuibVideoService::Events());
    s.Current = run;
    // The first Changed after Ended has cleared Current disposes of the run. deleteLater is needed
    // because that signal is raised from inside the run's own Done callback. With the run as
    // context, the connection ends with it.
    QObject::connect(&QuibVideoService::Events(), &QuibVideoEvents::Changed, run, [run] {
        if (S().Current != run)
            run->deleteLater();
    });
    // Comes last, so that Status, Tracker and Current are all in place before the run can call
    // back.
    run->Begin();
}

// A web address in the clipboard's URL list wins over its plain text. Only the first entry is
// looked at; if it has another scheme, such as a copied file, the text is used.
std::optional<QString> ClipboardText()
{
    const QMimeData* content = QGuiApplication::clipboard()->mimeData();
    if (!content)
        return std::nullopt;
    if (content->hasUrls()) {
        const QList<QUrl> urls = content->urls();
        if (!urls.isEmpty() && (urls[0].scheme() == "https" || urls[0].scheme() == "http"))
            return urls[0].toString();
    }
    if (content->hasText())
        return content->text();
    return std::nullopt;
}

// Replaces %NAME% with the variable's value and leaves unknown or empty ones as written: with X
// set to "C:\A", "%X%\bin;%Y%" becomes "C:\A\bin;%Y%" when Y is not set. The pattern excludes
// semicolons, so a lone percent sign in one entry cannot pair with one in the next. Inserted
// values are not expanded again.
QString ExpandVariables(QString text)
{
    static const QRegularExpression variable(QStringLiteral("%([^%;]+)%"));
    auto matches = variable.globalMatch(text);
    QString result;
    qsizetype last = 0;
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString value = qEnvironmentVariable(match.captured(1).toUtf8().constData());
        result += text.mid(last, match.capturedStart() - last) + (value.isEmpty() ? match.captured() : value);
        last = match.capturedEnd();
    }
    return result + text.mid(last);
}

/// The user's and the machine's PATH as Windows stores them; nothing elsewhere.
std::optional<QString> StoredPath(const char* key)
{
    if (!PathRules::ThisSystem().Windows)
        return std::nullopt;
    // With NativeFormat on Windows, QSettings reads the given name as a registry path.
    const QSettings settings(QString::fromLatin1(key), QSettings::NativeFormat);
    const QString value = settings.value("Path").toString();
    return value.isEmpty() ? std::nullopt : std::optional(ExpandVariables(value));
}

// The state of one installation, passed from package to package. It has no other owner than the
// shared pointers held by the handlers, so it lives as long as a process is connected.
struct WingetInstall {
    QStringList Packages;
    std::function<void(const QString&)> Status;
    std::function<void(std::optional<QString>)> Done;
    std::unique_ptr<ChildProcess> Process;
};

/// One package at a time, with no time limit: the package manager may ask the system for consent.
void InstallNextPackage(const std::shared_ptr<WingetInstall>& install)
{
    if (install->Packages.isEmpty()) {
        install->Done(std::nullopt);
        return;
    }
    const QString package = install->Packages.takeFirst();
    install->Status(package);
    install->Process = ChildProcess::Start(
        {.Program = "winget", .Arguments = QuibVideoCommand::WingetInstallArguments(package)});
    QObject::connect(install->Process.get(), &ChildProcess::Ended, &QuibVideoService::Events(),
                     [install, package](const ProcessEnd& end) {
                         // The process goes on a later turn, and with it this handler and its hold on
                         // `install`.
                         install->Process.release()->deleteLater();
                         // Without an exit code the package manager did not run, so the remaining
                         // packages are not tried.
                         if (!end.ExitCode) {
                             Log::Info("quib video: winget is not available: {0}", end.Failure);
                             install->Done(Strings::Get("VideoWingetMissing"));
                             return;
                         }
                         Log::Info("quib video: winget install {0} ended with {1}", package, *end.ExitCode);
                         // Goes on whatever the exit code was. Done with nothing therefore means
                         // that each package was attempted, not that each was installed. The
                         // release above has emptied Process, so storing the next one does not
                         // destroy the process that is still emitting this signal.
                         InstallNextPackage(install);
                     });
}

} // namespace

namespace QuibVideoService {

// Never freed, like State. It is also the parent of the runs and the context for the posted calls
// and timers here.
QuibVideoEvents& Events()
{
    static QuibVideoEvents& events = *new QuibVideoEvents;
    return events;
}

void Start(SettingsStore& settings)
{
    State& s = S();
    s.Settings = &settings;
    s.Stopping = false;
    s.History = HistoryStore().Load();
    settings.Update<DropAreaSettings>(
        DropAreaSettings::Key, [](const DropAreaSettings& area) { return area.WithQuibVideoTurnedOnOnce(); });
}

// Stopping is set before the run is cancelled, so that Ended does not post another Drain and Drain
// starts nothing until the next Start.
void Stop()
{
    State& s = S();
    s.Stopping = true;
    s.Queue.Clear();
    if (s.Current)
        s.Current->CancelNow();
    // The settings store may end after this; clipboard changes find nothing to do from now on.
    s.Settings = nullptr;
}

void Download(VideoLink link)
{
    State& s = S();
    if (!s.Settings)
        return;
    s.DismissedLink = link.Text;
    if (s.Prompt && s.Prompt->Text == link.Text)
        s.DismissedText = s.PromptText;
    s.Prompt.reset();
    // The settings are captured here. A change made while the request waits does not affect its
    // folder, trimming or copying.
    Request request{NewGuid(), link, CurrentSettings()};
    // The running link is passed separately because Drain has already taken it out of the queue.
    const std::optional<QString> running = s.Active ? std::optional(TrimmedKey(s.Active->Link)) : std::nullopt;
    const bool accepted = s.Queue.Enqueue(std::move(request), TrimmedKey(link), running);
    // Raised even when the queue refuses the link, since the prompt has been cleared in any case.
    RaiseChanged();
    if (accepted)
        Drain();
}

void CancelActive()
{
    State& s = S();
    if (!s.Active || !s.Status)
        return;
    // Set before the run is told to cancel: from then on Apply ignores the downloader's lines, so
    // a late one cannot bring the downloading stage back.
    s.Status->Stage = QuibVideoStatusStage::Cancelling;
    RaiseProgress();
    if (s.Current)
        s.Current->Cancel();
}

void RetryLastFailed()
{
    State& s = S();
    if (!s.LastFailed)
        return;
    // Copied before LastFailed is reset, which would destroy the original. Download then makes a
    // new request with a new id and the current settings.
    const VideoLink link = s.LastFailed->Link;
    s.LastFailed.reset();
    s.FailedStatus.reset();
    Download(link);
}

// While a download is active only the finished status goes; a failure is kept and shows again on
// the card once the run has ended.
void DismissStatus()
{
    State& s = S();
    s.FinishedStatus.reset();
    if (!s.Active) {
        s.LastFailed.reset();
        s.FailedStatus.reset();
    }
    RaiseChanged();
}

void DismissCompletion()
{
    if (!S().Completion)
        return;
    S().Completion.reset();
    RaiseChanged();
}

void RevealCompletion()
{
    // Must read the path before DismissCompletion clears the status that holds it.
    Reveal(S().Completion ? S().Completion->FilePath : std::nullopt);
    DismissCompletion();
}

void Reveal(const std::optional<QString>& path)
{
    if (path && QFileInfo::exists(*path))
        TrayService::Reveal({EntryOf(*path)});
}

std::optional<QuibVideoStatus> CardStatus()
{
    State& s = S();
    if (s.Status) {
        QuibVideoStatus status = *s.Status;
        // Filled in on reading, because the queue can grow without Status being touched.
        status.WaitingCount = int(s.Queue.Count());
        return status;
    }
    return s.FailedStatus ? s.FailedStatus : s.FinishedStatus;
}

const std::optional<QuibVideoStatus>& ActiveStatus()
{
    return S().Status;
}

const std::optional<QuibVideoStatus>& Completion()
{
    return S().Completion;
}

std::size_t QueueLength()
{
    return S().Queue.Count();
}

const std::optional<VideoLink>& Prompt()
{
    return S().Prompt;
}

// Works out which link should be offered now and raises Changed only if that differs from the
// current prompt. With the feature or its prompt turned off the candidate stays empty, which
// withdraws a prompt already shown.
void RefreshClipboardPrompt()
{
    State& s = S();
    if (!s.Settings)
        return;
    const DropAreaSettings settings = CurrentSettings();
    std::optional<VideoLink> candidate;
    QString text;
    if (settings.QuibVideoEnabled && settings.QuibVideoShowClipboardPrompt) {
        try {
            text = ClipboardText().value_or(QString()).trimmed();
        } catch (const std::exception& error) {
            Log::Info("quib video: clipboard not readable: {0}", error.what());
            return;
        }
        // Both forms are checked because a prompt's Text is the link rebuilt from its URL, which
        // can differ from the clipboard text it was found in.
        if (!text.isEmpty() && text != s.DismissedLink && text != s.DismissedText)
            if (const auto url = QuibVideoLinks::VideoUrl(text))
                candidate = VideoLink::From(*url);
    }
    const QString before = s.Prompt ? s.Prompt->Text : QString();
    const QString after = candidate ? candidate->Text : QString();
    if (bool(s.Prompt) == bool(candidate) && before == after)
        return;
    s.Prompt = candidate;
    s.PromptText = candidate ? text : QString();
    if (candidate)
        Log::Info("quib video: offering the copied {0} link", Host(candidate->Url));
    RaiseChanged();
}

void WatchClipboard(bool on)
{
    // Only while the tray shows, where the prompt is seen: Qt reads the clipboard on the UI thread, and a
    // program that owns the clipboard and does not answer would stop the overlay meanwhile.
    static QMetaObject::Connection watch;
    // The stored connection makes repeated calls with the same value harmless; without it each
    // further "on" would add another handler.
    if (on && !watch)
        watch = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &Events(),
                                 [] { RefreshClipboardPrompt(); });
    else if (!on && watch)
        QObject::disconnect(std::exchange(watch, {}));
}

void DismissPrompt()
{
    State& s = S();
    s.DismissedLink = s.Prompt ? std::optional(s.Prompt->Text) : std::nullopt;
    s.DismissedText = s.Prompt ? std::optional(s.PromptText) : std::nullopt;
    s.Prompt.reset();
    RaiseChanged();
}

void SetTrimEditor(QuibVideoTrimFactory factory)
{
    S().TrimFactory = std::move(factory);
}

// One trim window at a time. If A, B and C arrive in turn, A opens, B and C wait, closing A opens
// B, and closing B opens C.
void QueueTrim(const QString& path)
{
    if (!S().TrimWindow)
        PresentTrim(path);
    else
        S().PendingTrims.push_back(path);
}

void PresentTrim(const std::optional<QString>& path)
{
    State& s = S();
    s.History = HistoryStore().Load();
    if (!s.TrimFactory) {
        Log::Info("quib video: the trim editor is not available");
        return;
    }
    QuibVideoTrimRequest request;
    request.Path = path;
    // Runs for each saved clip. The settings are read at that moment, and after Stop the clip is
    // still handed to the tray but no longer copied to the clipboard.
    request.OnSaved = [](const QString& saved) {
        if (!QFileInfo::exists(saved))
            return;
        // A clip saved beside a source in the temporary folder is copied into the tray's files: on the pool.
        TrayService::Store().AddInBackground({QDir::fromNativeSeparators(saved)});
        if (S().Settings && CurrentSettings().QuibVideoCopyFinishedFile)
            TrayService::Copy({EntryOf(saved)});
    };
    // OnClosed has to be part of the request before the window exists, so it shares this holder,
    // which is filled once the factory returns. Comparing it with TrimWindow keeps the closing of
    // an older window from clearing a newer one.
    auto holder = std::make_shared<IQuibVideoTrimWindow*>(nullptr);
    request.OnClosed = [holder] {
        State& state = S();
        if (state.TrimWindow != *holder)
            return;
        state.TrimWindow = nullptr;
        if (!state.PendingTrims.empty()) {
            const QString next = state.PendingTrims.front();
            state.PendingTrims.pop_front();
            // Posted, so that the closing window finishes its own work before the next one is
            // made.
            Post(Events(), [next] { PresentTrim(next); });
        }
    };
    *holder = s.TrimFactory(std::move(request));
    s.TrimWindow = *holder;
}

void OpenEditor()
{
    State& s = S();
    s.History = HistoryStore().Load();
    if (s.TrimWindow) {
        s.TrimWindow->BringToFront();
        return;
    }
    for (const auto& item : s.History)
        if (QFileInfo(item.Path).isFile()) {
            // PresentTrim reloads the History this loop is walking, so the loop must not continue
            // after the call.
            PresentTrim(item.Path);
            return;
        }
    PresentTrim(std::nullopt);
}

const std::vector<QuibVideoHistoryItem>& History()
{
    return S().History;
}

QString ToolsFolder()
{
    return TrayService::DataFolder() + "/tools";
}

QString ToolSearchPath()
{
    const PathRules rules = PathRules::ThisSystem();
    ToolSearchParts parts;
    if (qEnvironmentVariableIsSet("PATH"))
        parts.ProcessPath = qEnvironmentVariable("PATH");
    parts.UserPath = StoredPath("HKEY_CURRENT_USER\\Environment");
    parts.MachinePath =
        StoredPath("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment");
    if (rules.Windows)
        parts.LocalAppData = qEnvironmentVariable("LOCALAPPDATA");
    return QuibVideoCommand::SearchPath(parts, rules);
}

namespace {

// Runs on a pool thread and so must not touch State. ToolSearchPath reads only the environment and
// the stored PATH values.
QuibVideoTools FindToolsIn(const QString& folder)
{
    const QString path = ToolSearchPath();
    QuibVideoTools tools;
    tools.YtDlp = QuibVideoCommand::FindTool("yt-dlp", folder, path);
    tools.Ffmpeg = QuibVideoCommand::FindTool("ffmpeg", folder, path);
    // The first runtime found wins: with both node and bun present, node is used. Name and path
    // are set together or not at all.
    for (const char* runtime : {"deno", "node", "bun"})
        if (const auto found = QuibVideoCommand::FindTool(runtime, folder, path)) {
            tools.RuntimeName = QString::fromLatin1(runtime);
            tools.RuntimePath = found;
            break;
        }
    return tools;
}

} // namespace

void FindToolsInBackground(QObject& owner, std::function<void(QuibVideoTools)> done)
{
    RunInBackground(
        owner, [folder = ToolsFolder()] { return FindToolsIn(folder); }, std::move(done));
}

void InstallTools(std::function<void(const QString& package)> status,
                  std::function<void(std::optional<QString> failure)> done)
{
    // Searches first, so that packages are chosen by what is missing now. If nothing is missing
    // and the list is empty, InstallNextPackage calls done at once.
    FindToolsInBackground(Events(), [status = std::move(status), done = std::move(done)](QuibVideoTools tools) {
        auto install = std::make_shared<WingetInstall>();
        install->Packages =
            QuibVideoCommand::WingetPackages(bool(tools.YtDlp), bool(tools.Ffmpeg), bool(tools.RuntimePath));
        install->Status = status;
        install->Done = done;
        InstallNextPackage(install);
    });
}

} // namespace QuibVideoService
} // namespace VorleQuib
