/*
 * Checks the outlines of the two overlay styles, the cut-out from Create and the pill from
 * CreateFloating. Bounds and single points are tested on the path itself, and the join between
 * ears and body on rendered pixels. The last test saves pictures through Save, which draws with
 * Render, and compares them with nothing, so it fails only when an image can't be written.
 */
#include "VorleQuib.App/Overlay/Shape/VorleShapeGeometry.h"
#include "VorleQuib.Core/Geometry/ContinuousCorner.h"
#include "VorleQuib.Core/Geometry/VorleShapeMetrics.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

using namespace VorleQuib;

namespace {

constexpr Size2 Handle{184, 8};

// Tells a rounded outline from a plain rectangle, whose path has only move and line elements.
bool HasCurves(const QPainterPath& path)
{
    for (int index = 0; index < path.elementCount(); ++index) {
        if (path.elementAt(index).isCurveTo())
            return true;
    }
    return false;
}

/// The outline filled in `fill` on `background`, `scale` pixels a DIP, with the DIP point `origin` at the top
/// left.
QImage Render(const QPainterPath& path, QSizeF size, double scale, QPointF origin = {},
              QColor background = Qt::transparent, QColor fill = Qt::white)
{
    // The pixel size is rounded to the nearest whole number: a canvas of 174.85 by 56.85 DIP at
    // scale 2 becomes 350 by 114 pixels.
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling comes before the shift so that `origin` counts in DIP. With origin (30, 222) and
    // scale 8, the point (31, 222) lands on pixel (8, 0).
    painter.scale(scale, scale);
    painter.translate(-origin);
    painter.fillPath(path, fill);
    return image;
}

/// Black on a light screen, as the overlay shows, saved as build/PRESET/screenshots/SUITE.TEST/NAME.png.
void Save(const QPainterPath& path, QSizeF size, double scale, QPointF origin, const QString& name)
{
    const QImage image = Render(path, size, scale, origin, QColor(226, 228, 232), Qt::black);
    // There is test info only while a test runs, so Save has to be called from a test's body. The
    // assertion below leaves Save alone, and the test goes on with its next image.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString folder = QCoreApplication::applicationDirPath() + "/../screenshots/" +
                           test->test_suite_name() + "." + test->name();
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(QDir::cleanPath(folder + "/" + name + ".png"))) << name;
}

} // namespace

TEST(VorleShapeGeometry, ACutOutHasAStraightTopAndAnEarOnEachSide)
{
    const struct {
        double width, height;
    } sizes[] = {{184, 9}, {200, 17}, {316, 45}, {1024, 170}};
    for (const auto& [width, height] : sizes) {
        const QRectF body(100, -1, width, height);
        const QPainterPath outline = VorleShapeGeometry::Create(Handle, body);
        const double ear =
            VorleShapeMetrics::EarRadius(Handle, width, height, false) * ContinuousCorner::Extent;
        // The span is checked against the formula first, and the outline's bounds are then checked
        // against the span, so all three must agree.
        const auto span = VorleShapeGeometry::HorizontalExtent(Handle, body.left(), {width, height});
        EXPECT_NEAR(span.Left, 100 - ear, 1e-9) << width;
        EXPECT_NEAR(span.Right, 100 + width + ear, 1e-9) << width;

        const QRectF bounds = outline.boundingRect();
        EXPECT_NEAR(bounds.left(), span.Left, 1e-6) << width;
        EXPECT_NEAR(bounds.right(), span.Right, 1e-6) << width;
        EXPECT_NEAR(bounds.top(), -1, 1e-9) << width;
        EXPECT_NEAR(bounds.bottom(), height - 1, 1e-6) << width;
        // The whole top row is covered, ears included; just below the ears' reach is clear.
        for (const double x : {span.Left + 0.01, 101.0, 100 + width / 2, span.Right - 0.01})
            EXPECT_TRUE(outline.contains(QPointF(x, -0.5))) << width << " at " << x;
        // The ears hang from y = -1 and reach `ear` down, to ear - 1, so this point lies half a
        // DIP below them.
        EXPECT_FALSE(outline.contains(QPointF(span.Left + 0.01, ear - 0.5))) << width;
        EXPECT_FALSE(outline.contains(QPointF(span.Right - 0.01, ear - 0.5))) << width;
    }
}

