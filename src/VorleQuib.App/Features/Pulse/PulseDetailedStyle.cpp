// The detailed style: one metric in a large ring, three more as labelled bars, the busiest programs below.

#include "VorleQuib.App/Features/Pulse/PulseElements.h"
#include "VorleQuib.App/Features/Pulse/PulseWidget.h"
#include "VorleQuib.App/Kit/ArcRing.h"
#include "VorleQuib.App/Kit/ValueBar.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include <algorithm>

namespace VorleQuib {

namespace {

QString Dotted(const QString& text)
{
    return text.isEmpty() ? QString() : " \u00B7 " + text;
}

} // namespace

Element* PulseWidget::Detailed(double w, double h)
{
    const double rw = w - 118;
    const PulseMetric ringMetric = settings_.DetailedRing;
    const QColor colour = PulseColor(ringMetric);
    const double d = std::min(76.0, h - 42);

    auto* centre = new StackPanel();
    centre->Spacing(-2).Centered();
    auto& value =
        centre->Insert(WidgetParts::Text(PulseFormat::Missing, RoundEven(d * 0.26), Brush(colour), true))
            .TabularDigits()
            .HAlign(HorizontalAlignment::Center);
    centre->Insert(WidgetParts::Text(PulseText::Title(ringMetric), 9, Visuals::White(0.55)))
        .HAlign(HorizontalAlignment::Center);

    auto* content = new StackPanel(Orientation::Horizontal);
    content->Spacing(12).Margin({13, 11, 13, 11});
    auto& column = content->Add<StackPanel>().Spacing(5).Width(80).VAlign(VerticalAlignment::Center);
    auto& ring =
        column.Add<ArcRing>(d, std::max(5.0, d * 0.09), colour, centre).HAlign(HorizontalAlignment::Center);
    auto& detail = column.Add<PulseDetailLine>(ringMetric, 9.5).Height(13).HAlign(HorizontalAlignment::Center);
    updaters_.push_back([&ring, &value, &detail, ringMetric](const PulseHistory& history) {
        const std::optional<double> latest = history.Latest(ringMetric);
        ring.Set(latest);
        value.SetText(PulseFormat::Percent(latest));
        detail.Update(history);
    });
    hoverTargets_.emplace_back(&column, ringMetric);

    auto& rows = content->Add<Grid>().Width(rw).Rows({Star, Star, Star, 25});
    const std::vector<PulseMetric> metrics = settings_.DetailedRows();
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        Element* row = DetailedRow(metrics[i], rw);
        row->SetGridCell(int(i), 0);
        rows.Insert(*row);
    }

    auto& footer = rows.Add<Grid>().Row(3);
    footer.Add<Border>()
        .Height(1)
        .Background(Visuals::White(0.07))
        .VAlign(VerticalAlignment::Top)
        .Margin({0, 2, 0, 0});
    auto& strip =
        footer.Add<StackPanel>(Orientation::Horizontal).Spacing(4).Height(18).VAlign(VerticalAlignment::Bottom);
    updaters_.push_back([&strip, rw](const PulseHistory& history) {
        strip.Clear();
        if (!history.Details())
            return;
        const double mw = (rw - 8) / 3 - 10;
        double used = 0;
        for (const PulseProcess& process : *history.Details()->TopProcesses) {
            const double needed = used + (strip.Count() > 0 ? 4 : 0) + mw + 10;
            if (needed > rw + 1)
                break;
            used = needed;
            auto label = WidgetParts::Text(process.Name + " " + PulseFormat::Percent(process.Cpu), 8.8,
                                           Visuals::White(0.6));
            label->MaxWidth(mw);
            auto chip = WidgetParts::Chip(label.Get());
            chip->Padding({5, 2, 5, 2});
            strip.Insert(chip);
        }
    });
    return WidgetParts::Surface(w, h, content, 20).Get();
}

Element* PulseWidget::DetailedRow(PulseMetric metric, double width)
{
    const QColor colour = PulseColor(metric);
    auto* row = new StackPanel();
    row->Spacing(3).VAlign(VerticalAlignment::Center).Background(Visuals::Clear);
    auto& header = row->Add<Grid>().Size(width, 14);
    auto& left = header.Add<StackPanel>(Orientation::Horizontal).HAlign(HorizontalAlignment::Left);
    left.Insert(WidgetParts::Text(PulseText::Title(metric), 10, Visuals::White(0.55)));
    auto& sub = left.Insert(WidgetParts::Text({}, 10, Visuals::White(0.35)));
    auto& right = header.Add<StackPanel>(Orientation::Horizontal).HAlign(HorizontalAlignment::Right);
    auto& value =
        right.Insert(WidgetParts::Text(PulseFormat::Missing, 11, Brush(colour), true)).TabularDigits();
    auto& accent = right.Insert(WidgetParts::Text({}, 11, Brush(WidgetParts::Orange), true));
    auto& bar = row->Add<ValueBar>(width, colour, 4);

    updaters_.push_back([&, metric](const PulseHistory& history) {
        const std::optional<double> v = history.Latest(metric);
        static const PulseDetails none;
        const PulseDetails& d = history.Details() ? *history.Details() : none;
        bar.Set(v);
        const QString percent = PulseFormat::Percent(v);
        QString subText, valueText = percent, accentText;
        const auto orPercent = [&](const QString& text) { return text.isEmpty() ? percent : text; };
        switch (metric) {
        case PulseMetric::Cpu: subText = PulseFormat::Ghz(d.CpuMhz); break;
        case PulseMetric::Ram: valueText = orPercent(PulseFormat::UsedOfTotal(d.RamUsed, d.RamTotal)); break;
        case PulseMetric::Gpu:
            subText = PulseFormat::UsedOfTotal(d.GpuMemoryUsed, d.GpuMemoryTotal);
            accentText = PulseFormat::Temperature(d.GpuTemperature);
            break;
        case PulseMetric::Disk:
            subText = percent;
            if (d.DiskRead && d.DiskWrite)
                valueText = "\u2193" + PulseFormat::DiskRate(*d.DiskRead) + " \u2191" +
                            PulseFormat::DiskRate(*d.DiskWrite);
            else
                valueText = orPercent(PulseFormat::UsedOfTotal(d.DiskUsed, d.DiskTotal));
            break;
        default: break;
        }
        sub.SetText(Dotted(subText));
        value.SetText(valueText);
        accent.SetText(Dotted(accentText));
    });
    hoverTargets_.emplace_back(row, metric);
    return row;
}

} // namespace VorleQuib
