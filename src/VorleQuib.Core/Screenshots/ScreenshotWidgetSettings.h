#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

namespace VorleQuib {

enum class ScreenshotWidgetStyle { Full = 0, Compact = 1 };

/// The screenshot widget's options, under "screenshotWidgetSettings".
struct ScreenshotWidgetSettings {
    static constexpr auto Key = "screenshotWidgetSettings";

    ScreenshotWidgetStyle Style = ScreenshotWidgetStyle::Full;
    /// Every new image in the Screenshots folder goes to the file tray.
    bool SendsToTray = false;
    /// Screen and window captures also put the image on the clipboard.
    bool CopiesToClipboard = true;

    int WidthCells() const { return Style == ScreenshotWidgetStyle::Compact ? 3 : 6; }

    friend bool operator==(const ScreenshotWidgetSettings&, const ScreenshotWidgetSettings&) = default;

    static constexpr auto Fields = std::tuple{
        Field{"style", &ScreenshotWidgetSettings::Style},
        Field{"sendsToTray", &ScreenshotWidgetSettings::SendsToTray},
        Field{"copiesToClipboard", &ScreenshotWidgetSettings::CopiesToClipboard},
    };
};

} // namespace VorleQuib
