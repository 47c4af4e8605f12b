#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Tray/QuibVideoToolDownloads.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace VorleQuib {

class ChildProcess;
class FileDownload;

/// Fetches one of the downloader's tools into the tools folder: over https only (plain http only from this
/// computer), checked against the SHA-256 sum published with the release before anything is unpacked or moved.
/// A tool that fails leaves nothing behind. UI thread.
class QuibVideoToolInstaller : public QObject {
    Q_OBJECT
public:
    static constexpr Seconds StallTimeout = 30s;
    static constexpr Seconds UpdateTimeout = 45s;

    using Progress = std::function<void(std::optional<double> fraction)>;
    /// Nothing on success, else why it failed; not called after Cancel.
    using Done = std::function<void(std::optional<QString> failure)>;

    QuibVideoToolInstaller(QString tool, QString toolsFolder, Progress progress, Done done);
    ~QuibVideoToolInstaller() override;

    void Start();
    /// Stops at once and removes what was written; Done is not called.
    void Cancel();

private:
    void FetchChecksums();
    void Fetch(const QUrl& address);
    QString DownloadPath() const;
    void Unpack();
    void ListTar();
    void ExtractTar();
    void Install(const std::vector<std::pair<QString, QString>>& moves);
    /// Stops whatever runs and removes what was written; false when it had ended already.
    bool End();
    void Fail(const QString& message);
    void Clean();

    QString tool_;
    QString folder_;
    Progress progress_;
    Done done_;
    std::optional<QuibVideoToolDownload> download_;
    QByteArray expectedSum_;
    std::unique_ptr<FileDownload> fetch_;
    std::optional<int> percent_;
    std::stop_source unzip_;
    QString unpackFolder_;
    std::unique_ptr<ChildProcess> lister_;
    std::unique_ptr<ChildProcess> unpacker_;
    bool ended_ = false;
};

} // namespace VorleQuib
