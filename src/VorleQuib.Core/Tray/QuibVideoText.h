#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace VorleQuib {

enum class DurationUnit { Seconds = 0, Minutes = 1, Hours = 2 };

struct ShortDuration {
    int Value = 0;
    DurationUnit Unit = DurationUnit::Seconds;

    bool operator==(const ShortDuration&) const = default;
};

/// The small text rules of the video status card and the result activity. Pure; any thread.
namespace QuibVideoText {

using BytesText = std::function<QString(std::int64_t bytes)>;

/// Rounded up in the largest unit that keeps it below 60 (or in hours).
ShortDuration Short(double seconds);
/// "42%", halves to even.
QString Percent(double fraction);
/// "12.5 MB / 40 MB · 1.2 MB/s · 23 s left", leaving out what is not known.
QString ProgressDetail(std::optional<std::int64_t> downloaded, std::optional<std::int64_t> total,
                       std::optional<double> bytesPerSecond, std::optional<double> secondsLeft,
                       const std::function<QString(double)>& timeLeft, const BytesText& bytes);
/// The host without a leading "www.".
QString FallbackTitle(const QUrl& link);
/// The web addresses in a message cut to their hosts, so that a log line never carries a link's path, query or
/// credentials.
QString HostsOnly(const QString& message);

} // namespace QuibVideoText

namespace QuibVideoResultText {

/// The non-blank ones of the two parts and the name of the file's folder, joined with " · ".
QString Detail(const QString& first, const QString& second, const std::optional<QString>& path);
/// The first line that is not blank, trimmed.
std::optional<QString> FirstLine(const std::optional<QString>& text);

} // namespace QuibVideoResultText
} // namespace VorleQuib
