#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace VorleQuib {

struct LyricLine {
    /// Seconds from the start of the track.
    double Time = 0;
    QString Text;

    bool operator==(const LyricLine&) const = default;
};

/// Time-synced lyrics, in time order; lines of one time keep their order in the source.
struct SyncedLyrics {
    std::vector<LyricLine> Lines;

    /// The last line whose time is at or before `seconds`; none before the first line.
    std::optional<std::size_t> LineIndexAt(double seconds) const;
};

using SharedLyrics = std::shared_ptr<const SyncedLyrics>;

/// Reads LRC text: "[mm:ss.xx]" time tags, several to a line, and an "[offset:±ms]" tag; other tags are passed
/// over.
namespace LrcParser {

SyncedLyrics Parse(const QString& text);
/// The inside of one time tag ("01:02.50", "1:2,5", "01:02:50"), in seconds.
std::optional<double> Timestamp(const QString& tag);

} // namespace LrcParser

/// Where the lyrics column puts its lines.
namespace LyricsScroll {

/// The anchor line centred in the viewport, the others stacked above and below it with `gap` between.
std::vector<double> Tops(const std::vector<double>& heights, int anchor, double viewport, double gap);
/// The first and last line to keep around `current` (-1 before the first line).
std::pair<int, int> Range(int current, int count, int radius);

} // namespace LyricsScroll

} // namespace VorleQuib
