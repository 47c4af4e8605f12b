/*
 * Converts between seconds and pixels on a trim strip, and builds the file name, ffmpeg arguments
 * and progress figures for exporting the chosen cut. XPosition and Time are the two directions of
 * one mapping, and the playhead, frame, hit-test and drag functions are built on them. Nothing is
 * stored between calls, so the caller holds the selection and must pass the same duration and
 * width throughout for pixels and times to line up.
 */
#include "VorleQuib.Core/Tray/QuibVideoTrim.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

// If low exceeds high the result is high, where std::clamp would be undefined. NaN passes through,
// since both comparisons with it are false.
double Limited(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

bool SameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

QString ThreeDecimals(double value)
{
    // QString::number ignores the system locale, so the separator stays the dot that ffmpeg
    // expects: 2.5 gives "2.500".
    return QString::number(value, 'f', 3);
}

} // namespace

QuibVideoTrimSelection QuibVideoTrimSelection::Clamped(double duration) const
{
    // Written as a negation so that a NaN duration is caught along with zero and negative ones.
    if (!(duration > 0))
        return {};
    const double start = Limited(Start, 0, duration);
    // The duration is applied last and wins over the shortest cut: Start 9.9 in a 10-second video
    // gives 10.15, then 10.
    const double end = std::min(std::max(End, start + QuibVideoTrimTimeline::ShortestCut), duration);
    return {start, end};
}

bool QuibVideoTrimSelection::operator==(const QuibVideoTrimSelection& other) const
{
    return SameNumber(Start, other.Start) && SameNumber(End, other.End);
}

namespace QuibVideoTrimTimeline {

double XPosition(double time, double duration, double width)
{
    if (!(duration > 0))
        return 0;
    // Limiting the fraction puts a time outside the video on the nearer edge: 12 s of 10 s on a
    // 400-pixel strip gives 400.
    return Limited(time / duration, 0, 1) * width;
}

double Time(double x, double duration, double width)
{
    if (!(duration > 0) || !(width > 0))
        return 0;
    return Limited(x / width, 0, 1) * duration;
}

double PlayheadX(double time, const QuibVideoTrimSelection& selection, double duration, double width)
{
    const double s = XPosition(selection.Start, duration, width);
    const double e = XPosition(selection.End, duration, width);
    const double p = XPosition(time, duration, width);
    // The playhead keeps 18 pixels from either edge. With the selection at pixels 80 to 320 it
    // moves between 98 and 302, so a time at pixel 84 is drawn at 98.
    const double keep = HandleWidth + PlayheadGap;
    const double lo = std::min(s + keep, width);
    // In a selection too narrow for both margins the start side wins and the range shrinks to one
    // point: edges 80 and 100 give lo and hi of 98.
    const double hi = std::max(lo, e - keep);
    return Limited(p, lo, hi);
}

bool ShowsPlayhead(double time, const QuibVideoTrimSelection& selection, double duration, double width)
{
    constexpr double reach = 0.001;
    if (selection.Start >= selection.End || time <= selection.Start + reach || time >= selection.End - reach)
        return false;
    const double x = PlayheadX(time, selection, duration, width);
    // PlayheadX has already moved x off the handles, so this catches narrow selections where the
    // moved position meets an edge: edges 80 and 98.5 put x at 98, half a pixel from the end.
    return std::abs(x - XPosition(selection.Start, duration, width)) > 1 &&
           std::abs(x - XPosition(selection.End, duration, width)) > 1;
}

Frame SelectionFrame(const QuibVideoTrimSelection& selection, double duration, double width)
{
    const double s = XPosition(selection.Start, duration, width);
    const double e = XPosition(selection.End, duration, width);
    const double frameWidth = std::max(MinimumFrameWidth, e - s);
    // A widened frame is shifted left to stay on the strip: edges 390 and 400 of 400 pixels give X
    // 356 and width 44. On a strip narrower than the minimum, X stays 0.
    return {std::max(0.0, std::min(s, width - frameWidth)), frameWidth};
}

std::optional<Target> HitTarget(double x, const QuibVideoTrimSelection& selection, double duration,
                                double width)
{
    if (!(duration > 0) || x < 0 || x > width)
        return std::nullopt;
    // Distances are measured to the frame with its minimum width, not to the raw times, so a very
    // short selection still has two handles apart from each other.
    const Frame frame = SelectionFrame(selection, duration, width);
    const double toStart = std::abs(x - frame.X);
    const double toEnd = std::abs(x - (frame.X + frame.Width));
    // The nearer handle wins within 32 pixels, so a frame up to 64 pixels wide has no Strip area
    // inside it.
    if (toStart <= GrabDistance && toStart <= toEnd)
        return Target::StartHandle;
    if (toEnd <= GrabDistance)
        return Target::EndHandle;
    return Target::Strip;
}

QuibVideoTrimSelection DragStart(const QuibVideoTrimSelection& selection, double x, double duration,
                                 double width)
{
    // The limit from the end is applied last: with End at 5 the start stops at 4.75. End must be
    // at least 0.25 for the result not to be negative.
    const double start = std::min(std::max(0.0, Time(x, duration, width)), selection.End - ShortestCut);
    return {start, selection.End};
}

QuibVideoTrimSelection DragEnd(const QuibVideoTrimSelection& selection, double x, double duration, double width)
{
    // Here the shortest cut wins over the duration, so Start has to lie at least 0.25 before the
    // video's end for the result to stay within it.
    const double end = std::max(std::min(Time(x, duration, width), duration), selection.Start + ShortestCut);
    return {selection.Start, end};
}

std::vector<double> FrameTimes(double duration, int count)
{
    std::vector<double> times;
    if (!(duration > 0) || count <= 0)
        return times;
    times.reserve(static_cast<std::size_t>(count));
    // Adding 0.5 samples the middle of each slice and so avoids the very first and last instants:
    // 9 seconds in 3 slices gives 1.5, 4.5 and 7.5.
    for (int i = 0; i < count; ++i)
        times.push_back((i + 0.5) * duration / count);
    return times;
}

} // namespace QuibVideoTrimTimeline

