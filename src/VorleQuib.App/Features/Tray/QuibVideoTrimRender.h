#pragma once

#include "VorleQuib.Core/Tray/QuibVideoTrim.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace VorleQuib {

class ChildProcess;

/// What one cut writes, and with what.
struct QuibVideoTrimJob {
    QString Source;
    /// Already clamped to the duration.
    QuibVideoTrimSelection Selection;
    double Duration = 0;
    QString Output;
    /// Without ffmpeg the system's transcoder cuts.
    std::optional<QString> Ffmpeg;
};

/// The written file, or the message for the editor's feedback line.
struct QuibVideoTrimResult {
    std::optional<QString> Output;
    QString Failure;
};

/// One cut of the trim editor: ffmpeg re-encoding the range with its progress, or the system's transcoder.
/// Destroying it before the end cancels the cut (ffmpeg's process tree is killed), deletes the partial file
/// and calls nothing. UI thread.
class QuibVideoTrimRender : public QObject {
public:
    using ProgressHandler = std::function<void(double percent)>;
    using DoneHandler = std::function<void(QuibVideoTrimResult result)>;

    QuibVideoTrimRender(QuibVideoTrimJob job, ProgressHandler progress, DoneHandler done);
    ~QuibVideoTrimRender() override;

    /// The output, or the message the editor shows for a file that was cut by neither engine.
    static QuibVideoTrimResult Checked(const QString& output);
    /// Up to five attempts 200 ms apart while the file is held; a missing file counts as deleted.
    static void DeletePartial(const QString& path);

private:
    void RunFfmpeg();
    void RunNatively();
    void Finish(std::optional<QString> failure);

    QuibVideoTrimJob job_;
    ProgressHandler progress_;
    DoneHandler done_;
    std::unique_ptr<ChildProcess> process_;
    QStringList errors_;
    std::stop_source native_;
    bool finished_ = false;
};

} // namespace VorleQuib
