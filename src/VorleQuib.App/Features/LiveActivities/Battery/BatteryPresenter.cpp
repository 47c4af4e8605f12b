/*
 * Turns the state of BatteryService into what the closed pill shows for a battery announcement.
 * Footprint reserves the room for the current phase, and CreateViews builds both wings once, with
 * the expanded and the compact elements side by side. The Update closure then reads event, phase
 * and charge from the service, shows the set that fits the phase and recolours it. The presenter
 * keeps nothing of its own but the measured width of the expanded wing.
 */
#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryPresenter.h"

#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryGlyph.h"
#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryService.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/LiveActivities/ActivityWingLayout.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

using ActivityVisuals::WithAlpha;

// Also measured by ExpandedWing, so a new event must be added to the list there as well, or its
// label may not fit the wing.
QString LabelOf(BatteryActivityEvent event)
{
    switch (event) {
    case BatteryActivityEvent::Charging: return Strings::Get("BatteryCharging");
    case BatteryActivityEvent::Unplugged: return Strings::Get("BatteryOnBattery");
    case BatteryActivityEvent::Full: return Strings::Get("BatteryFullyCharged");
    case BatteryActivityEvent::Low: return Strings::Get("BatteryLow");
    }
    return {};
}

// Charging and Full share the default green, as they share the bolt in GlyphOf.
QColor TintOf(BatteryActivityEvent event)
{
    switch (event) {
    case BatteryActivityEvent::Low: return ActivityVisuals::AlertRed;
    case BatteryActivityEvent::Unplugged: return Qt::white;
    default: return ActivityVisuals::Green;
    }
}

char32_t GlyphOf(BatteryActivityEvent event)
{
    switch (event) {
    case BatteryActivityEvent::Unplugged: return Glyphs::Battery10;
    case BatteryActivityEvent::Low: return Glyphs::Warning;
    default: return Glyphs::LightningBolt;
    }
}

// The size and weight must match those of the event label and the expanded percentage in
// CreateViews, or the wing is measured for other text than it shows.
double TextWidth(const QString& text)
{
    return ActivityVisuals::TextWidth(text, 12, QFont::DemiBold);
}

/// A percentage in the tint that Update gives it.
TextBlock& Percent(Panel& parent, double size)
{
    TextBlock* text = ActivityVisuals::Text({}, size, QFont::DemiBold, Brush(Qt::white), true);
    parent.Insert(*text);
    return *text;
}

} // namespace

// Sized for the widest label and not the current one, so that the wing has the same width for each
// event. The result is kept for the presenter's lifetime.
double BatteryPresenter::ExpandedWing()
{
    if (!expandedWing_) {
        double widest = 0;
        for (const auto event : {BatteryActivityEvent::Charging, BatteryActivityEvent::Unplugged,
                                 BatteryActivityEvent::Full, BatteryActivityEvent::Low})
            widest = std::max(widest, TextWidth(LabelOf(event)));
        expandedWing_ = ActivityWingLayout::BatteryExpandedWingWidth(widest, TextWidth("100%"));
    }
    return *expandedWing_;
}

ActivityFootprint BatteryPresenter::Footprint(const ClosedPill&)
{
    // The phase is read once, so both arguments agree. The labels are measured only when an
    // expanded phase first asks; other phases pass 0.
    const ActivityPhase phase = service_.Phase();
    return ActivityWingLayout::Battery(phase, phase == ActivityPhase::Expanded ? ExpandedWing() : 0);
}

// Works on a copy and changes only BatteryAllowed, which is true just when the service has a
// status.
LiveActivityContext BatteryPresenter::Describe(const LiveActivityContext& context)
{
    LiveActivityContext described = context;
    described.BatteryAllowed = service_.Status().has_value();
    return described;
}

bool BatteryPresenter::HasCompactView() const
{
    return service_.Status().has_value();
}

// The size is not used: the icon is a fixed 12, in green, whatever the charge or event.
std::unique_ptr<LiveActivityCompactView> BatteryPresenter::CreateCompactView(double)
{
    auto compact = std::make_unique<LiveActivityCompactView>();
    compact->View =
        ActivityVisuals::Icon(Glyphs::Battery10, 12, ActivityVisuals::Brush(ActivityVisuals::Green, 1));
    return compact;
}

