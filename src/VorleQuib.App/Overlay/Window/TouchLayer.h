#pragma once

#include "VorleQuib.Ui/Core/Element.h"

#include <vector>

namespace VorleQuib {

/// The parts of the overlay window that take the pointer, painted black at 1/255: invisible, yet a layered
/// window lets the pointer through its fully transparent pixels, so the hidden pill's trigger strip and the gap
/// above the dock must carry a trace of colour to be touched. Only the window's region is painted: where the
/// system takes the clickable area from the pixels alone (Wine on X11 makes the window's shape of them),
/// every other pixel stays clear, so clicks beside the shape reach the programs below there too.
class TouchLayer final : public Element {
public:
    TouchLayer();

    /// In the layer's coordinates, in DIP; empty rectangles are left out.
    void SetAreas(std::vector<QRectF> areas);
    const std::vector<QRectF>& Areas() const { return areas_; }

protected:
    void Render(QPainter& painter, const QRectF& box) override;

private:
    std::vector<QRectF> areas_;
};

} // namespace VorleQuib
