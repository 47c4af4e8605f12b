#pragma once

#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Core/Tray/QuibVideoOutput.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

class ChildProcess;
class QuibVideoToolInstaller;
struct ProcessEnd;

/// One queued link, with the settings as they were when it was queued.
struct QuibVideoRequest {
    Guid Id = NewGuid();
    VideoLink Link;
    DropAreaSettings Settings;
};

/// One download: the missing tools first, then the downloader's process, whose working folder goes with it.
/// Ends once, through Done. UI thread.
class QuibVideoRun : public QObject {
public:
    struct Outcome {
        std::optional<QString> Path;
        std::optional<QString> Failure;
        bool Cancelled = false;
    };

    struct Handlers {
        /// The line shown while a tool is fetched; nothing once the tools are settled.
        std::function<void(std::optional<QString> text)> Preparation;
        /// Each recognised line of the downloader's output.
        std::function<void(const QuibVideoStage& stage)> Stage;
        /// Once, at the end.
        std::function<void(Outcome outcome)> Done;
    };

    QuibVideoRun(QuibVideoRequest request, QString downloadFolder, Handlers handlers);
    ~QuibVideoRun() override;

    void Begin();

    /// Ends the process tree; the run ends as cancelled once the downloader is gone.
    void Cancel();

    /// Stops at once: the process tree ends and the working folder goes before this returns.
    void CancelNow();

private:
    void StopTools();
    /// Looks for the tools on the pool, then goes on with the installation attempt.
    void FindToolsThen(int attempt);
    void InstallNext(int attempt);
    void ToolsSettled();

    /// At most once a day, and never for a downloader that the program did not install itself.
    void UpdateYtDlp();
    void StartDownload();
    void Ended(const ProcessEnd& end);
    void Fail(const QString& message);
    void RemoveWorkingFolder();
    void Finish(Outcome outcome);

    QuibVideoRequest request_;
    QString downloadFolder_;
    Handlers handlers_;
    QuibVideoTools tools_;
    std::unique_ptr<QuibVideoToolInstaller> installer_;
    std::unique_ptr<ChildProcess> updater_;
    std::unique_ptr<ChildProcess> process_;
    Timer updateTimer_;
    QString workingFolder_;
    QString output_;
    QString errors_;
    bool cancelled_ = false;
    bool ended_ = false;
};

} // namespace VorleQuib
