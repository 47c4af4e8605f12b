/*
 * Builds the widget's elements once, in the constructor, and afterwards only feeds them new
 * figures. The style picks a builder; the builders here append a closure to updaters_ and a
 * tooltip area to hoverTargets_ for each metric they show. Refresh walks both lists after a
 * reading, on becoming visible and at the end of construction. Visibility ties the widget to the
 * shared sampler: showing it connects the signal and takes an activation, hiding it undoes both.
 */
#include "VorleQuib.App/Features/Pulse/PulseWidget.h"

#include "VorleQuib.App/Features/Pulse/PulseElements.h"
#include "VorleQuib.App/Features/Pulse/PulseSampler.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/PulseChart.h"
#include "VorleQuib.App/Kit/ValueBar.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"

#include <cmath>

namespace VorleQuib {

namespace {

const QString SettingsKey = QStringLiteral("pulseWidgetSettings");

// The network value gets a font size of its own in every style, smaller than that of the other
// metrics.
double ValueSize(PulseMetric metric, double network, double other)
{
    return metric == PulseMetric::Network ? network : other;
}

} // namespace

// The settings are copied and normalized here, and the layout is fixed from that copy; a later
// change in the store does not reach this instance.
PulseWidget::PulseWidget(const WidgetContext& context, PulseSampler& sampler)
    : context_(context), settings_(context.Settings.Get<PulseWidgetSettings>(SettingsKey).Normalized()),
      sampler_(sampler)
{
    const Size2 size = context.OwnSize();
    const double w = size.Width, h = size.Height;
    Size(w, h).Background(Visuals::Clear).AccessibleName(Strings::Get("QuibWidgetPulse"));
    Element* content = nullptr;
    switch (settings_.Style) {
    case PulseStyle::Rings: content = Panel(w, h, &PulseWidget::Rings); break;
    case PulseStyle::List: content = Panel(w, h, &PulseWidget::List); break;
    case PulseStyle::Detailed: content = Detailed(w, h); break;
    default: content = Cards(w, h); break;
    }
    Insert(*content);
    OnTap([](TapArgs& args) {
        args.Handled = true;
        OpenTaskManager();
    });
    OnRightTap([this](TapArgs& args) { ShowMenu(args); });
    Refresh();
}

PulseWidget::~PulseWidget()
{
    // The panel reports a widget hidden before it lets it go; one that is dropped while shown still gives its
    // activation back, so that sampling stops with the last visible widget.
    if (visible_)
        OnVisibleChanged(false);
}

void PulseWidget::OnVisibleChanged(bool visible)
{
    // The sampler counts activations, so a repeated report must not pass: a second "shown" would
    // take an activation that a single "hidden" does not give back.
    if (visible == visible_)
        return;
    visible_ = visible;
    if (visible) {
        updated_ = QObject::connect(&sampler_, &PulseSampler::Updated, this, [this] { Refresh(); });
        sampler_.Activate(settings_);
        // Draws what the history already holds, so the widget does not wait for the next reading.
        Refresh();
    } else {
        QObject::disconnect(updated_);
        sampler_.Deactivate();
    }
}

void PulseWidget::Refresh()
{
    const PulseHistory& history = sampler_.History();
    // The closures hold references to elements of this widget's tree, so elements must not be
    // removed from it while their closures remain in the list.
    for (const Updater& update : updaters_)
        update(history);
    // Tooltips are built only when wanted, but the updaters above run in either case.
    if (!settings_.ShowsHoverLabels)
        return;
    for (const auto& [element, metric] : hoverTargets_)
        element->SetToolTip(Tooltip(metric, history));
}

QString PulseWidget::Tooltip(PulseMetric metric, const PulseHistory& history)
{
    QString value;
    // The battery's percentage gains a charging note, and the network shows its two rates,
    // download first, in place of a percentage.
    if (metric == PulseMetric::Battery) {
        value = PulseFormat::Percent(history.Latest(metric));
        if (history.IsCharging())
            value += ", " + Strings::Get("PulseCharging");
    } else if (metric == PulseMetric::Network) {
        value = "\u2193 " + PulseFormat::Rate(history.DownloadRate()) + "  \u2191 " +
                PulseFormat::Rate(history.UploadRate());
    } else {
        value = PulseFormat::Percent(history.Latest(metric));
    }
    return PulseText::Title(metric) + " \u2014 " + PulseText::Explanation(metric) + ": " + value;
}

void PulseWidget::OpenTaskManager()
{
    if (const std::optional<QString> failure = ShellOpen::OpenTaskManager())
        Log::Info("pulse: cannot open Task Manager: {0}", *failure);
}

Element* PulseWidget::Panel(double w, double h, Element* (PulseWidget::*build)(double, double))
{
    // The builder gets the space inside the margins set below: 12 on the left and right make 24,
    // 10 at the top and bottom make 20. A change to one needs a change to the other.
    Element* content = (this->*build)(w - 24, h - 20);
    content->SetMargin({12, 10, 12, 10});
    auto surface = WidgetParts::Surface(w, h, content, 20);
    return surface.Get();
}

Element* PulseWidget::Cards(double w, double h)
{
    auto* row = new StackPanel(Orientation::Horizontal);
    row->Spacing(7).HAlign(HorizontalAlignment::Center);
    // Two cards share the width left by the gap of 7, rounded down to whole units: a width of 200
    // gives floor(96.5) = 96 each, and centring the row spreads the unit left over.
    const double c = std::floor((w - 7) / 2);
    row->Insert(*Card(settings_.LeftCard, c, h));
    row->Insert(*Card(settings_.RightCard, c, h));
    return row;
}

Element* PulseWidget::Card(PulseMetric metric, double w, double h)
{
    // The chart takes the height that the rest leaves: 18 for the margins, 18 for the header, 12
    // for the detail line and 11 for the separator with its margins, 59 in all. A card of 100 gets
    // a chart of 41; a very low card still gets 8.
    const double iw = w - 20, ch = std::max(8.0, h - 59);
    auto* stack = new StackPanel();
    stack->Margin({10, 10, 10, 8});
    auto& header = stack->Add<Grid>().Size(iw, 18);
    auto& icon = header.Add<PulseIcon>(metric, 13, 0.9).HAlign(HorizontalAlignment::Left);
    auto& value = header.Add<PulseValue>(metric, ValueSize(metric, 11, 15)).HAlign(HorizontalAlignment::Right);
    auto& detail = stack->Add<PulseDetailLine>(metric, 9).Height(12).HAlign(HorizontalAlignment::Right);
    stack->Add<Border>().Height(1).Background(Visuals::White(0.07)).Margin({0, 5, 0, 5});
    auto& chart = stack->Add<PulseChart>(iw, ch, PulseColor(metric), true, 1.6);
    Element* surface = WidgetParts::Surface(w, h, stack, 18).Get();
    updaters_.push_back([&icon, &value, &detail, &chart, metric](const PulseHistory& history) {
        icon.Update(history);
        value.Update(history);
        detail.Update(history);
        chart.Set(history.Series(metric));
    });
    hoverTargets_.emplace_back(surface, metric);
    return surface;
}

Element* PulseWidget::Rings(double w, double h)
{
    const std::vector<PulseMetric> metrics = settings_.ShownMetrics();
    const int n = int(metrics.size());
    // Worked example for 5 metrics, 3 columns and an area of 200 by 100: r is 7 / 3 = 2 rows, rh
    // is (100 - 6) / 2 = 47 and cw is (200 - 12) / 3, about 62.7. The ring must leave 15 for the
    // value (12) and its gap (3), so s is min(62.7, 32) - 4 = 28, and never below 12.
    const int c = PulseLayout::RingColumns(n);
    const int r = (n + c - 1) / c;
    const double rh = (h - (r - 1) * 6) / r;
    const double cw = (w - (c - 1) * 6) / c;
    const double s = std::max(12.0, std::min(cw, rh - 15) - 4);
    auto* rows = new StackPanel();
    rows->Spacing(6);
    for (int i = 0; i < r; ++i) {
        const int first = i * c;
        // The last row may hold fewer cells, and these widen to fill it: with 5 metrics in 3
        // columns its 2 cells are (200 - 6) / 2 = 97 wide, while the ring size stays the same.
        const int k = std::min(c, n - first);
        auto& row = rows->Add<StackPanel>(Orientation::Horizontal).Spacing(6).Height(rh);
        for (int j = 0; j < k; ++j) {
            const PulseMetric metric = metrics[std::size_t(first + j)];
            auto& cell = row.Add<StackPanel>()
                             .Spacing(3)
                             .Width((w - (k - 1) * 6) / k)
                             .VAlign(VerticalAlignment::Center)
                             .Background(Visuals::Clear);
            auto& ring = cell.Add<PulseRing>(metric, s);
            auto& value = cell.Add<PulseValue>(metric, ValueSize(metric, 8.5, 10.5))
                              .Height(12)
                              .HAlign(HorizontalAlignment::Center);
            updaters_.push_back([&ring, &value](const PulseHistory& history) {
                ring.Update(history);
                value.Update(history);
            });
            hoverTargets_.emplace_back(&cell, metric);
        }
    }
    return rows;
}

Element* PulseWidget::List(double w, double h)
{
    const std::vector<PulseMetric> metrics = settings_.ShownMetrics();
    auto* list = new StackPanel();
    const double rowHeight = h / double(metrics.size());
    for (const PulseMetric metric : metrics) {
        // The network row needs a wider value box for its rates. The chart gives up that width: in
        // a list 200 wide it gets 200 - 34 - 74 = 92 there and 128 in the other rows, where 34 is
        // the icon and two gaps.
        const double vw = metric == PulseMetric::Network ? 74 : 38;
        auto& row = list->Add<StackPanel>(Orientation::Horizontal)
                        .Spacing(8)
                        .Height(rowHeight)
                        .Background(Visuals::Clear);
        auto& icon = row.Add<PulseIcon>(metric, 11, 0.85).Width(18);
        auto& chart =
            row.Add<PulseChart>(std::max(10.0, w - 18 - 8 - 8 - vw), 11, PulseColor(metric), false, 1.3)
                .VAlign(VerticalAlignment::Center);
        auto& box = row.Add<Grid>().Width(vw);
        auto& value =
            box.Add<PulseValue>(metric, ValueSize(metric, 9.5, 11.5)).HAlign(HorizontalAlignment::Right);
        updaters_.push_back([&icon, &value, &chart, metric](const PulseHistory& history) {
            icon.Update(history);
            value.Update(history);
            chart.Set(history.Series(metric));
        });
        hoverTargets_.emplace_back(&row, metric);
    }
    return list;
}

void PulseWidget::ShowMenu(TapArgs& args)
{
    args.Handled = true;
    auto* menu = new MenuFlyout(this);
    // The menu is still raising Closed when this runs, so its deletion waits for the event loop.
    menu->Closed.Add(*menu, [menu] { menu->deleteLater(); });
    menu->Add(Strings::Get("PulseOpenTaskManager"), [] { OpenTaskManager(); });
    menu->Add(Strings::Get("PulseExplainOnHoverMenu"),
              [&settings = context_.Settings] {
                  settings.Update<PulseWidgetSettings>(SettingsKey, [](PulseWidgetSettings stored) {
                      stored.ShowsHoverLabels = !stored.ShowsHoverLabels;
                      return stored;
                  });
              })
        .Checked(settings_.ShowsHoverLabels);
    menu->AddSeparator();
    menu->Add(Strings::Get("PulseSettingsMenu"), [] { FeatureRegistry::RunCommand("settings.open:Quib"); });
    context_.Vorle.ShowMenu(*menu, *this, args.PositionIn(*this));
}

} // namespace VorleQuib
