#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Settings/GridSize.h"

#include <QString>

namespace VorleQuib {

enum class MirrorShape { Rectangle = 0, Classic = 1 };

/// The mirror widget's options, under "mirrorWidgetSettings".
struct MirrorWidgetSettings {
    static inline const QString Key = QStringLiteral("mirrorWidgetSettings");
    /// The chosen camera's identifier; empty: the first camera.
    static inline const QString DeviceKey = QStringLiteral("defaultMirrorDevice");
    /// Show the picture flipped left to right, like a mirror (default true).
    static inline const QString FlipKey = QStringLiteral("mirrorCameraInputWhenAvail");

    /// Only the columns count: they give the least width.
    GridSize Size{{2}, {2}};
    MirrorShape Shape = MirrorShape::Rectangle;
    /// Start the camera as soon as the panel shows the widget.
    bool StartInstantly = false;

    /// Width over height of the picture: 4:3 for the rounded rectangle, 1 for the circle.
    double AspectRatio() const { return Shape == MirrorShape::Classic ? 1.0 : 4.0 / 3.0; }

    bool operator==(const MirrorWidgetSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"size", &MirrorWidgetSettings::Size},
        Field{"shape", &MirrorWidgetSettings::Shape},
        Field{"startInstantly", &MirrorWidgetSettings::StartInstantly},
    };
};

} // namespace VorleQuib
