#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Settings/GridSize.h"

#include <algorithm>

namespace VorleQuib {

/// The tray's options, under "traySettings".
struct TraySettings {
    static constexpr auto Key = "traySettings";

    /// The tray workspace is offered.
    bool Enabled = true;
    GridSize Size = {{10}, {2}};

    /// The size in use: 8 to 24 columns, always 2 rows.
    GridSize ResolvedSize() const { return {{std::clamp(Size.Width.Value, 8, 24)}, {2}}; }

    bool operator==(const TraySettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"enabled", &TraySettings::Enabled},
        Field{"size", &TraySettings::Size},
    };
};

/// The frame of the tray's shelf in DIP: 50 a cell, at least 150 high while the converter panel shows.
inline Size2 TrayFrameSize(const TraySettings& settings, bool tall)
{
    const GridSize size = settings.ResolvedSize();
    const double height = size.Height.ScreenPoints();
    return {size.Width.ScreenPoints(), tall ? std::max(height, 150.0) : height};
}

} // namespace VorleQuib
