#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Pulse/PulseReading.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <functional>
#include <vector>

namespace VorleQuib {

class Border;
class PulseSampler;

/// The statistics widget in one of its four styles. While the panel shows it, it keeps the shared sampler
/// running and redraws each part after every reading. A tap opens the task manager; a right tap a menu.
class PulseWidget : public PanelOf<PulseWidget, GridPanel>, public IVorleVisibility {
public:
    PulseWidget(const WidgetContext& context, PulseSampler& sampler);
    ~PulseWidget() override;

    void OnVisibleChanged(bool visible) override;
    void Refresh();

    /// The title, the explanation and the value, for a metric area's tooltip.
    static QString Tooltip(PulseMetric metric, const PulseHistory& history);
    static void OpenTaskManager();

private:
    using Updater = std::function<void(const PulseHistory&)>;

    Element* Cards(double w, double h);
    Element* Card(PulseMetric metric, double w, double h);
    Element* Rings(double w, double h);
    Element* List(double w, double h);
    Element* Detailed(double w, double h);
    Element* DetailedRow(PulseMetric metric, double width);
    Element* Panel(double w, double h, Element* (PulseWidget::*build)(double, double));
    void ShowMenu(TapArgs& args);

    WidgetContext context_;
    PulseWidgetSettings settings_;
    PulseSampler& sampler_;
    std::vector<Updater> updaters_;
    std::vector<std::pair<Element*, PulseMetric>> hoverTargets_;
    bool visible_ = false;
    QMetaObject::Connection updated_;
};

} // namespace VorleQuib
