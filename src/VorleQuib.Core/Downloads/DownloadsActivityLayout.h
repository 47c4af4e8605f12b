#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

#include <QString>

#include <cstdint>

namespace VorleQuib {

/// The look of the downloading activity.
enum class DownloadsStyle { Ring, FileIcon, Bar };

/// The downloads options, stored under "downloadsSettings".
struct DownloadsSettings {
    static constexpr std::string_view Key = "downloadsSettings";

    DownloadsStyle Style = DownloadsStyle::Ring;
    /// A finished download is announced with a card.
    bool ShowsCompletionCard = true;
    /// Clicking the card shows the file in the file manager.
    bool ClickCardToReveal = true;

    bool operator==(const DownloadsSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"style", &DownloadsSettings::Style},
        Field{"showsCompletionCard", &DownloadsSettings::ShowsCompletionCard},
        Field{"clickCardToReveal", &DownloadsSettings::ClickCardToReveal},
    };
};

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