TEST(VorleShapeGeometry, TheEarsJoinTheBodyWithoutASeam)
{
    // The body's left edge falls in the middle of a pixel: figures that ran against each other would cancel
    // there under the winding rule.
    const QRectF body(10.5, -1, 316, 45);
    const QImage image = Render(VorleShapeGeometry::Create(Handle, body), {340, 50}, 1);
    // Columns 10 and 326 hold the edges at 10.5 and 326.5, so each is half ear and half body. Full
    // alpha needs both halves in one fill; one half alone would give about 128.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(qAlpha(image.pixel(10, y)), 255) << y;
        EXPECT_EQ(qAlpha(image.pixel(326, y)), 255) << y;
    }
}

TEST(VorleShapeGeometry, APillIsRoundedToHalfItsHeight)
{
    const QPainterPath pill = VorleShapeGeometry::CreateFloating({10, 20, 94.85, 36.85});
    EXPECT_TRUE(HasCurves(pill));
    const QRectF bounds = pill.boundingRect();
    EXPECT_NEAR(bounds.left(), 10, 1e-6);
    EXPECT_NEAR(bounds.top(), 20, 1e-6);
    EXPECT_NEAR(bounds.right(), 104.85, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 56.85, 1e-6);
    // The ends are half circles of radius 18.425: only their middle reaches the bounds.
    EXPECT_TRUE(pill.contains(QPointF(10.05, 20 + 18.425)));
    // Three DIP above the middle, the circle's edge is at 10 + 18.425 - sqrt(18.425² - 3²), about
    // 10.25, so x = 10.05 is already outside.
    EXPECT_FALSE(pill.contains(QPointF(10.05, 20 + 18.425 - 3)));
    EXPECT_FALSE(pill.contains(QPointF(10.5, 20.5)));
    EXPECT_TRUE(pill.contains(QPointF(10 + 32, 20.05)));

    // No height, almost no width and a negative width all give a plain rectangle that keeps the
    // given corner. For the last that is (5, 5), not (1, 5), where a width of -4 would reach.
    for (const QRectF& flat : {QRectF(0, 0, 50, 0), QRectF(0, 0, 0.01, 30), QRectF(5, 5, -4, 10)}) {
        const QPainterPath rect = VorleShapeGeometry::CreateFloating(flat);
        EXPECT_FALSE(HasCurves(rect)) << flat.width() << "x" << flat.height();
        EXPECT_EQ(rect.boundingRect().topLeft(), flat.topLeft());
    }
}

TEST(VorleShapeGeometry, DrawsSmoothOutlinesInBothStyles)
{
    const struct {
        double width, height;
    } sizes[] = {{184, 9}, {316, 45}, {624, 313}, {1024, 170}, {94.85, 36.85}, {300, 120}};
    for (const auto& [width, height] : sizes) {
        const QString size = QString::number(width) + "x" + QString::number(height);
        // The shapes start at x = 40, which leaves 40 DIP on both sides for the ears, and the pill
        // at y = 10 has 10 DIP above and below.
        const QSizeF canvas(width + 80, height + 20);
        Save(VorleShapeGeometry::Create(Handle, {40, -1, width, height}), canvas, 2, {}, "cut-out " + size);
        Save(VorleShapeGeometry::CreateFloating({40, 10, width, height}), canvas, 2, {}, "pill " + size);
    }
    // Corners enlarged eight times: the left ear and the bottom-left corner of the cut-out, and a pill's end.
    const QPainterPath cutOut = VorleShapeGeometry::Create(Handle, {40, -1, 624, 313});
    Save(cutOut, {60, 60}, 8, {10, -1}, "cut-out ear enlarged");
    // The body ends at y = 312, and 222 + 90 = 312, so its lower edge meets the picture's.
    Save(cutOut, {90, 90}, 8, {30, 222}, "cut-out corner enlarged");
    Save(VorleShapeGeometry::Create(Handle, {40, -1, 184, 9}), {30, 12}, 16, {30, -1}, "handle end enlarged");
    Save(VorleShapeGeometry::CreateFloating({40, 10, 300, 120}), {70, 70}, 8, {35, 5}, "pill corner enlarged");
}
