/*
 * Draws one volume or brightness level in either of two styles, on a canvas whose children are
 * placed by hand. The constructor makes the children of the chosen style, and Update then fills in
 * glyph, texts, colors and positions for each new indicator. The classic style shows volume as a
 * row of segments and brightness as a gradient bar, while the inline style puts a label in the
 * left wing and a small bar with a number in the right one. Footprint and the inline layout share
 * the same cached wing width, so the space asked for matches the positions used.
 */
#include "VorleQuib.App/Features/LiveActivities/Hud/HudView.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Hud/HudLayout.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <cmath>

namespace VorleQuib {
namespace {

const QColor Ink(254, 254, 254);
const QColor LitGrey(179, 179, 179);
const QColor LitYellow(234, 236, 132);
const QColor LitRed(231, 99, 99);
const QColor VolumeGreen(48, 209, 89);
const QColor BrightnessYellow(255, 214, 74);

constexpr double ClassicInset = 28;
constexpr double ClassicBarTop = 59;
constexpr double InlineBar = 34;

using ActivityVisuals::TextWidth;
using ActivityVisuals::WithAlpha;

// Callers subtract fixed insets from widths that may be small, so a negative result is raised to
// zero here.
void Place(Element& element, double x, double y, double width, double height)
{
    element.SetWidth(std::max(0.0, width));
    element.SetHeight(std::max(0.0, height));
    element.SetCanvasPosition({x, y});
}

// Colors go by a segment's position, not by the level. With 20 segments, 0 to 12 are grey, 13 to
// 17 yellow and 18 to 19 red once lit; from index lit onwards they are faint. With colors disabled
// every lit segment is grey.
Brush SegmentBrush(int index, int count, int lit, bool disableColors)
{
    if (index >= lit)
        return WithAlpha(Ink, 0.25);
    if (disableColors)
        return LitGrey;
    if (index < int(count * 0.675))
        return LitGrey;
    if (index < int(count * 0.925))
        return LitYellow;
    return LitRed;
}

char32_t GlyphOf(const HudIndicator& indicator)
{
    // Brightness keeps its glyph even at zero; only a volume of zero gets the mute glyph.
    if (indicator.Kind() == HudKind::Brightness)
        return Glyphs::Brightness;
    return indicator.Value() > 0 ? Glyphs::Volume : Glyphs::Mute;
}

} // namespace

HudView::HudView(HudIndicatorStyle style) : style_(style)
{
    SetHitTestVisible(false);
    const bool classic = style == HudIndicatorStyle::Classic;
    icon_ = ActivityVisuals::Icon(Glyphs::Volume, classic ? 16 : 13, Ink);
    // Blank until the first Update, which knows the kind and level to show.
    icon_->SetGlyph(QString());
    InsertChild(*icon_);
    percent_ = ActivityVisuals::Text({}, 12, classic ? QFont::DemiBold : QFont::Medium, Ink, true);
    InsertChild(*percent_);
    // Each branch makes only its own style's children, so the layout methods may touch these
    // pointers only under the matching style_.
    if (classic) {
        percent_->SetTextAlignment(TextAlignment::Right);
        segmentHost_ = new Canvas();
        segmentHost_->SetHitTestVisible(false);
        InsertChild(*segmentHost_);
        brightnessBar_ = new Rectangle();
        brightnessBar_->CornerRadius(2).Fill(LinearGradient{
            .Start = {0, 0.5},
            .End = {1, 0.5},
            .Stops = {{0, WithAlpha(QColor(158, 212, 255), 0.15)},
                      {0.925, QColor(214, 237, 255)},
                      {1, Qt::white}},
        });
        brightnessBar_->SetHitTestVisible(false);
        InsertChild(*brightnessBar_);
    } else {
        label_ = ActivityVisuals::Text({}, 12, QFont::DemiBold, WithAlpha(Qt::white, 0.95));
        InsertChild(*label_);
        barTrack_ = new Rectangle();
        barTrack_->CornerRadius(2.5);
        barTrack_->SetHitTestVisible(false);
        InsertChild(*barTrack_);
        barFill_ = new Rectangle();
        barFill_->CornerRadius(2.5);
        barFill_->SetHitTestVisible(false);
        InsertChild(*barFill_);
    }
}

QString HudView::Label(HudKind kind)
{
    return Strings::Get(kind == HudKind::Volume ? "HudVolume" : "HudBrightness");
}

double HudView::InlineWing(HudKind kind)
{
    // A negative width means not measured yet. Size and weight must match those percent_ gets in
    // the inline style. Room for "100" is kept at every level, so the bar and number stay put as
    // digits come and go.
    if (digitsWidth_ < 0)
        digitsWidth_ = TextWidth("100", 12, QFont::Medium);
    if (const auto found = wings_.find(kind); found != wings_.end())
        return found->second;
    // The label is measured with the same size and weight as label_; the result is kept per kind,
    // since the two words differ in width.
    const double wing = HudLayout::InlineWingWidth(TextWidth(Label(kind), 12, QFont::DemiBold), digitsWidth_);
    wings_[kind] = wing;
    return wing;
}

ActivityFootprint HudView::Footprint(HudKind kind, const ClosedPill& pill)
{
    if (style_ == HudIndicatorStyle::Classic)
        return HudLayout::ClassicFootprint(pill.Width, pill.RowHeight);
    return {.Wing = InlineWing(kind), .Below = 0};
}

void HudView::Update(const HudIndicator& indicator, const ClosedPill& pill, bool disableColors, bool pulse)
{
    icon_->SetGlyph(GlyphOf(indicator));
    const bool volume = indicator.Kind() == HudKind::Volume;
    // The choice has to follow style_, as the other style's children were not made.
    if (style_ == HudIndicatorStyle::Classic)
        LayOutClassic(indicator, volume, disableColors);
    else
        LayOutInline(indicator, pill, volume, disableColors);
    SetAccessibleName(QStringLiteral("%1, %2%").arg(Label(indicator.Kind())).arg(indicator.Percent()));
    // A key that leaves the level where it was, at either end, still answers.
    if (pulse && ActivityVisuals::AnimationsEnabled()) {
        // The dip is set at once and then faded back to full, so the number flickers even when its
        // text is unchanged.
        percent_->SetOpacity(0.55);
        Visuals::FadeTo(*percent_, 1, 0.25);
    }
}

void HudView::LayOutClassic(const HudIndicator& indicator, bool volume, bool disableColors)
{
    // An unset width is NaN; taken as zero, it leads to an empty bar and no segments instead of
    // spreading through the sums.
    const double width = std::isnan(Width()) ? 0 : Width();
    // The 56 is ClassicInset on both sides, so the two values must change together.
    const double bar = std::max(0.0, width - 56);
    Place(*icon_, 22, 19, 25, 22);
    percent_->SetText(QStringLiteral("%1%").arg(indicator.Percent()));
    // Volume and brightness use different bars in the same place, so exactly one of them is shown.
    segmentHost_->SetCollapsed(!volume);
    brightnessBar_->SetCollapsed(volume);
    if (volume) {
        using namespace VolumeIndicatorBarLayout;
        const int count = bar > 0 ? int(bar / SegmentPitch) : 0;
        const int lit = LitCount(count, indicator.Value());
        const double fillEnd = FillEnd(bar, count, lit, SegmentWidth, SegmentGap);
        // The segments must exist in the right number before they are colored below.
        BuildSegments(bar, count);
        for (int i = 0; i < int(segments_.size()); ++i)
            segments_[std::size_t(i)]->SetFill(SegmentBrush(i, count, lit, disableColors));
        Place(*segmentHost_, ClassicInset, ClassicBarTop, bar, 12);
        Place(*percent_, ClassicInset, 39, LabelWidth(bar, fillEnd), 16);
    } else {
        const double filled = indicator.Value() * bar;
        Place(*brightnessBar_, ClassicInset, ClassicBarTop, std::max(4.0, filled), 4);
        // The bar brightens with the level: opacity is 0.25 at zero, 0.625 at half and 1 at full.
        brightnessBar_->SetOpacity(0.25 + 0.75 * indicator.Value());
        // The text is right-aligned, so this width makes it follow the end of the fill. On a bar
        // of 200, half gives 116, a tenth gives 52 rather than 36, and full is held to 200.
        Place(*percent_, ClassicInset, 39, std::min(bar, std::max(52.0, filled + 16)), 16);
    }
}

void HudView::BuildSegments(double barWidth, int count)
{
    // A change of level alone keeps the segments, and the caller merely recolors them; only a new
    // width or count rebuilds the row.
    if (barWidth == lastBarWidth_ && count == int(segments_.size()))
        return;
    lastBarWidth_ = barWidth;
    segmentHost_->Clear();
    // These pointers refer to the host's children, so both lists are emptied together.
    segments_.clear();
    using namespace VolumeIndicatorBarLayout;
    const double inset = LeadingInset(barWidth, count, SegmentWidth, SegmentGap);
    for (int i = 0; i < count; ++i) {
        auto* segment = new Rectangle();
        segment->CornerRadius(1.5);
        segment->SetHitTestVisible(false);
        Place(*segment, inset + i * SegmentPitch, 0, SegmentWidth, 12);
        segmentHost_->Insert(*segment);
        segments_.push_back(segment);
    }
}

void HudView::LayOutInline(const HudIndicator& indicator, const ClosedPill& pill, bool volume,
                           bool disableColors)
{
    // An unset height is NaN and falls back to the pill's row; either way the row is at least 32
    // high.
    const double height = std::max(32.0, std::isnan(Height()) ? pill.RowHeight : Height());
    // This call also fills digitsWidth_, which the number's position below depends on.
    const double wing = InlineWing(indicator.Kind());
    const QColor accent = disableColors ? WithAlpha(Qt::white, 0.92) : volume ? VolumeGreen : BrightnessYellow;
    // Centers a text line taken as 16 high: a row of 32 gets 8 above it.
    const double padding = (height - 16) * 0.5;
    Place(*icon_, 14, 0, 18, height);
    label_->SetText(Label(indicator.Kind()));
    label_->SetMargin({0, padding, 0, 0});
    Place(*label_, 40, 0, wing - 40 - 10, height);
    percent_->SetText(QString::number(indicator.Percent()));
    percent_->SetMargin({0, padding, 0, 0});
    // Counted from the right end of both wings and the pill. With wings of 100, a pill of 200 and
    // digits 22 wide, the number starts at 364 and the bar at 321.
    const double numberX = 2 * wing + pill.Width - 14 - digitsWidth_;
    Place(*percent_, numberX, 0, digitsWidth_, height);
    // At zero volume the fill has no width, so the track itself turns red, unless colors are
    // disabled.
    const bool silent = volume && indicator.Value() <= 0 && !disableColors;
    barTrack_->SetFill(silent ? WithAlpha(ActivityVisuals::AlertRed, 0.35) : WithAlpha(Qt::white, 0.16));
    barFill_->SetFill(accent);
    const double barX = numberX - 9 - InlineBar;
    const double barY = (height - 5) * 0.5;
    Place(*barTrack_, barX, barY, InlineBar, 5);
    // Unlike the classic brightness bar this fill has no minimum: half gives 17 and zero leaves
    // just the track.
    Place(*barFill_, barX, barY, std::max(0.0, indicator.Value() * InlineBar), 5);
}

QSizeF HudView::MeasureOverride(QSizeF)
{
    // The offered size is not used, since the children sit at fixed canvas positions.
    return CanvasLayout::MeasureAtOwnSize(*this);
}

QSizeF HudView::ArrangeOverride(QSizeF size)
{
    return CanvasLayout::Arrange(*this, size);
}

} // namespace VorleQuib
