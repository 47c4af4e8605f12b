/*
 * Draws one volume as a track, a fill and a percentage, and turns pointer and wheel input into
 * calls of the change action. A press captures the pointer and starts a drag; moves update it, and
 * release, cancel or lost capture end it. While a drag runs, its own value is shown in place of
 * the stored one, so an outside SetValue does not move the fill under the finger. Drags and wheel
 * steps redraw at once, while a caller of SetValue has to call Render itself.
 */
#include "VorleQuib.App/Features/Media/Mixer/VolumePill.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

// Half of the pill's height, 15, which rounds the ends of track and fill into half circles.
constexpr double Radius = VolumePill::PillHeight / 2;
constexpr double WheelStep = 0.05;
// The angle Qt reports for one click of an ordinary mouse wheel.
constexpr int WheelClick = 120;

} // namespace

VolumePill::VolumePill(double width, const QString& name, char32_t glyph, ChangeAction change,
                       std::function<void()> reset)
    : width_(width), change_(std::move(change)), reset_(std::move(reset))
{
    SetWidth(width);
    SetHeight(PillHeight);
    SetBackground(Visuals::Clear);
    SetAccessibleName(name);
    SetAccessibleRole(AccessibleRole::Slider);

    track_ = &Add<Border>().CornerRadius(Radius);
    fill_ = &Add<Border>().CornerRadius(Radius).HAlign(HorizontalAlignment::Left);

    // The icon, name and percentage take no hits themselves, so the pointer handlers below belong
    // to the pill as a whole.
    auto& content =
        Add<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(8).Margin({7, 0, 7, 0}).HitTestVisible(false);
    // Glyph and image share one 18 by 18 cell; the image stays collapsed until SetIcon receives
    // one and swaps the two.
    auto& icon = content.Add<Grid>().Size(18, 18).VAlign(VerticalAlignment::Center);
    glyph_ = &icon.Add<FontIcon>(glyph, 12)
                  .Family(Fonts::IconFamily + QStringLiteral(",") + Fonts::IconFallbackFamily)
                  .Foreground(Visuals::White(0.8))
                  .Centered();
    image_ = &icon.Add<Image>().Stretch(Stretch::Uniform).Collapsed(true);
    name_ = &content.Add<TextBlock>(name)
                 .Family(Visuals::TextFont)
                 .Size(12.5)
                 .SemiBold()
                 .Foreground(Visuals::White(0.9))
                 .Trimmed()
                 .VAlign(VerticalAlignment::Center)
                 .Column(1);
    percent_ = &content.Add<TextBlock>()
                    .Family(Visuals::TextFont)
                    .Size(12)
                    .SemiBold()
                    .Foreground(Visuals::White(0.6))
                    .VAlign(VerticalAlignment::Center)
                    .Column(2);

    PointerPressed.Add([this](PointerArgs& args) {
        args.Handled = true;
        // The press itself already counts as a drag, so a single click moves the volume to that
        // spot. Without capture no drag starts.
        if (CapturePointer())
            Drag(args);
    });
    PointerMoved.Add([this](PointerArgs& args) {
        if (dragging_)
            Drag(args);
    });
    PointerReleased.Add([this](PointerArgs& args) {
        args.Handled = true;
        // Giving up the capture may itself report a lost capture; EndDrag then finds the drag over
        // on its second call and returns.
        ReleasePointerCapture();
        EndDrag();
    });
    PointerCanceled.Add([this](PointerArgs&) { EndDrag(); });
    PointerCaptureLost.Add([this](PointerArgs&) { EndDrag(); });
    PointerWheel.Add([this](WheelArgs& args) { OnWheel(args); });
    Visuals::OnHover(*this, [this](bool hovered) {
        hovered_ = hovered;
        Render();
    });
    Tapped.Add([](TapArgs& tap) { tap.Handled = true; });
    DoubleTapped.Add([this](TapArgs& tap) {
        // An empty reset action leaves the double tap unhandled. When there is one, the pill keeps
        // its own value and shows the new volume after the next SetValue and Render.
        if (!reset_)
            return;
        tap.Handled = true;
        reset_();
    });
    Render();
}

void VolumePill::SetName(const QString& name)
{
    name_->SetText(name);
    SetAccessibleName(name);
}

QString VolumePill::PercentText() const
{
    // A volume of 0.333 becomes 33.3 and shows as "33%".
    return QString::number(RoundAwayToInt(ShownVolume() * 100)) + QChar('%');
}

double VolumePill::FillWidth() const
{
    return AppVolume::FillWidth(ShownVolume(), width_, PillHeight);
}

void VolumePill::Render()
{
    track_->SetBackground(Visuals::White(hovered_ ? 0.11 : 0.08));
    fill_->SetBackground(Visuals::White(hovered_ ? 0.24 : 0.19));
    const double fill = FillWidth();
    fill_->SetWidth(fill);
    fill_->SetCollapsed(fill <= 0);
    percent_->SetText(PercentText());
}

void VolumePill::Drag(const PointerArgs& args)
{
    const double volume = AppVolume::FromDrag(args.PositionIn(*this).x(), width_);
    // The drag state is set before the change action runs, so a Render caused by that action
    // already shows the dragged volume.
    dragging_ = true;
    dragValue_ = volume;
    change_(volume);
    Render();
}

void VolumePill::EndDrag()
{
    if (!dragging_)
        return;
    // The last dragged volume becomes the stored one, replacing what SetValue wrote during the
    // drag, so the fill stays where it was let go.
    value_ = dragValue_;
    dragging_ = false;
    dragValue_ = 0;
    Render();
}

void VolumePill::OnWheel(WheelArgs& args)
{
    const bool horizontal = args.AngleDelta.x() != 0 && args.AngleDelta.y() == 0;
    if (!horizontal && !(args.Modifiers & Qt::ShiftModifier)) {
        // A plain vertical turn stays unhandled for others, such as a surrounding scroller, and
        // drops any partial step gathered so far.
        stepper_ = {};
        return;
    }
    args.Handled = true;
    // With Shift held, some systems turn the vertical wheel into a horizontal one themselves.
    double delta = horizontal ? args.AngleDelta.x() : args.AngleDelta.y();
    if (delta == 0)
        delta = args.AngleDelta.x();
    // Whole clicks are rescaled before they reach the stepper: 120 becomes 8 and -240 becomes -16.
    // Finer deltas, as touchpads send them, go in unchanged.
    if (std::fmod(delta, WheelClick) == 0)
        delta = delta / WheelClick * 8;
    const int steps = stepper_.Add(delta);
    if (steps == 0)
        return;
    double value = dragging_ ? dragValue_ : value_;
    for (int step = 0; step != steps; step += steps > 0 ? 1 : -1) {
        // Snaps to the 5% grid before stepping: 0.52 times 20 is 10.4, rounded to 10, so one step
        // up gives 0.55 and one step down 0.45.
        value = RoundAway(value * 20) / 20 + (steps > 0 ? WheelStep : -WheelStep);
        value = AppVolume::Clamp(value, 1);
    }
    value_ = value;
    change_(value);
    Render();
}

void VolumePill::SetIcon(const IconTask::Ptr& task)
{
    if (!task)
        return;
    // Of the first and the settled icon, whichever comes last with an image is shown.
    task->Then(*this, [this](const QImage& image) {
        // A null image means no icon was found, so the glyph or an earlier image stays.
        if (image.isNull())
            return;
        image_->SetSource(image);
        image_->SetCollapsed(false);
        glyph_->SetCollapsed(true);
    });
}

} // namespace VorleQuib
