#pragma once

#include "VorleQuib.App/Features/Media/Controls/IslandGlyph.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class Path;

/// One transport glyph of the island in a 36-DIP square that takes the pointer and gives a little under a
/// press. The owner handles its taps.
class IslandButton : public Grid {
public:
    explicit IslandButton(IslandGlyph glyph);

    void SetGlyph(const IslandGlyph& glyph);
    const IslandGlyph& Glyph() const { return glyph_; }

private:
    void Draw();
    void Press(bool pressed);

    IslandGlyph glyph_;
    Path* path_ = nullptr;
};

} // namespace VorleQuib
