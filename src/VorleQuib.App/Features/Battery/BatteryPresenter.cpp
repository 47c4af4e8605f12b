#include "VorleQuib.App/Features/Battery/BatteryPresenter.h"

#include "VorleQuib.App/Features/Battery/BatteryGlyph.h"
#include "VorleQuib.App/Features/Battery/BatteryService.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/LiveActivities/ActivityWingLayout.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <cmath>

namespace VorleQuib {
namespace {

const QColor Green(51, 209, 97);
const QColor AlertRed(255, 69, 59);

QColor WithOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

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

QColor TintOf(BatteryActivityEvent event)
{
    switch (event) {
    case BatteryActivityEvent::Low: return AlertRed;
    case BatteryActivityEvent::Unplugged: return Qt::white;
    default: return Green;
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

double TextWidth(const QString& text)
{
    TextBlock block(text);
    block.Size(12).SemiBold();
    block.Measure(QSizeF(Infinite, Infinite));
    return std::ceil(block.DesiredSize().width());
}

TextBlock& Text(Panel& parent, double size)
{
    return parent.Add<TextBlock>().Size(size).SemiBold().TabularDigits().HitTestVisible(false);
}

} // namespace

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
    const ActivityPhase phase = service_.Phase();
    return ActivityWingLayout::Battery(phase, phase == ActivityPhase::Expanded ? ExpandedWing() : 0);
}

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

std::unique_ptr<LiveActivityCompactView> BatteryPresenter::CreateCompactView(double)
{
    auto compact = std::make_unique<LiveActivityCompactView>();
    auto* icon = new FontIcon(Glyphs::Battery10, 12);
    icon->Foreground(Green).Centered().HitTestVisible(false);
    compact->View = icon;
    return compact;
}

std::unique_ptr<LiveActivityViews> BatteryPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();

    auto* left = new Grid();
    left->HitTestVisible(false);
    auto& eventRow = left->Add<StackPanel>(Orientation::Horizontal).Spacing(7);
    eventRow.Margin({14, 0, 0, 0}).Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    auto& eventIcon = eventRow.Add<FontIcon>().Size(12).Width(14).HitTestVisible(false);
    auto& eventLabel = eventRow.Add<TextBlock>().Size(12).SemiBold().Foreground(WithOpacity(Qt::white, 0.95));
    eventLabel.HitTestVisible(false);
    auto& compactRing = left->Add<Grid>().Centered().HitTestVisible(false);
    auto& ring = compactRing.Add<ChargeRing>(18, 2.2, 0.28);
    auto& bolt = compactRing.Add<FontIcon>(Glyphs::LightningBolt, 8).Foreground(WithOpacity(Qt::white, 0.95));
    bolt.Centered().HitTestVisible(false);

    auto* right = new Grid();
    right->HitTestVisible(false);
    auto& percentRow = right->Add<StackPanel>(Orientation::Horizontal).Spacing(7);
    percentRow.Margin({0, 0, 14, 0}).Align(HorizontalAlignment::Right, VerticalAlignment::Center);
    auto& percent = Text(percentRow, 12).VAlign(VerticalAlignment::Center);
    auto& glyph = percentRow.Add<BatteryGlyph>();
    auto& compactPercent = Text(*right, 11.5).Centered();

    views->LeftWing = left;
    views->RightWing = right;
    views->Update = [this, left, &eventRow, &eventIcon, &eventLabel, &compactRing, &ring, &bolt, &percentRow,
                     &percent, &glyph, &compactPercent](const ClosedPill&) {
        const BatteryActivityEvent event = service_.Event();
        const QColor tint = TintOf(event);
        const QColor textTint = event == BatteryActivityEvent::Unplugged ? WithOpacity(Qt::white, 0.9) : tint;
        const int p = service_.Status() ? service_.Status()->Percent : 0;
        const bool expanded = service_.Phase() == ActivityPhase::Expanded;
        eventRow.SetCollapsed(!expanded);
        percentRow.SetCollapsed(!expanded);
        compactRing.SetCollapsed(expanded);
        compactPercent.SetCollapsed(expanded);
        eventIcon.Glyph(GlyphOf(event)).Foreground(tint);
        eventLabel.SetText(LabelOf(event));
        const QString text = QStringLiteral("%1%").arg(p);
        percent.Text(text).Foreground(textTint);
        compactPercent.Text(text).Foreground(textTint);
        glyph.Set(p / 100.0, textTint);
        ring.SetTint(tint);
        ring.SetFraction(p / 100.0);
        bolt.Foreground(tint).Collapsed(event != BatteryActivityEvent::Charging &&
                                        event != BatteryActivityEvent::Full);
        left->SetAccessibleName(QStringLiteral("%1, %2%").arg(LabelOf(event)).arg(p));
    };
    return views;
}

} // namespace VorleQuib
