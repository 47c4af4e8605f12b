/*
 * Turns the stored clipboard choices into values ready for use: a history policy, settings brought
 * into range, pin lists and layout sizes. The settings methods leave their object unchanged and
 * return a new value, so a caller must keep the result. The layout heights build on one another,
 * starting from the card height.
 */
#include "VorleQuib.Core/Clipboard/ClipboardSettings.h"

#include <algorithm>

namespace VorleQuib {

namespace ClipboardRetentions {

// Months count as 30 days (720 hours) and years as 365. Forever has no interval, which the policy
// reads as no age bound.
std::optional<std::chrono::hours> Interval(ClipboardRetention retention)
{
    switch (retention) {
    case ClipboardRetention::Day: return std::chrono::hours(24);
    case ClipboardRetention::Week: return std::chrono::hours(24 * 7);
    case ClipboardRetention::Month: return std::chrono::hours(24 * 30);
    case ClipboardRetention::Year: return std::chrono::hours(24 * 365);
    default: return std::nullopt;
    }
}

} // namespace ClipboardRetentions

ClipboardHistoryPolicy ClipboardSettings::HistoryPolicy() const
{
    ClipboardHistoryPolicy policy;
    // Clamped here too, so settings that never went through Clamped() still give a limit in range.
    if (!UnlimitedHistory)
        policy.Limit = std::clamp(HistoryLimit, MinimumLimit, MaximumLimit);
    policy.MaxAge = ClipboardRetentions::Interval(Retention);
    return policy;
}

ClipboardSettings ClipboardSettings::Clamped() const
{
    ClipboardSettings copy = *this;
    copy.HistoryLimit = std::clamp(HistoryLimit, MinimumLimit, MaximumLimit);
    return copy;
}

ClipboardWidgetSettings ClipboardWidgetSettings::Clamped() const
{
    ClipboardWidgetSettings copy = *this;
    copy.Size.Width.Value = std::clamp(Size.Width.Value, 4, 8);
    return copy;
}

bool ClipboardWidgetSettings::IsPinned(const Guid& id) const
{
    return std::ranges::find(PinnedItemIDs, id) != PinnedItemIDs.end();
}

ClipboardWidgetSettings ClipboardWidgetSettings::TogglingPin(const Guid& id) const
{
    if (IsPinned(id))
        return Unpinning(id);
    ClipboardWidgetSettings copy = *this;
    // Inserted in front, which keeps the newest pin first.
    copy.PinnedItemIDs.insert(copy.PinnedItemIDs.begin(), id);
    return copy;
}

ClipboardWidgetSettings ClipboardWidgetSettings::Unpinning(const Guid& id) const
{
    if (!IsPinned(id))
        return *this;
    ClipboardWidgetSettings copy = *this;
    std::erase(copy.PinnedItemIDs, id);
    return copy;
}

namespace ClipboardLayout {

double Pick(ClipboardCardSize size, double small, double medium, double large)
{
    switch (size) {
    case ClipboardCardSize::Small: return small;
    case ClipboardCardSize::Medium: return medium;
    default: return large;
    }
}

double CardHeight(ClipboardCardSize size)
{
    return Pick(size, 145, 191, 238);
}

int TextPreviewLineLimit(ClipboardCardSize size)
{
    return int(Pick(size, 2, 3, 5));
}

double PreviewHeight(ClipboardCardSize size)
{
    return Pick(size, 57, 97, 181);
}

double PanelHeightFor(ClipboardCardSize size)
{
    // 360 belongs to the large card, and smaller cards take off their difference: medium gives 360
    // - (238 - 191) = 313, small 267.
    return 360 - (238 - CardHeight(size));
}

double PanelHeightFor(const ClipboardSettings& settings)
{
    return PanelHeightFor(settings.CardSize) - (settings.ShowCategories ? 0 : 38);
}

double ShelfHeight(const ClipboardSettings& settings)
{
    return CardHeight(settings.CardSize) + 50 + 18 + 10;
}

double PanelWidth(double screenWidth)
{
    // A screen 1000 wide gives 952, one of 1920 stops at 1200, and one of 200 still gets 240.
    return std::clamp(screenWidth - 48, 240.0, 1200.0);
}

} // namespace ClipboardLayout
} // namespace VorleQuib
