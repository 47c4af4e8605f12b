/*
 * Tests the element trees that OnboardingStages builds for the tour's pages: their size and
 * placement, the logo with its glow, and that no two calls share elements. Build hands over a bare
 * pointer, which each test puts into a unique_ptr. The glow is checked by painting its brush into
 * an image and reading single pixels.
 */
#include "VorleQuib.App/Features/Onboarding/OnboardingStages.h"
#include "support/Support.h"

#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <QImage>
#include <QPainter>

#include <memory>

using namespace VorleQuib;

namespace {

/// The one drawing inside a stage.
Element* Drawing(Element& stage)
{
    // Null for an empty stage, so that a test can stop at its ASSERT instead of reading a child
    // that is not there.
    return stage.Children().empty() ? nullptr : stage.Children().front();
}

} // namespace

TEST(OnboardingStages, LogoPagesShowTheIconAtTheirSizeAndPanelsHangFromTheTop)
{
    using enum OnboardingStage;
    // The value 42 has no enumerator in the table; it expects the same logo, margin and place as
    // AllSet.
    const struct {
        OnboardingStage stage;
        double logo; // 0 for a drawing of its own
        double bottomMargin;
        VerticalAlignment placed;
    } cases[] = {
        {Welcome, 128, 0, VerticalAlignment::Center},
        {LaunchAtLogin, 96, 70, VerticalAlignment::Center},
        {LayoutChoice, 112, 30, VerticalAlignment::Center},
        {OpenChoice, 112, 30, VerticalAlignment::Center},
        {AllSet, 112, 30, VerticalAlignment::Center},
        {static_cast<OnboardingStage>(42), 112, 30, VerticalAlignment::Center},
        {Vorle, 0, 0, VerticalAlignment::Center},
        {Clipboard, 0, 0, VerticalAlignment::Center},
        {Music, 0, 0, VerticalAlignment::Top},
        {Files, 0, 0, VerticalAlignment::Top},
        {EditWorkspace, 0, 0, VerticalAlignment::Top},
        {Agents, 0, 0, VerticalAlignment::Top},
    };
    for (const auto& [stage, logo, bottomMargin, placed] : cases) {
        const std::unique_ptr<Element> built(OnboardingStages::Build(stage));
        EXPECT_EQ(built->Height(), 430) << int(stage);
        Element* drawing = Drawing(*built);
        ASSERT_TRUE(drawing) << int(stage);
        EXPECT_EQ(drawing->VerticalAlign(), placed) << int(stage);
        EXPECT_EQ(drawing->HorizontalAlign(), HorizontalAlignment::Center) << int(stage);
        // The remaining checks concern the icon, which a page with a drawing of its own does not
        // have.
        if (logo == 0)
            continue;
        // The drawing is wider than its icon: a logo of 128 gives 128 * 3.2 = 409.6.
        EXPECT_DOUBLE_EQ(drawing->Width(), logo * 3.2) << int(stage);
        EXPECT_EQ(drawing->Margin().Bottom, bottomMargin) << int(stage);
        // The icon is the drawing's last child; on the Welcome page the glow is its first.
        const auto* icon = dynamic_cast<Image*>(drawing->Children().back());
        ASSERT_TRUE(icon) << int(stage);
        EXPECT_EQ(icon->Width(), logo) << int(stage);
        // Decoded at twice its size, sharp at a scale of 2 and no larger.
        ASSERT_TRUE(WaitUntil([icon] { return !icon->IsLoading(); })) << int(stage);
        EXPECT_EQ(icon->Source().width(), int(logo * 2)) << int(stage);
    }
}

TEST(OnboardingStages, EveryCallBuildsItsOwnTree)
{
    const std::unique_ptr<Element> first(OnboardingStages::Build(OnboardingStage::Music));
    const std::unique_ptr<Element> second(OnboardingStages::Build(OnboardingStage::Music));
    // Both trees are alive here, so different addresses do mean different elements; a freed tree
    // could have lent its address to the next.
    EXPECT_NE(Drawing(*first), Drawing(*second));
    EXPECT_FALSE(first->IsAncestorOf(*Drawing(*second)));
}

TEST(OnboardingStages, TheLogoGlowFadesFromItsCentreToTheEdge)
{
    const std::unique_ptr<Element> built(OnboardingStages::Build(OnboardingStage::Welcome));
    const auto* glow = dynamic_cast<Ellipse*>(Drawing(*built)->Children().front());
    ASSERT_TRUE(glow);
    QImage picture(100, 60, QImage::Format_ARGB32_Premultiplied);
    // Starting from full transparency, the alpha read below comes from the glow alone.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(QRectF(0, 0, 100, 60), glow->Fill().ToQBrush(QRectF(0, 0, 100, 60)));
    // Painting has to be finished before the pixels are read.
    painter.end();
    EXPECT_NEAR(QColor::fromRgba(picture.pixel(50, 30)).alpha(), 0x96, 4);
    EXPECT_LT(QColor::fromRgba(picture.pixel(2, 30)).alpha(), 0x10);
    EXPECT_LT(QColor::fromRgba(picture.pixel(50, 1)).alpha(), 0x10);
    // The corner lies about 1.36 radii from the centre of the ellipse, past its edge, so it must
    // be exactly 0. The two points before it are at about 0.95, where a faint rest is allowed.
    EXPECT_EQ(QColor::fromRgba(picture.pixel(1, 1)).alpha(), 0);
}
