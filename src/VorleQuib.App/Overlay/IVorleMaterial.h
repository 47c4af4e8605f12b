#pragma once

#include "VorleQuib.Core/Settings/GeneralSettings.h"

namespace VorleQuib {

class Element;
class ShapeLayer;

/// What a material draws in one frame.
struct VorleMaterialFrame {
    /// The outline of the shape drawn this frame.
    const ShapeLayer* Shape = nullptr;
    GeneralSettings Settings;
    /// Device-independent pixels.
    double Left = 0;
    double Width = 0;
    double Height = 0;
    double Pose = 0;
    /// The system's advanced visual effects are off.
    bool ReducedEffects = false;
};

/// A layer drawn under the panel's content. The window destroys it when it shuts down.
class IVorleMaterial {
public:
    virtual ~IVorleMaterial() = default;

    /// Placed under the panel content, or nothing.
    virtual VorleQuib::Element* Element() = 0;
    virtual void Render(const VorleMaterialFrame& frame) = 0;
};

} // namespace VorleQuib
