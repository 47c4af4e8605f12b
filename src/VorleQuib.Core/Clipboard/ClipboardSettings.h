#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Settings/GridSize.h"

#include <optional>

namespace VorleQuib {

enum class ClipboardContentType { Text, Link, Color, Image, File };
enum class ClipboardCardSize { Small, Medium, Large };
/// Where the history opens: the clipboard workspace of the overlay, or the shelf at the bottom of a display.
enum class ClipboardLocation { Vorle, Bottom };
enum class ClipboardRetention { Day, Week, Month, Year, Forever };
enum class ClipboardFilter { All, Favorites, Text, Link, Color, Image, File };

/// How many ordinary entries are kept, and for how long after their last copy; nothing is no bound.
struct ClipboardHistoryPolicy {
    std::optional<int> Limit;
    std::optional<std::chrono::hours> MaxAge;
};

namespace ClipboardRetentions {
std::optional<std::chrono::hours> Interval(ClipboardRetention retention);
}

/// The clipboard history's choices, stored under "clipboardSettings".
struct ClipboardSettings {
    bool Enabled = true;
    bool CaptureEnabled = true;
    ClipboardCardSize CardSize = ClipboardCardSize::Large;
    ClipboardLocation Location = ClipboardLocation::Bottom;
    bool ShowTypeFilters = true;
    bool ShowCategories = true;
    bool ShowSourceIcon = true;
    bool HideAfterCopy = true;
    bool FocusSearchOnOpen = false;
    int HistoryLimit = 200;
    bool UnlimitedHistory = false;
    ClipboardRetention Retention = ClipboardRetention::Forever;
    bool SkipConcealed = true;
    bool ClearOnQuit = false;
    /// Executable names or paths; only the file name counts.
    QStringList ExcludedBundleIDs{"KeePass.exe", "KeePassXC.exe", "1Password.exe", "Bitwarden.exe"};

    static constexpr int MinimumLimit = 10;
    static constexpr int MaximumLimit = 1000;

    bool ShouldCapture() const { return Enabled && CaptureEnabled; }
    bool ShowsInVorle() const { return Enabled && Location == ClipboardLocation::Vorle; }
    bool ShowsBottomShelf() const { return Enabled && Location == ClipboardLocation::Bottom; }
    ClipboardHistoryPolicy HistoryPolicy() const;

    /// The limit within 10 to 1000.
    ClipboardSettings Clamped() const;
    ClipboardSettings Normalized() const { return Clamped(); }

    bool operator==(const ClipboardSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"enabled", &ClipboardSettings::Enabled},
        Field{"captureEnabled", &ClipboardSettings::CaptureEnabled},
        Field{"cardSize", &ClipboardSettings::CardSize},
        Field{"location", &ClipboardSettings::Location},
        Field{"showTypeFilters", &ClipboardSettings::ShowTypeFilters},
        Field{"showCategories", &ClipboardSettings::ShowCategories},
        Field{"showSourceIcon", &ClipboardSettings::ShowSourceIcon},
        Field{"hideAfterCopy", &ClipboardSettings::HideAfterCopy},
        Field{"focusSearchOnOpen", &ClipboardSettings::FocusSearchOnOpen},
        Field{"historyLimit", &ClipboardSettings::HistoryLimit},
        Field{"unlimitedHistory", &ClipboardSettings::UnlimitedHistory},
        Field{"retention", &ClipboardSettings::Retention},
        Field{"skipConcealed", &ClipboardSettings::SkipConcealed},
        Field{"clearOnQuit", &ClipboardSettings::ClearOnQuit},
        Field{"excludedBundleIDs", &ClipboardSettings::ExcludedBundleIDs},
    };
};

/// The clipboard widget's choices, stored under "clipboardWidgetSettings".
struct ClipboardWidgetSettings {
    GridSize Size{{5}, {2}};
    /// Newest pin first.
    std::vector<Guid> PinnedItemIDs;
    bool ShowSourceApp = true;
    /// Pinned rows are shown beyond it.
    int MaximumItems = 50;

    /// The width within 4 to 8 cells.
    ClipboardWidgetSettings Clamped() const;
    ClipboardWidgetSettings Normalized() const { return Clamped(); }

    bool IsPinned(const Guid& id) const;
    /// Unpins a pinned id, else puts it in front of the others.
    ClipboardWidgetSettings TogglingPin(const Guid& id) const;
    /// Without the id; the same settings when it is not pinned.
    ClipboardWidgetSettings Unpinning(const Guid& id) const;

    bool operator==(const ClipboardWidgetSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"size", &ClipboardWidgetSettings::Size},
        Field{"pinnedItemIDs", &ClipboardWidgetSettings::PinnedItemIDs},
        Field{"showSourceApp", &ClipboardWidgetSettings::ShowSourceApp},
        Field{"maximumItems", &ClipboardWidgetSettings::MaximumItems},
    };
};

/// The sizes of cards, panel and shelf, in device-independent pixels.
namespace ClipboardLayout {
double Pick(ClipboardCardSize size, double small, double medium, double large);
double CardHeight(ClipboardCardSize size);
int TextPreviewLineLimit(ClipboardCardSize size);
double PreviewHeight(ClipboardCardSize size);
double PanelHeightFor(ClipboardCardSize size);
/// Lower by the category row when the chips are off.
double PanelHeightFor(const ClipboardSettings& settings);
double ShelfHeight(const ClipboardSettings& settings);
/// The screen less 48, within 240 to 1200.
double PanelWidth(double screenWidth);
} // namespace ClipboardLayout

} // namespace VorleQuib
