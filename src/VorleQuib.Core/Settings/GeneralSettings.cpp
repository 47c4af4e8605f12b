/*
 * Holds the rules behind the general settings: limits, fixed values, the appearance reset and the
 * answers derived from several fields. The methods that change something work on a copy and return
 * it, leaving the record itself as it was. Normalized builds on Clamped, and SettingsStore applies
 * it both when it hands a record out and when it stores one.
 */
#include "VorleQuib.Core/Settings/GeneralSettings.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

double GeneralSettings::OpenSpeedFactor() const
{
    switch (VorleOpenSpeed) {
    case VorleQuib::VorleOpenSpeed::Slower: return 0.8;
    case VorleQuib::VorleOpenSpeed::Slowest: return 0.65;
    default: return 1.0;
    }
}

bool GeneralSettings::CollapsesInFullscreen() const
{
    // VorledScreens and Never answer alike here, and demo mode prevents collapsing whatever the
    // choice.
    return ShowInFullscreen != FullscreenOption::AllMonitors && !DemoMode;
}

GeneralSettings GeneralSettings::Clamped() const
{
    // A value that is no number at all takes its default, as one that cannot be read does: the store could not
    // write it.
    const GeneralSettings defaults;
    const auto clamp = [](double value, double low, double high, double fallback) {
        // Infinity takes the default too, not the nearest limit: a GlassLevel of 3 becomes 1, but
        // an infinite one becomes 0.5.
        return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
    };
    GeneralSettings clamped = *this;
    clamped.HandleSize = {clamp(HandleSize.Width, 30.0, 250.0, defaults.HandleSize.Width),
                          clamp(HandleSize.Height, 1.0, 32.0, defaults.HandleSize.Height)};
    clamped.ContentPadding = clamp(ContentPadding, 0.0, 32.0, defaults.ContentPadding);
    clamped.GlassLevel = clamp(GlassLevel, 0.0, 1.0, defaults.GlassLevel);
    clamped.IslandWidthOffset = clamp(IslandWidthOffset, -24.0, 80.0, defaults.IslandWidthOffset);
    clamped.IslandHeightOffset = clamp(IslandHeightOffset, -12.0, 24.0, defaults.IslandHeightOffset);
    return clamped;
}

GeneralSettings GeneralSettings::Normalized() const
{
    // Must give the same result when applied to its own output, since a record read from the store
    // is normalised again when it is set.
    GeneralSettings normalized = Clamped();
    normalized.Transluscent = false;
    normalized.EnableOnNonVorleScreens = true;
    return normalized;
}

GeneralSettings GeneralSettings::WithDefaultAppearance() const
{
    const GeneralSettings defaults{};
    // Starting from a copy keeps each field not named below, so a new appearance field is reset
    // only once it is added here.
    GeneralSettings reset = *this;
    reset.Transluscent = defaults.Transluscent;
    reset.GlassLevel = defaults.GlassLevel;
    reset.IslandWidthOffset = defaults.IslandWidthOffset;
    reset.IslandHeightOffset = defaults.IslandHeightOffset;
    reset.VorleOpenSpeed = defaults.VorleOpenSpeed;
    reset.ContentPadding = defaults.ContentPadding;
    reset.NavigationDockStyle = defaults.NavigationDockStyle;
    reset.ShowFloatingMenuLabels = defaults.ShowFloatingMenuLabels;
    return reset;
}

bool GeneralSettings::ShowsOn(const DisplayQuery& display) const
{
    // Passes for a normalised record, where this switch is true.
    if (!EnableOnNonVorleScreens)
        return false;
    switch (DisplaySelection) {
    case VorleQuib::DisplaySelection::VorledOnly: return display.IsPrimary;
    case VorleQuib::DisplaySelection::Custom:
        // With none of the chosen displays connected, the primary one stands in, so unplugging
        // them does not leave the overlay without a display. The caller must fill in
        // AnySelectedConnected, as one query describes a single display.
        return display.AnySelectedConnected ? SelectedDisplays.contains(display.Id) : display.IsPrimary;
    default: return true;
    }
}

} // namespace VorleQuib
