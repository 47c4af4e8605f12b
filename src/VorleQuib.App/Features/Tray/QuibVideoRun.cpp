/*
 * Carries one video download from the search for its tools to a single call of Done. Missing tools
 * are fetched one at a time with a new search after each, then yt-dlp may update itself, and then
 * it runs as a child process whose output yields the stages and the final path. Each wait ends in
 * a callback on this object, so ended_ and cancelled_ keep a late one from starting work again.
 * Every way out passes through Finish.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoRun.h"

#include "VorleQuib.App/Features/Tray/QuibVideoToolInstaller.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Tray/QuibVideoCommand.h"
#include "VorleQuib.Core/Tray/QuibVideoText.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

namespace {

// Counts fetched tools, not retries of one. With yt-dlp, ffmpeg and the runtime all missing,
// attempts 0, 1 and 2 fetch one each, and attempt 3 finds nothing missing.
constexpr int InstallAttempts = 3;

} // namespace

QuibVideoRun::QuibVideoRun(QuibVideoRequest request, QString downloadFolder, Handlers handlers)
    : request_(std::move(request)), downloadFolder_(std::move(downloadFolder)), handlers_(std::move(handlers))
{
}

QuibVideoRun::~QuibVideoRun() = default;

void QuibVideoRun::Begin()
{
    FindToolsThen(0);
}

void QuibVideoRun::FindToolsThen(int attempt)
{
    QuibVideoService::FindToolsInBackground(*this, [this, attempt](QuibVideoTools tools) {
        // The run may have been cancelled while the search was under way.
        if (ended_ || cancelled_)
            return;
        tools_ = std::move(tools);
        InstallNext(attempt);
    });
}

void QuibVideoRun::Cancel()
{
    if (ended_ || cancelled_)
        return;
    // Set before the kill, so that Ended reports a cancellation and not a failed process. With a
    // process running, Ended does the clean-up.
    cancelled_ = true;
    if (process_) {
        process_->KillTree();
        return;
    }
    StopTools();
    RemoveWorkingFolder();
    // Posted, so that Done does not run inside the caller's own call to Cancel.
    Post(*this, [this] { Finish({std::nullopt, std::nullopt, true}); });
}

void QuibVideoRun::CancelNow()
{
    // Does not test cancelled_, so it can also cut short a Cancel that is still waiting for its
    // process.
    if (ended_)
        return;
    cancelled_ = true;
    StopTools();
    if (process_)
        process_->KillTree();
    // The process goes before the folder, since Windows does not delete files that a program still
    // holds open.
    process_.reset();
    RemoveWorkingFolder();
    Finish({std::nullopt, std::nullopt, true});
}

void QuibVideoRun::StopTools()
{
    if (installer_)
        installer_->Cancel();
    installer_.reset();
    updater_.reset();
    // A timer left running would start the download after the cancellation.
    updateTimer_.Stop();
}

void QuibVideoRun::InstallNext(int attempt)
{
    const auto missing = QuibVideoCommand::MissingTool(request_.Link.Url, bool(tools_.YtDlp),
                                                       bool(tools_.Ffmpeg), bool(tools_.RuntimePath));
    // Running out of attempts is not an error here; StartDownload checks again and reports what is
    // missing.
    if (!missing || attempt >= InstallAttempts) {
        ToolsSettled();
        return;
    }
    const QString tool = *missing;
    const QString label = Strings::Get("DownloadsDownloading") + u' ' + tool;
    handlers_.Preparation(label);
    installer_ = std::make_unique<QuibVideoToolInstaller>(
        tool, QuibVideoService::ToolsFolder(),
        [this, label](std::optional<double> fraction) {
            handlers_.Preparation(fraction ? label + " \u00b7 " + QuibVideoText::Percent(*fraction) : label);
        },
        [this, tool, attempt](std::optional<QString> failure) {
            // This callback belongs to the installer, so deleting it at once would destroy the
            // object while its code is still running.
            installer_.release()->deleteLater();
            if (failure) {
                Log::Info("quib video: could not fetch {0}: {1}", tool, QuibVideoText::HostsOnly(*failure));
                // A failed fetch is not repeated; the run goes on with the tools it has.
                ToolsSettled();
                return;
            }
            Log::Info("quib video: fetched {0}", tool);
            FindToolsThen(attempt + 1);
        });
    installer_->Start();
}

void QuibVideoRun::ToolsSettled()
{
    handlers_.Preparation(std::nullopt);
    if (tools_.YtDlp && QuibVideoToolDownloads::IsInside(tools_.YtDlp, QuibVideoService::ToolsFolder()))
        UpdateYtDlp();
    else
        StartDownload();
}

void QuibVideoRun::UpdateYtDlp()
{
    // The marker's modification time stands for the last check, and no marker means there was
    // none. It is written before the update starts, so an update that fails waits for the next due
    // time too.
    const QString marker = QuibVideoService::ToolsFolder() + "/yt-dlp.checked";
    const QFileInfo info(marker);
    const std::optional<Instant> last =
        info.exists() ? std::optional(ToInstant(info.lastModified())) : std::nullopt;
    if (!QuibVideoToolDownloads::UpdateDue(last, Now())) {
        StartDownload();
        return;
    }
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Log::Info("quib video: yt-dlp was not updated: {0}", file.errorString());
        StartDownload();
        return;
    }
    file.close();
    updater_ = ChildProcess::Start({.Program = *tools_.YtDlp, .Arguments = {"--ignore-config", "--update"}});
    updateTimer_.Start(QuibVideoToolInstaller::UpdateTimeout, [this] {
        Log::Info("quib video: yt-dlp --update took too long");
        // Destroying the process also drops its connection, so its end cannot start the download a
        // second time.
        updater_.reset();
        StartDownload();
    });
    connect(updater_.get(), &ChildProcess::Ended, this, [this](const ProcessEnd& end) {
        updateTimer_.Stop();
        if (end.ExitCode)
            Log::Info("quib video: yt-dlp --update ended with {0}", *end.ExitCode);
        else
            Log::Info("quib video: yt-dlp was not updated: {0}", end.Failure);
        updater_.release()->deleteLater();
        // The update is optional: whatever its exit code, the download follows with the yt-dlp
        // that is there.
        StartDownload();
    });
}

void QuibVideoRun::StartDownload()
{
    if (ended_ || cancelled_)
        return;
    const QString tools = QDir::toNativeSeparators(QuibVideoService::ToolsFolder());
    const auto missing = QuibVideoCommand::MissingTool(request_.Link.Url, bool(tools_.YtDlp),
                                                       bool(tools_.Ffmpeg), bool(tools_.RuntimePath));
    if (missing == QStringLiteral("deno")) {
        Fail(Format(Strings::Get("VideoMissingRuntime"), tools));
        return;
    }
    if (missing) {
        Fail(Format(Strings::Get("VideoMissingTool"), *missing, tools));
        return;
    }
    const QString folder = downloadFolder_;
    if (!QDir().mkpath(folder)) {
        Fail(Strings::Format("FolderCannotBeMade", QDir::toNativeSeparators(folder)));
        return;
    }
    workingFolder_ = QuibVideoCommand::WorkingFolder(folder, request_.Id);
    if (!QDir().mkpath(workingFolder_)) {
        // Cleared because the folder was not made, which leaves Fail nothing to remove.
        workingFolder_.clear();
        Fail(Strings::Format("FolderCannotBeWritten", QDir::toNativeSeparators(folder)));
        return;
    }
    // Joined as name and path, such as deno:/opt/deno. The name is read unchecked, so it must be
    // set whenever the path is.
    const std::optional<QString> runtime =
        tools_.RuntimePath ? std::optional(*tools_.RuntimeName + u':' + *tools_.RuntimePath) : std::nullopt;
    ProcessStart start;
    start.Program = *tools_.YtDlp;
    start.Arguments = QuibVideoCommand::Arguments(request_.Link.Url, request_.Link.Text, request_.Settings,
                                                  folder, *tools_.Ffmpeg, request_.Id, runtime);
    // Makes Python write UTF-8, so that titles and paths beyond ASCII survive the trip through the
    // pipe.
    start.Environment = {{"PYTHONIOENCODING", QStringLiteral("utf-8")}, {"PYTHONUTF8", QStringLiteral("1")}};
    process_ = ChildProcess::Start(start);
    connect(process_.get(), &ChildProcess::OutputLine, this, [this](const QString& line) {
        // The whole output is kept because the final path is looked up in it after the process has
        // ended.
        output_ += line + "\r\n";
        if (const auto stage = QuibVideoOutputParser::Stage(line))
            handlers_.Stage(*stage);
    });
    connect(process_.get(), &ChildProcess::ErrorLine, this,
            [this](const QString& line) { errors_ += line + u'\n'; });
    connect(process_.get(), &ChildProcess::Ended, this, [this](const ProcessEnd& end) { Ended(end); });
}

void QuibVideoRun::Ended(const ProcessEnd& end)
{
    if (ended_)
        return;
    process_.release()->deleteLater();
    Outcome outcome;
    // Tested first, since a killed process would otherwise count as a failure. An exit code of 0
    // is still a failure when the output confirms no path, and a missing exit code takes the last
    // branch.
    if (cancelled_) {
        outcome.Cancelled = true;
    } else if (end.ExitCode == 0) {
        outcome.Path = QuibVideoOutputParser::ConfirmedOutputPath(output_);
        if (!outcome.Path)
            outcome.Failure = Strings::Get("VideoMissingOutput");
    } else {
        const QString text = errors_.trimmed();
        outcome.Failure = text.isEmpty() ? Strings::Get("VideoFailed") : text;
    }
    RemoveWorkingFolder();
    Finish(std::move(outcome));
}

void QuibVideoRun::Fail(const QString& message)
{
    RemoveWorkingFolder();
    Finish({std::nullopt, message.isEmpty() ? Strings::Get("VideoFailed") : message, false});
}

void QuibVideoRun::RemoveWorkingFolder()
{
    // The test is vital: QDir takes an empty path as the current directory, which would then be
    // deleted with all its content.
    if (!workingFolder_.isEmpty())
        QDir(workingFolder_).removeRecursively();
    workingFolder_.clear();
}

void QuibVideoRun::Finish(Outcome outcome)
{
    if (ended_)
        return;
    ended_ = true;
    updateTimer_.Stop();
    // The handler is moved to a local because it may destroy this run, and the member with it. For
    // the same reason nothing may touch the object after the call.
    auto done = std::move(handlers_.Done);
    done(std::move(outcome));
}

} // namespace VorleQuib
