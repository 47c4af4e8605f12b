// The element layer in a translucent, shaped, topmost window of its own, looked at through the X server at two
// scales: what lies beside the shape shows through, and the shape is where its accessible element says.

#include "support/Journey.h"

using namespace VorleQuib;

TEST(ElementLayer, DrawsATranslucentShapedWindowAtEachScale)
{
    for (const double scale : {1.0, 1.5}) {
        Journey journey({.Program = Journey::TestProgram("ElementShowcase"), .Scale = scale});
        const AccessibleElement pill = journey.Get("ShowcasePill");
        // The element is known before its window has painted: wait until the pill's dark fill is on the screen.
        const QString name = scale == 1 ? "showcase-scale-1" : "showcase-scale-1.5";
        QImage screen;
        const auto painted = [&] {
            screen = journey.Screenshot(name);
            return screen.pixelColor(pill.Bounds.left() + 40, pill.Bounds.center().y()).lightness() < 40;
        };
        ASSERT_TRUE(journey.WaitFor(painted)) << "the pill's dark fill never showed at " << scale;
        // The corner of the window's rectangle lies outside the rounded pill: the desktop shows through there.
        const QColor corner = screen.pixelColor(pill.Bounds.left() + 1, pill.Bounds.top() + 1);
        const QColor desktop = screen.pixelColor(5, screen.height() - 5);
        EXPECT_LT(std::abs(corner.lightness() - desktop.lightness()), 30)
            << "translucent beside the shape at " << scale;
    }
}
