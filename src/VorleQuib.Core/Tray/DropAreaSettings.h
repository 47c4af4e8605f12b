#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Settings/GridSize.h"
#include "VorleQuib.Core/Tray/QuibVideoLinks.h"

#include <algorithm>

namespace VorleQuib {

/// The drop area's width and the video downloader's options, under "dropAreaSettings".
struct DropAreaSettings {
    static constexpr auto Key = "dropAreaSettings";

    /// Only the width is the user's; see ResolvedSize.
    GridSize Size = {{11}, {2}};
    bool QuibVideoEnabled = true;
    /// Offer copied video links in the tray.
    bool QuibVideoShowClipboardPrompt = true;
    /// The one-time switch-on has happened.
    bool QuibVideoTurnedOnOnce = false;
    /// Open a finished video in the trim editor instead of the tray (not for audio sites).
    bool QuibVideoAutoOpenTrim = true;
    bool QuibVideoCopyFinishedFile = true;
    VorleQuib::QuibVideoDownloadQuality QuibVideoDownloadQuality =
        VorleQuib::QuibVideoDownloadQuality::Automatic;
    /// Blank: the user's Downloads folder.
    QString QuibVideoDownloadFolderPath;
    bool QuibVideoShowsCompletionCard = true;

    /// 8 to 24 columns, always 2 rows.
    GridSize ResolvedSize() const { return {{std::clamp(Size.Width.Value, 8, 24)}, {2}}; }

    /// The record with the downloader switched on, the first time only.
    DropAreaSettings WithQuibVideoTurnedOnOnce() const
    {
        if (QuibVideoTurnedOnOnce)
            return *this;
        DropAreaSettings copy = *this;
        copy.QuibVideoEnabled = copy.QuibVideoShowClipboardPrompt = copy.QuibVideoTurnedOnOnce = true;
        return copy;
    }

    bool operator==(const DropAreaSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"size", &DropAreaSettings::Size},
        Field{"quibVideoEnabled", &DropAreaSettings::QuibVideoEnabled},
        Field{"quibVideoShowClipboardPrompt", &DropAreaSettings::QuibVideoShowClipboardPrompt},
        Field{"quibVideoTurnedOnOnce", &DropAreaSettings::QuibVideoTurnedOnOnce},
        Field{"quibVideoAutoOpenTrim", &DropAreaSettings::QuibVideoAutoOpenTrim},
        Field{"quibVideoCopyFinishedFile", &DropAreaSettings::QuibVideoCopyFinishedFile},
        Field{"quibVideoDownloadQuality", &DropAreaSettings::QuibVideoDownloadQuality},
        Field{"quibVideoDownloadFolderPath", &DropAreaSettings::QuibVideoDownloadFolderPath},
        Field{"quibVideoShowsCompletionCard", &DropAreaSettings::QuibVideoShowsCompletionCard},
    };
};

} // namespace VorleQuib
