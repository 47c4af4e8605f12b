// The element layer in a translucent, shaped, topmost window of its own, looked at through the X server at two
// scales: what lies beside the shape shows through, and the shape is where its accessible element says.

#include "support/Journey.h"

using namespace VorleQuib;

TEST(ElementLayer, DrawsATranslucentShapedWindowAtEachScale)
{
    for (const double scale : {1.0, 1.5}) {
        Journey journey({.Program = Journey::TestProgram("ElementShowcase"), .Scale = scale});
        const AccessibleElement pill = journey.Get("ShowcasePill");
        const QImage screen = journey.Screenshot(scale == 1 ? "showcase-scale-1" : "showcase-scale-1.5");
        const QColor inside = screen.pixelColor(pill.Bounds.left() + 40, pill.Bounds.center().y());
        EXPECT_LT(inside.lightness(), 40) << "the pill's dark fill at " << scale;
        // The corner of the window's rectangle lies outside the rounded pill: the desktop shows through there.
        const QColor corner = screen.pixelColor(pill.Bounds.left() + 1, pill.Bounds.top() + 1);
        const QColor desktop = screen.pixelColor(5, screen.height() - 5);
        EXPECT_LT(std::abs(corner.lightness() - desktop.lightness()), 30)
            << "translucent beside the shape at " << scale;
    }
}
