#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace VorleQuib {

/// The span of a video the trim editor cuts out, in seconds. A plain value; any thread.
struct QuibVideoTrimSelection {
    double Start = 0;
    double End = 0;

    double Length() const { return End - Start; }
    /// Start within the video, the end at least the shortest cut after it and at most the duration; 0 to 0 for
    /// a video without a length.
    QuibVideoTrimSelection Clamped(double duration) const;

    /// Two NaN values count as equal.
    bool operator==(const QuibVideoTrimSelection& other) const;
};

/// The geometry of the trim strip: times and pixels, the playhead, the selection frame, handles. Pure; any
/// thread.
namespace QuibVideoTrimTimeline {

inline constexpr double HandleWidth = 14;
/// How far the playhead keeps from a handle, beyond the handle itself.
inline constexpr double PlayheadGap = 4;
inline constexpr double MinimumFrameWidth = 44;
inline constexpr double GrabDistance = 32;
inline constexpr double ShortestCut = 0.25;
inline constexpr int FrameCount = 18;

enum class Target { StartHandle = 0, EndHandle = 1, Strip = 2 };

struct Frame {
    double X = 0;
    double Width = 0;

    bool operator==(const Frame&) const = default;
};

double XPosition(double time, double duration, double width);
double Time(double x, double duration, double width);
double PlayheadX(double time, const QuibVideoTrimSelection& selection, double duration, double width);
/// Hidden at the selection's ends and wherever it would sit on a handle.
bool ShowsPlayhead(double time, const QuibVideoTrimSelection& selection, double duration, double width);
Frame SelectionFrame(const QuibVideoTrimSelection& selection, double duration, double width);
/// Ties between the two handles go to the start.
std::optional<Target> HitTarget(double x, const QuibVideoTrimSelection& selection, double duration,
                                double width);
QuibVideoTrimSelection DragStart(const QuibVideoTrimSelection& selection, double x, double duration,
                                 double width);
QuibVideoTrimSelection DragEnd(const QuibVideoTrimSelection& selection, double x, double duration,
                               double width);
/// The centres of count equal slices of the video.
std::vector<double> FrameTimes(double duration, int count);

} // namespace QuibVideoTrimTimeline

/// What the trim export writes and how it drives ffmpeg. Pure; any thread.
namespace QuibVideoTrimExport {

/// "clip trim 3-12s.mp4": the source's stem and the ends in whole seconds, halves away from zero.
QString OutputName(const QString& sourcePath, const QuibVideoTrimSelection& selection);
/// A frame-exact re-encode of the selection to H.264 and AAC, progress on standard output.
QStringList FfmpegArguments(const QString& input, const QuibVideoTrimSelection& selection,
                            const QString& output);
/// Percent done from one "-progress" line; only "out_time_ms" counts.
std::optional<double> Progress(const QString& line, double duration);
/// "0:59", "1:00:00"; negative and NaN count as 0.
QString FormattedTime(double seconds);

} // namespace QuibVideoTrimExport

} // namespace VorleQuib