namespace QuibVideoTrimExport {

QString OutputName(const QString& sourcePath, const QuibVideoTrimSelection& selection)
{
    const QString stem = QFileInfo(sourcePath).completeBaseName();
    return QStringLiteral("%1 trim %2-%3s.mp4")
        .arg(stem)
        .arg(static_cast<long long>(std::llround(selection.Start)))
        .arg(static_cast<long long>(std::llround(selection.End)));
}

QStringList FfmpegArguments(const QString& input, const QuibVideoTrimSelection& selection,
                            const QString& output)
{
    // "-ss" stands before "-i" so that it seeks in the input, and "-t" takes a length, not an end
    // time. The "?" in "0:a?" lets a video without sound through. "-progress pipe:1" produces the
    // lines that Progress reads.
    return {"-y",        "-progress",
            "pipe:1",    "-nostats",
            "-ss",       ThreeDecimals(selection.Start),
            "-i",        input,
            "-t",        ThreeDecimals(selection.Length()),
            "-map",      "0:v:0",
            "-map",      "0:a?",
            "-c:v",      "libx264",
            "-preset",   "veryfast",
            "-crf",      "18",
            "-pix_fmt",  "yuv420p",
            "-c:a",      "aac",
            "-b:a",      "192k",
            "-movflags", "+faststart",
            output};
}

std::optional<double> Progress(const QString& line, double duration)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || line.left(equals) != u"out_time_ms")
        return std::nullopt;
    bool ok = false;
    // Despite its key, ffmpeg gives this value in microseconds: 2500000 with a duration of 10 is
    // 25 percent. Text such as "N/A" fails the conversion and yields no value.
    const double microseconds = line.mid(equals + 1).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(microseconds))
        return std::nullopt;
    return Limited(microseconds / 1'000'000.0 / std::max(duration, 0.001) * 100, 0, 100);
}

QString FormattedTime(double seconds)
{
    // The cap keeps the conversion to long long in range, even for infinity. Fractions are
    // dropped, so 59.9 shows as "0:59" and 3661 as "1:01:01".
    const long long whole =
        std::isnan(seconds) || seconds < 0 ? 0 : static_cast<long long>(std::floor(std::min(seconds, 1e15)));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long rest = whole % 60;
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar(u'0')).arg(rest, 2, 10, QChar(u'0'));
}

} // namespace QuibVideoTrimExport

} // namespace VorleQuib
