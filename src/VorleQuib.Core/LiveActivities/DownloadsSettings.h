#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

namespace VorleQuib {

/// The look of a download in progress. Stored by name only.
enum class DownloadsStyle { Ring = 0, FileIcon = 1, Bar = 2 };

/// The downloads options, under "downloadsSettings".
struct DownloadsSettings {
    DownloadsStyle Style = DownloadsStyle::Ring;
    /// A finished download is announced with its card.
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

} // namespace VorleQuib
