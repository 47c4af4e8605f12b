#include "VorleQuib.App/Features/Pulse/PulseFeature.h"

#include "VorleQuib.App/Features/Pulse/PulseElements.h"
#include "VorleQuib.App/Features/Pulse/PulseSampler.h"
#include "VorleQuib.App/Features/Pulse/PulseWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include <algorithm>

namespace VorleQuib {

namespace {

const QString SettingsKey = QStringLiteral("pulseWidgetSettings");

int IndexOf(const std::vector<PulseMetric>& list, PulseMetric metric)
{
    return int(std::find(list.begin(), list.end(), metric) - list.begin());
}

PopupButton* MetricChoice(SettingsStore& store, const std::vector<PulseMetric>& metrics, PulseMetric selected,
                          PulseMetric PulseWidgetSettings::*field)
{
    QStringList labels;
    for (const PulseMetric metric : metrics)
        labels << PulseText::Title(metric);
    auto* button = new PopupButton(labels, IndexOf(metrics, selected));
    button->OnSelectionChanged([&store, metrics, field](int index) {
        store.Edit<PulseWidgetSettings>(
            SettingsKey, [&](PulseWidgetSettings& settings) { settings.*field = metrics[std::size_t(index)]; });
    });
    return button;
}

} // namespace

void PulseFeature::Register(FeatureHost& host)
{
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* {
        return new PulseWidget(context, PulseSampler::Instance());
    };
    widget.Width = [](const WidgetSizing& sizing) {
        return sizing.Settings.Get<PulseWidgetSettings>(SettingsKey).WidthCells() * 50.0;
    };
    widget.SettingsKeys = {SettingsKey};
    for (const PulseStyle style : EnumValues<PulseStyle>()) {
        widget.Styles.push_back(
            StoredStyle<PulseWidgetSettings>("PulseStyle" + NameOf(style), SettingsKey, style));
    }
    host.Widgets[QuibWidgetId::Pulse] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::Pulse] = &PulseFeature::BuildSettings;
}

void PulseFeature::BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    SettingsStore& store = context.Store;
    const PulseWidgetSettings settings = store.Get<PulseWidgetSettings>(SettingsKey).Normalized();

    QStringList styles;
    for (const PulseStyle style : EnumValues<PulseStyle>())
        styles << Strings::Get(QString::fromLatin1("PulseStyle") + NameOf(style));
    auto* style = new Segmented(styles, int(settings.Style));
    style->OnSelectionChanged([&store](int index) {
        store.Edit<PulseWidgetSettings>(SettingsKey,
                                        [&](PulseWidgetSettings& stored) { stored.Style = PulseStyle(index); });
    });
    add(SettingsUI::Card(
        Strings::Get("PulseTitle"), std::nullopt,
        {SettingsUI::Row(Strings::Get("PulseStyle"), Strings::Get("PulseStyleInfo"), style),
         SettingsUI::Row(Strings::Get("PulseLeftCard"), Strings::Get("PulseLeftCardInfo"),
                         MetricChoice(store, PulseWidgetSettings::AllMetrics, settings.LeftCard,
                                      &PulseWidgetSettings::LeftCard)),
         SettingsUI::Row(Strings::Get("PulseRightCard"), Strings::Get("PulseRightCardInfo"),
                         MetricChoice(store, PulseWidgetSettings::AllMetrics, settings.RightCard,
                                      &PulseWidgetSettings::RightCard)),
         SettingsUI::Row(Strings::Get("PulseDetailedRing"), Strings::Get("PulseDetailedRingInfo"),
                         MetricChoice(store, PulseWidgetSettings::RingMetrics, settings.DetailedRing,
                                      &PulseWidgetSettings::DetailedRing))}));

    std::vector<Element*> metricRows;
    for (const PulseMetric metric : PulseWidgetSettings::AllMetrics) {
        const auto& visible = *settings.VisibleMetrics;
        auto* toggle = new MacSwitch(std::find(visible.begin(), visible.end(), metric) != visible.end());
        toggle->OnToggled([&store, metric](bool on) {
            store.Edit<PulseWidgetSettings>(SettingsKey, [&](PulseWidgetSettings& stored) {
                std::vector<PulseMetric> list = stored.VisibleMetrics.value_or(PulseWidgetSettings::AllMetrics);
                std::erase(list, metric);
                if (on)
                    list.push_back(metric);
                std::sort(list.begin(), list.end());
                stored.VisibleMetrics = list;
            });
        });
        metricRows.push_back(SettingsUI::Row(PulseText::Title(metric),
                                             Strings::Get(QString::fromLatin1("PulseAbout") + NameOf(metric)),
                                             toggle));
    }
    add(SettingsUI::Card(Strings::Get("PulseMetrics"), Strings::Get("PulseMetricsInfo"), metricRows));

    auto* hover = new MacSwitch(settings.ShowsHoverLabels);
    hover->OnToggled([&store](bool on) {
        store.Edit<PulseWidgetSettings>(SettingsKey,
                                        [&](PulseWidgetSettings& stored) { stored.ShowsHoverLabels = on; });
    });
    QStringList intervals;
    const std::vector<int> choices(std::begin(PulseWidgetSettings::Intervals),
                                   std::end(PulseWidgetSettings::Intervals));
    for (const int seconds : choices)
        intervals << Strings::Format("PulseSeconds", seconds);
    auto* interval = new PopupButton(
        intervals, int(std::find(choices.begin(), choices.end(), settings.Interval) - choices.begin()));
    interval->OnSelectionChanged([&store, choices](int index) {
        store.Edit<PulseWidgetSettings>(
            SettingsKey, [&](PulseWidgetSettings& stored) { stored.Interval = choices[std::size_t(index)]; });
    });
    add(SettingsUI::Card(
        std::nullopt, std::nullopt,
        {SettingsUI::Row(Strings::Get("PulseExplainOnHover"), Strings::Get("PulseExplainOnHoverInfo"), hover),
         SettingsUI::Row(Strings::Get("PulseUpdateEvery"), Strings::Get("PulseUpdateEveryInfo"), interval)}));
}

} // namespace VorleQuib
