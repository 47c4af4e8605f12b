/*
 * Carries out one cut from construction to result, through ffmpeg when the job names it and
 * otherwise through the system's transcoder. Both engines end in Finish, which deletes a failed
 * output or checks a finished one, then posts the result to the done handler. Only the ffmpeg
 * route reports progress. The finished_ flag tells the destructor whether it is cancelling a
 * running cut or just cleaning up after one that ended.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoTrimRender.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Platform/MediaTranscoder/MediaTranscoder.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace VorleQuib {

namespace {

constexpr int DeleteAttempts = 5;
constexpr Seconds DeleteRetry{0.2};

void TryDelete(const QString& path, int attempt)
{
    // The removal is tried before the count is checked, so attempts 0 to 4 make five tries with
    // four waits between them, about 0.8 seconds in all.
    if (!QFileInfo::exists(path) || QFile::remove(path) || attempt + 1 >= DeleteAttempts)
        return;
    // Tied to the application object and not to a render, so the retries go on after the render is
    // destroyed.
    After(*QCoreApplication::instance(), DeleteRetry, [path, attempt] { TryDelete(path, attempt + 1); });
}

} // namespace

QuibVideoTrimRender::QuibVideoTrimRender(QuibVideoTrimJob job, ProgressHandler progress, DoneHandler done)
    : job_(std::move(job)), progress_(std::move(progress)), done_(std::move(done))
{
    if (job_.Ffmpeg)
        RunFfmpeg();
    else
        RunNatively();
}

QuibVideoTrimRender::~QuibVideoTrimRender()
{
    // Finish sets this before it posts the result, so a render destroyed in between keeps its
    // finished file.
    if (finished_)
        return;
    // Cancelled: the tree goes with the process object, the system's transcode stops at its next check.
    native_.request_stop();
    // The process goes before the delete, since a file it still holds open may refuse to be
    // removed.
    process_.reset();
    DeletePartial(job_.Output);
}

void QuibVideoTrimRender::RunFfmpeg()
{
    ProcessStart start;
    start.Program = *job_.Ffmpeg;
    start.Arguments = QuibVideoTrimExport::FfmpegArguments(job_.Source, job_.Selection, job_.Output);
    start.Output = OutputMode::Lines;
    process_ = ChildProcess::Start(start);
    const double length = job_.Selection.Length();
    connect(process_.get(), &ChildProcess::OutputLine, this, [this, length](const QString& line) {
        // Lines that yield no percentage are skipped.
        if (const auto percent = QuibVideoTrimExport::Progress(line.trimmed(), length))
            progress_(*percent);
    });
    connect(process_.get(), &ChildProcess::ErrorLine, this,
            [this](const QString& line) { errors_.append(line); });
    connect(process_.get(), &ChildProcess::Ended, this, [this](const ProcessEnd& end) {
        const bool started = process_->Id() != 0 || end.ExitCode.has_value();
        if (!started) {
            Finish(Strings::Get("VideoFailed"));
        } else if (end.ExitCode == 0) {
            // Exit code 0 alone is not success: Finish still checks that the file exists and is
            // not empty.
            Finish(std::nullopt);
        } else {
            // Walks back to the last line that is not blank: "bad input" followed by two empty
            // lines reports "bad input". With no such line the exit code is named, as in "ffmpeg
            // 1", or the process's own failure text is used.
            QString last;
            for (auto line = errors_.crbegin(); line != errors_.crend() && last.isEmpty(); ++line)
                last = line->trimmed();
            if (last.isEmpty())
                last = end.ExitCode ? "ffmpeg " + QString::number(*end.ExitCode) : end.Failure;
            Finish(Strings::Format("TrimExportFailed", last));
        }
    });
}

void QuibVideoTrimRender::RunNatively()
{
    const MediaTranscoder::TranscodeRange range{job_.Selection.Start, job_.Selection.End, job_.Duration};
    native_ = RunInBackground(
        *this,
        [source = job_.Source, output = job_.Output, range](std::stop_token stop) {
            // A cancelled transcode may write until its next check, after the render has gone: what it left
            // is removed here, once it has let go of the file.
            const auto cancelled = qScopeGuard([&] {
                if (stop.stop_requested())
                    QFile::remove(output);
            });
            MediaTranscoder::Transcode(source, output, TranscodeProfile::Mp4, stop, range);
        },
        [this] { Finish(std::nullopt); },
        [this](const std::exception& failure) {
            Finish(Strings::Format("TrimExportFailed", QString::fromUtf8(failure.what())));
        });
}

void QuibVideoTrimRender::Finish(std::optional<QString> failure)
{
    finished_ = true;
    QuibVideoTrimResult result;
    if (failure) {
        DeletePartial(job_.Output);
        result.Failure = *failure;
    } else {
        result = Checked(job_.Output);
    }
    // On a later turn: the handler destroys this object, and with it the process that is raising its end.
    Post(*this, [this, result = std::move(result)]() mutable {
        // Moved into a local so that the callable outlives this object, which the handler destroys
        // while it is still running.
        const DoneHandler done = std::move(done_);
        done(std::move(result));
    });
}

QuibVideoTrimResult QuibVideoTrimRender::Checked(const QString& output)
{
    const QFileInfo file(output);
    // An empty file counts as missing and is deleted, so no stub of zero bytes is left behind.
    if (file.exists() && file.size() > 0)
        return {output, {}};
    DeletePartial(output);
    return {std::nullopt, Strings::Get("VideoMissingOutput")};
}

void QuibVideoTrimRender::DeletePartial(const QString& path)
{
    TryDelete(path, 0);
}

} // namespace VorleQuib
