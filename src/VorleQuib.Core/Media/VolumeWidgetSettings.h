#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

namespace VorleQuib {

/// Stored under "volumeWidgetSettings".
struct VolumeWidgetSettings {
    bool ShowsOutput = true;

    bool operator==(const VolumeWidgetSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"showsOutput", &VolumeWidgetSettings::ShowsOutput},
    };
};

} // namespace VorleQuib
