#pragma once

#include "VorleQuib.Core/LiveActivities/DownloadsSettings.h"

#include <QString>

#include <cstdint>

namespace VorleQuib {

/// Texts and sizes of the download activities. Byte counts always use a full stop.
namespace DownloadsActivityLayout {

double WingWidth(DownloadsStyle style, bool fractionKnown);
/// "1023 B", "2 KB", "1.5 MB", "3.1 GB"
QString ByteCount(std::int64_t bytes);
/// At most six characters, never "1000 KB" or "10.0 GB".
QString CompactByteCount(std::int64_t bytes);
/// "42%"
QString Percent(double fraction);
/// "45s", "2m", "1h", each rounded up.
QString ShortDuration(double seconds);
/// Shortens a file name in its middle, keeping its extension and a few characters before it.
QString MiddleEllipsis(const QString& text, int max);

} // namespace DownloadsActivityLayout

} // namespace VorleQuib
