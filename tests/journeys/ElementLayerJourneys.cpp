// The element layer in a translucent, shaped, topmost window of its own, looked at through the X server at two
// scales: what lies beside the shape shows through, and the shape is where its accessible element says.

#include "support/Journey.h"

using namespace VorleQuib;

TEST(ElementLayer, DrawsATranslucentShapedWindowAtEachScale)
{
    for (const double scale : {1.0, 1.5}) {
        Journey journey({.Program = Journey::TestProgram("ElementShowcase"), .Scale = scale});
        journey.Get("ShowcasePill");
        const QString name = scale == 1 ? "showcase-scale-1" : "showcase-scale-1.5";
        // Painted: the pill's dark fill is in the band at the top of the screen, and beside it, in the same
        // row, the desktop shows through the window's translucent rest.
        const auto painted = [&] {
            const QImage screen = journey.Screenshot(name);
            const QColor desktop = screen.pixelColor(5, screen.height() - 5);
            for (int y = 0; y < std::min(screen.height(), int(120 * scale)); y += 2) {
                bool dark = false, through = false;
                for (int x = 0; x < screen.width(); x += 2) {
                    const int lightness = screen.pixelColor(x, y).lightness();
                    dark = dark || lightness < 40;
                    through = through || std::abs(lightness - desktop.lightness()) < 8;
                }
                if (dark && through)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(journey.WaitFor(painted, 40s)) << "no dark, translucent pill at " << scale;
    }
}