// Texts, tints and visibility are left to Update, so the views need an Update before they show the
// service's state.
std::unique_ptr<LiveActivityViews> BatteryPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();

    auto* left = new Grid();
    left->HitTestVisible(false);
    auto& eventRow = left->Add<StackPanel>(Orientation::Horizontal).Spacing(7);
    eventRow.Margin({14, 0, 0, 0}).Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    FontIcon& eventIcon = *ActivityVisuals::Icon(Glyphs::LightningBolt, 12, Brush(Qt::white));
    eventIcon.SetWidth(14);
    eventRow.Insert(eventIcon);
    TextBlock& eventLabel = *ActivityVisuals::Text({}, 12, QFont::DemiBold, WithAlpha(Qt::white, 0.95));
    eventRow.Insert(eventLabel);
    // Shares the left wing with the event row. Update collapses one of the two, so they never show
    // together.
    auto& compactRing = left->Add<Grid>().Centered().HitTestVisible(false);
    auto& ring = compactRing.Add<ActivityVisuals::ProgressRing>(18, 2.2, ActivityVisuals::Green, 0.28);
    FontIcon& bolt = *ActivityVisuals::Icon(Glyphs::LightningBolt, 8, WithAlpha(Qt::white, 0.95));
    compactRing.Insert(bolt);

    auto* right = new Grid();
    right->HitTestVisible(false);
    auto& percentRow = right->Add<StackPanel>(Orientation::Horizontal).Spacing(7);
    percentRow.Margin({0, 0, 14, 0}).Align(HorizontalAlignment::Right, VerticalAlignment::Center);
    auto& percent = Percent(percentRow, 12);
    auto& glyph = percentRow.Add<BatteryGlyph>();
    auto& compactPercent = Percent(*right, 11.5);
    compactPercent.SetHorizontalAlignment(HorizontalAlignment::Center);

    views->LeftWing = left;
    views->RightWing = right;
    // Captures the presenter and the elements by pointer or reference, so it may run only while
    // they all exist.
    views->Update = [this, left, &eventRow, &eventIcon, &eventLabel, &compactRing, &ring, &bolt, &percentRow,
                     &percent, &glyph, &compactPercent](const ClosedPill&) {
        const BatteryActivityEvent event = service_.Event();
        const QColor tint = TintOf(event);
        // On battery power the percentage and the drawn battery take a slightly softer white than
        // the icon; for other events they share its tint.
        const QColor textTint = event == BatteryActivityEvent::Unplugged ? WithAlpha(Qt::white, 0.9) : tint;
        // Without a status the charge shows as 0, so an update that comes after the battery has
        // gone still has a number to draw.
        const int p = service_.Status() ? service_.Status()->Percent : 0;
        // Each phase other than Expanded uses the compact elements, so the wings also have content
        // while the pill closes.
        const bool expanded = service_.Phase() == ActivityPhase::Expanded;
        eventRow.SetCollapsed(!expanded);
        percentRow.SetCollapsed(!expanded);
        compactRing.SetCollapsed(expanded);
        compactPercent.SetCollapsed(expanded);
        eventIcon.Glyph(GlyphOf(event)).Foreground(tint);
        eventLabel.SetText(LabelOf(event));
        // Only %1 is replaced and the last % stays, so 73 gives "73%".
        const QString text = QStringLiteral("%1%").arg(p);
        percent.Text(text).Foreground(textTint);
        compactPercent.Text(text).Foreground(textTint);
        glyph.Set(p / 100.0, textTint);
        ring.SetTint(tint);
        ring.SetFraction(p / 100.0);
        // The bolt in the ring stands for power coming in, so Low and Unplugged show the ring
        // alone.
        bolt.Foreground(tint).Collapsed(event != BatteryActivityEvent::Charging &&
                                        event != BatteryActivityEvent::Full);
        left->SetAccessibleName(QStringLiteral("%1, %2%").arg(LabelOf(event)).arg(p));
    };
    return views;
}

} // namespace VorleQuib
