#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace VorleQuib {

/// File names of a folder compare without regard to case.
struct FileNameLess {
    bool operator()(const QString& a, const QString& b) const
    {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }
};

/// The extensions under which browsers write a download that is not finished yet.
namespace PartialDownloadName {
const std::vector<QString>& Extensions();
/// Whether the name's last extension is one of them.
bool IsPartial(const QString& fileName);
} // namespace PartialDownloadName

/// One look at the downloads folder.
struct DownloadsListing {
    struct Partial {
        std::int64_t Bytes = 0;
        std::optional<std::int64_t> TotalBytes;
    };
    struct File {
        /// When the file was last created or written, in seconds of the tracker's clock.
        double Time = 0;
        std::int64_t Length = 0;
    };
    std::map<QString, Partial, FileNameLess> Partials;
    std::map<QString, File, FileNameLess> Files;
};

struct ActiveDownload {
    /// The partial file's name: "report.pdf.crdownload".
    QString Id;
    std::int64_t Bytes = 0;
    std::optional<std::int64_t> TotalBytes;
    /// When the tracker first counted it.
    double StartedAt = 0;

    /// "report.pdf"
    QString DestinationName() const;
    std::optional<double> Fraction() const;

    bool operator==(const ActiveDownload& other) const;
};

struct DownloadsUpdate {
    struct FinishedFile {
        QString FileName;
        std::int64_t Size = 0;
        bool operator==(const FinishedFile&) const = default;
    };
    /// Downloads exist now and none did before.
    bool Started = false;
    /// None exists now and some did before.
    bool Ended = false;
    /// The finished file to announce: of the downloads that finished, the one that started last.
    std::optional<FinishedFile> Finished;
    int FinishedCount = 0;
};

/// Turns successive listings of the downloads folder into the downloads in progress, their speed, and the files
/// they became. What was in the folder when tracking began is never a download until it grows.
class DownloadsTracker {
public:
    DownloadsUpdate Apply(const DownloadsListing& listing, double now);
    /// Back to the state before the first listing; whether downloads were in progress.
    bool Reset();

    /// By start, then by name.
    const std::vector<ActiveDownload>& Downloads() const { return downloads_; }
    std::optional<double> BytesPerSecond() const { return bytesPerSecond_; }
    std::int64_t BytesSoFar() const;
    /// Only while every download knows its size.
    std::optional<double> Fraction() const;
    std::optional<double> SecondsLeft() const;

private:
    struct Sample {
        std::int64_t Bytes = 0;
        double Time = 0;
    };

    void MeasureSpeed(const std::vector<ActiveDownload>& next, double now);
    /// The sum of the expected sizes, while every download knows its own.
    std::optional<std::int64_t> TotalBytes() const;

    std::map<QString, std::int64_t, FileNameLess> baseline_;
    std::set<QString, FileNameLess> knownFiles_;
    std::vector<ActiveDownload> downloads_;
    bool primed_ = false;
    std::optional<Sample> lastSample_;
    std::optional<double> bytesPerSecond_;
};

} // namespace VorleQuib
