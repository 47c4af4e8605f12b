#include "VorleQuib.App/Features/LiveActivities/Hud/HudView.h"

#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

QColor ColorOf(const Brush& brush)
{
    return brush.Color() ? *brush.Color() : QColor();
}

/// A Classic view as the layer sizes it around a 185-wide shape: 324 wide, 95 high.
std::unique_ptr<HudView> Classic(const HudIndicator& indicator, bool disableColors = false)
{
    auto view = std::make_unique<HudView>(HudIndicatorStyle::Classic);
    const ClosedPill pill{.Width = 185, .RowHeight = 32};
    const ActivityFootprint footprint = view->Footprint(indicator.Kind(), pill);
    view->SetWidth(185 + 2 * footprint.Wing);
    view->SetHeight(32 + footprint.Below);
    view->Update(indicator, pill, disableColors, false);
    return view;
}

std::unique_ptr<HudView> Inline(const HudIndicator& indicator, bool disableColors = false)
{
    auto view = std::make_unique<HudView>(HudIndicatorStyle::Inline);
    const ClosedPill pill{.Width = 185, .RowHeight = 32};
    view->SetWidth(185 + 2 * view->Footprint(indicator.Kind(), pill).Wing);
    view->SetHeight(32);
    view->Update(indicator, pill, disableColors, false);
    return view;
}

} // namespace

TEST(HudView, ColoursTheLoudSegmentsYellowAndThenRed)
{
    const auto view = Classic(HudIndicator::Of(HudKind::Volume, 1));
    ASSERT_EQ(view->Segments().size(), 41u) << "a 268-wide bar";
    for (int i = 0; i < 41; ++i) {
        const QColor expected = i < 27   ? QColor(179, 179, 179)
                                : i < 37 ? QColor(234, 236, 132)
                                         : QColor(231, 99, 99);
        EXPECT_EQ(ColorOf(view->Segments()[std::size_t(i)]->Fill()), expected) << i;
    }
    EXPECT_EQ(view->PercentText().Text(), "100%");
    EXPECT_EQ(view->AccessibleName(), "Volume, 100%");

    const auto plain = Classic(HudIndicator::Of(HudKind::Volume, 1), true);
    EXPECT_EQ(ColorOf(plain->Segments().back()->Fill()), QColor(179, 179, 179)) << "colours off";
}

TEST(HudView, ShowsSilenceAndDarknessPlainly)
{
    const auto silent = Classic(HudIndicator::Of(HudKind::Volume, 0));
    EXPECT_EQ(silent->Icon().Glyph(), QString(QChar(Glyphs::Mute)));
    EXPECT_EQ(silent->PercentText().Text(), "0%");
    for (const Rectangle* segment : silent->Segments())
        EXPECT_EQ(ColorOf(segment->Fill()).alpha(), 64) << "no segment lit";
    EXPECT_EQ(Classic(HudIndicator::Of(HudKind::Volume, 0.001))->Segments().size(), 41u);
    EXPECT_EQ(ColorOf(Classic(HudIndicator::Of(HudKind::Volume, 0.001))->Segments()[0]->Fill()),
              QColor(179, 179, 179))
        << "the least level lights one segment";

    const auto dark = Classic(HudIndicator::Of(HudKind::Brightness, 0));
    EXPECT_EQ(dark->Icon().Glyph(), QString(QChar(Glyphs::Brightness)));
    EXPECT_EQ(dark->BrightnessBar()->Width(), 4);
    EXPECT_DOUBLE_EQ(dark->BrightnessBar()->Opacity(), 0.25);

    const auto muted = Inline(HudIndicator::Of(HudKind::Volume, 0));
    const QColor track = ColorOf(muted->BarTrack()->Fill());
    EXPECT_EQ(track.rgb(), QColor(255, 69, 59).rgb()) << "a red track";
    EXPECT_EQ(track.alpha(), 89);
    const auto mutedPlain = Inline(HudIndicator::Of(HudKind::Volume, 0), true);
    EXPECT_EQ(ColorOf(mutedPlain->BarTrack()->Fill()).rgb(), QColor(Qt::white).rgb()) << "no red";
    EXPECT_EQ(ColorOf(mutedPlain->BarFill()->Fill()).alpha(), 235) << "white at 0.92";
}

TEST(HudView, KeepsTheInlineNumberInABoxAsWideAsAHundred)
{
    const auto low = Inline(HudIndicator::Of(HudKind::Volume, 0.05));
    const auto high = Inline(HudIndicator::Of(HudKind::Volume, 1));
    EXPECT_EQ(low->PercentText().Width(), high->PercentText().Width());
    EXPECT_EQ(low->BarTrack()->CanvasPosition(), high->BarTrack()->CanvasPosition()) << "the bar stays put";
    EXPECT_EQ(ColorOf(high->BarFill()->Fill()), QColor(48, 209, 89));
    EXPECT_EQ(high->BarFill()->Width(), 34);
    EXPECT_GE(high->InlineWing(HudKind::Volume), 84);
    EXPECT_EQ(Inline(HudIndicator::Of(HudKind::Brightness, 0.5))->BarFill()->Width(), 17);
}

TEST(HudView, PulsesTheNumberOnlyForARepeat)
{
    auto view = Classic(HudIndicator::Of(HudKind::Volume, 1));
    EXPECT_DOUBLE_EQ(view->PercentText().Opacity(), 1) << "a new value";
    view->Update(HudIndicator::Of(HudKind::Volume, 1), {.Width = 185, .RowHeight = 32}, false, true);
    EXPECT_DOUBLE_EQ(view->PercentText().Opacity(), 0.55);
}
