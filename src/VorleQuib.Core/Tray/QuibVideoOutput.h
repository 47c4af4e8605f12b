#pragma once

#include "VorleQuib.Core/Tray/QuibVideoLinks.h"

#include <deque>
#include <optional>

namespace VorleQuib {

/// One progress line of the downloader, about the file it is fetching now.
struct QuibVideoProgressSample {
    /// 0 to 100.
    std::optional<double> Percentage;
    std::optional<std::int64_t> DownloadedBytes;
    /// Exact or estimated.
    std::optional<std::int64_t> TotalBytes;
    std::optional<double> BytesPerSecond;
    std::optional<double> SecondsLeft;
    QString File;

    bool operator==(const QuibVideoProgressSample&) const = default;
};

enum class QuibVideoStageKind { Info = 0, Downloading = 1, Converting = 2 };

struct QuibVideoStage {
    QuibVideoStageKind Kind = QuibVideoStageKind::Info;
    std::optional<QuibVideoInfo> Info;
    std::optional<QuibVideoProgressSample> Sample;
};

/// Reads the marker lines that the downloader prints through its templates. Pure; any thread.
namespace QuibVideoOutputParser {

std::optional<QuibVideoStage> Stage(const QString& line);
/// The path of the first path marker line.
std::optional<QString> OutputPath(const QString& output);
/// That path, when a file longer than 0 bytes is there.
std::optional<QString> ConfirmedOutputPath(const QString& output);

} // namespace QuibVideoOutputParser

/// The overall progress of one download whose streams come one file after the other. The fraction never goes
/// back. UI thread.
class QuibVideoProgressTracker {
public:
    struct Result {
        std::optional<double> Fraction;
        std::optional<std::int64_t> DownloadedBytes;
        std::optional<std::int64_t> TotalBytes;
    };

    void SetExpectedSizes(std::vector<std::int64_t> sizes) { expected_ = std::move(sizes); }
    Result Add(const QuibVideoProgressSample& sample);

private:
    QString file_;
    std::vector<std::int64_t> expected_;
    std::int64_t completedBytes_ = 0;
    std::int64_t currentBytes_ = 0;
    int completedFiles_ = 0;
    double fraction_ = 0;
};

/// The links waiting behind the running download, first in, first out, each at most once.
template <class T>
class QuibVideoQueue {
public:
    std::size_t Count() const { return items_.size(); }

    /// Refused for the running download's key or one already waiting.
    bool Enqueue(T item, const QString& key, const std::optional<QString>& runningKey)
    {
        if (runningKey && *runningKey == key)
            return false;
        for (const auto& waiting : items_)
            if (waiting.first == key)
                return false;
        items_.emplace_back(key, std::move(item));
        return true;
    }

    std::optional<T> TryDequeue()
    {
        if (items_.empty())
            return std::nullopt;
        T item = std::move(items_.front().second);
        items_.pop_front();
        return item;
    }

    void Clear() { items_.clear(); }

private:
    std::deque<std::pair<QString, T>> items_;
};

} // namespace VorleQuib
