#pragma once

#include "VorleQuib.Core/Tray/TrayConversion.h"

#include <QFile>
#include <QObject>

#include <memory>

#include <optional>
#include <stop_token>
#include <vector>

namespace VorleQuib {

class SettingsStore;

struct TrayConversionProgress {
    TrayConversionFormat Format = TrayConversionFormat::Mp4;
    int Completed = 0;
    int Total = 0;

    bool operator==(const TrayConversionProgress&) const = default;
};

struct TrayConverterNote {
    QString Title;
    QString Message;

    bool operator==(const TrayConverterNote&) const = default;
};

/// The tray's converter: the files dropped on the convert tile, the formats they share, and a run that converts
/// them one after another into the download folder and puts the results into the tray. UI thread.
class TrayConverterService : public QObject {
    Q_OBJECT
public:
    static TrayConverterService& Instance();

    const std::optional<TrayConversionRequest>& Request() const { return request_; }
    const std::optional<TrayConversionProgress>& Progress() const { return progress_; }
    const std::optional<TrayConverterNote>& Note() const { return note_; }
    bool HasPanel() const { return request_.has_value() || note_.has_value(); }

    /// Adds dropped files to the request; ignored while a run is going.
    void Present(const QStringList& paths);
    /// Starts a run to that format; it goes on on later turns.
    void Convert(TrayConversionFormat format, SettingsStore& settings);
    /// Closes the panel and stops a run.
    void Dismiss();
    /// At quit: stops a run and removes the copies it staged, telling no view (the windows are going away, and
    /// a layout pass now would build elements that nothing frees).
    void Shutdown();

    /// "VorleQuibConvert" in the temporary folder: copies of dropped files that live in the temporary folder.
    static QString StagingFolder();
    /// The download-folder setting, else the user's Downloads folder.
    static QString OutputFolder(SettingsStore& settings);

signals:
    void Changed();

private:
    struct Failure {
        QString Name;
        QString Message;
    };

    /// A dropped temporary file, held open until it is copied into the staging folder.
    struct Staged {
        QString Given;
        QString Copy;
        std::shared_ptr<QFile> Source;
    };

    void RaiseChanged();
    /// A copy for a file in the temporary folder, opened now; nothing for any other file.
    std::optional<Staged> Stage(const QString& path) const;
    void CopyStaged(std::vector<Staged> copies);
    /// The copies of one drop are made; those that could not be are used where they are.
    void StagingDone(int number, const std::vector<std::pair<QString, QString>>& uncopied);
    void Start();
    void ConvertNext(size_t index);
    void Finish();
    static void CleanStaging();

    std::optional<TrayConversionRequest> request_;
    std::optional<TrayConversionProgress> progress_;
    std::optional<TrayConverterNote> note_;
    std::optional<std::stop_source> run_;
    TrayConversionFormat format_ = TrayConversionFormat::Mp4;
    QString outputFolder_;
    QStringList produced_;
    std::vector<Failure> failures_;
    /// Drops whose copies are still being made.
    int staging_ = 0;
};

} // namespace VorleQuib
