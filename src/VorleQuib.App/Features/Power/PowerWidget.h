#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Power/PowerRecords.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QColor>

#include <functional>
#include <vector>

namespace VorleQuib {

class PowerService;
class StackPanel;

/// The power widget: the computer's battery and up to three peripherals as a list, or up to four rings, and
/// the power mode along the bottom. While the panel shows it, it keeps the power service running.
class PowerWidget : public PanelOf<PowerWidget, GridPanel>, public IVorleVisibility {
public:
    static const QColor Accent;
    static const QColor Low;

    PowerWidget(const WidgetContext& context, PowerService& service);
    ~PowerWidget() override;

    void OnVisibleChanged(bool visible) override;
    void Refresh();

    static QString StateText(const SystemBattery& battery);
    static QString TimeText(const SystemBattery& battery);
    static char32_t DeviceGlyph(PowerDeviceKind kind);
    static void OpenPage(const QString& uri);

private:
    Element* List(double width);
    Element* Rings();
    Element* ModeSwitch(double width);
    Element* DeviceRow(const PowerDevice& device, double width);
    Element* EmptyText();
    void ShowMenu(TapArgs& args);

    WidgetContext context_;
    PowerWidgetSettings settings_;
    PowerService& service_;
    std::vector<std::function<void()>> refreshers_;
    bool visible_ = false;
    QMetaObject::Connection updated_;
};

} // namespace VorleQuib
