#pragma once

#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Numbers.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace VorleQuib {

enum class QuibVideoStatusStage {
    Preparing = 0,
    Downloading = 1,
    Converting = 2,
    Cancelling = 3,
    Failed = 4,
    Finished = 5
};

/// Where one download stands, as the status card and the live activities show it. A value; a change is a copy.
struct QuibVideoStatus {
    Guid Id;
    QUrl Source;
    /// The link's host until the downloader tells the video's title.
    QString Title;
    QString Site;
    QuibVideoStatusStage Stage = QuibVideoStatusStage::Preparing;
    std::optional<QString> Failure;
    /// While a missing tool is fetched: a label, and " · " and a percent when known.
    std::optional<QString> Preparation;
    std::optional<double> Fraction;
    int WaitingCount = 0;
    std::optional<QString> Uploader;
    std::optional<QUrl> ThumbnailUrl;
    std::optional<std::int64_t> DownloadedBytes;
    std::optional<std::int64_t> TotalBytes;
    std::optional<double> BytesPerSecond;
    std::optional<double> SecondsLeft;
    std::optional<QString> FilePath;

    bool operator==(const QuibVideoStatus& other) const
    {
        return Id == other.Id && Source == other.Source && Title == other.Title && Site == other.Site &&
               Stage == other.Stage && Failure == other.Failure && Preparation == other.Preparation &&
               SameNumber(Fraction, other.Fraction) && WaitingCount == other.WaitingCount &&
               Uploader == other.Uploader && ThumbnailUrl == other.ThumbnailUrl &&
               DownloadedBytes == other.DownloadedBytes && TotalBytes == other.TotalBytes &&
               SameNumber(BytesPerSecond, other.BytesPerSecond) && SameNumber(SecondsLeft, other.SecondsLeft) &&
               FilePath == other.FilePath;
    }
};

} // namespace VorleQuib
