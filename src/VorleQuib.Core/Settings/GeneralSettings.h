#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Size2.h"

#include <QStringList>

namespace VorleQuib {

enum class VorleLayoutStyle { Vorle, Pill };
enum class NavigationDockStyle { Compact, Icons, InVorle, Dots };
enum class VorleOpenSpeed { Standard, Slower, Slowest };
enum class FullscreenOption { AllMonitors, VorledScreens, Never };
enum class DisplaySelection { All, VorledOnly, Custom };
enum class MediaSourcePriority { Automatic, MusicAppsOnly };

/// What the display asked about by ShowsOn is, among the connected ones.
struct DisplayQuery {
    QString Id;
    bool IsPrimary = false;
    /// Whether any display of SelectedDisplays is connected.
    bool AnySelectedConnected = false;
};

/// The choices that shape the overlay itself, stored under "generalSettings".
struct GeneralSettings {
    /// Spelled as stored. Always false once normalised.
    bool Transluscent = false;
    double GlassLevel = 0.5;
    VorleLayoutStyle LayoutStyle = VorleLayoutStyle::Vorle;
    Size2 HandleSize{184, 8};
    bool TransparentHandle = false;
    double ContentPadding = 12;
    double IslandWidthOffset = 0;
    double IslandHeightOffset = 0;
    bool AlwaysOpenVorleOnHover = false;
    VorleQuib::NavigationDockStyle NavigationDockStyle = VorleQuib::NavigationDockStyle::Compact;
    bool ShowFloatingMenuLabels = true;
    VorleQuib::VorleOpenSpeed VorleOpenSpeed = VorleQuib::VorleOpenSpeed::Standard;
    FullscreenOption ShowInFullscreen = FullscreenOption::VorledScreens;
    bool DemoMode = false;
    /// Always true once normalised.
    bool EnableOnNonVorleScreens = true;
    VorleQuib::DisplaySelection DisplaySelection = VorleQuib::DisplaySelection::All;
    /// The displays chosen under DisplaySelection::Custom.
    QStringList SelectedDisplays;
    VorleQuib::MediaSourcePriority MediaSourcePriority = VorleQuib::MediaSourcePriority::Automatic;

    /// 1 at the standard speed; below 1 lengthens every opening and closing spring.
    double OpenSpeedFactor() const;
    bool CollapsesInFullscreen() const;

    /// With the limits applied: handle 30 … 250 × 1 … 32, padding 0 … 32, glass 0 … 1, island width offset
    /// −24 … 80 and height offset −12 … 24.
    GeneralSettings Clamped() const;
    /// As every reader and writer sees the record: clamped, and with the two retired switches at their fixed
    /// values.
    GeneralSettings Normalized() const;
    /// The look back at its defaults; layout, handle, hover, full-screen, demo, display and media choices stay.
    GeneralSettings WithDefaultAppearance() const;

    bool ShowsOn(const DisplayQuery& display) const;

    bool operator==(const GeneralSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"transluscent", &GeneralSettings::Transluscent},
        Field{"glassLevel", &GeneralSettings::GlassLevel},
        Field{"layoutStyle", &GeneralSettings::LayoutStyle},
        Field{"handleSize", &GeneralSettings::HandleSize},
        Field{"transparentHandle", &GeneralSettings::TransparentHandle},
        Field{"contentPadding", &GeneralSettings::ContentPadding},
        Field{"islandWidthOffset", &GeneralSettings::IslandWidthOffset},
        Field{"islandHeightOffset", &GeneralSettings::IslandHeightOffset},
        Field{"alwaysOpenVorleOnHover", &GeneralSettings::AlwaysOpenVorleOnHover},
        Field{"navigationDockStyle", &GeneralSettings::NavigationDockStyle},
        Field{"showFloatingMenuLabels", &GeneralSettings::ShowFloatingMenuLabels},
        Field{"vorleOpenSpeed", &GeneralSettings::VorleOpenSpeed},
        Field{"showInFullscreen", &GeneralSettings::ShowInFullscreen},
        Field{"demoMode", &GeneralSettings::DemoMode},
        Field{"enableOnNonVorleScreens", &GeneralSettings::EnableOnNonVorleScreens},
        Field{"displaySelection", &GeneralSettings::DisplaySelection},
        Field{"selectedDisplays", &GeneralSettings::SelectedDisplays},
        Field{"mediaSourcePriority", &GeneralSettings::MediaSourcePriority},
        Field{"openSpeedFactor", &GeneralSettings::OpenSpeedFactor},
        Field{"collapsesInFullscreen", &GeneralSettings::CollapsesInFullscreen},
    };
};

} // namespace VorleQuib
