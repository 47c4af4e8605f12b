#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Connectivity/NetworkRecords.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QColor>

#include <functional>
#include <vector>

namespace VorleQuib {

class NetworkService;
class TextBlock;

/// The network widget: the connection with its ping, the speeds, and in the full style their chart. While the
/// panel shows it, it keeps the network service running. A tap opens the network settings; a right tap a menu.
class NetworkWidget : public PanelOf<NetworkWidget, GridPanel>, public IVorleVisibility {
public:
    static const QColor DownloadColor;
    static const QColor UploadColor;

    NetworkWidget(const WidgetContext& context, NetworkService& service);
    ~NetworkWidget() override;

    void OnVisibleChanged(bool visible) override;
    void Refresh();

    QString ConnectionName() const;
    static void OpenSettings();
    /// The connection's glyph: offline, wired, or Wi-Fi by its bars.
    static char32_t ConnectionGlyph(const std::optional<NetworkConnection>& connection);

private:
    Element* Full(double w, double h);
    Element* Compact(double w, double h);
    Element* Header(double width, double height, bool withName);
    Element* Speed(char32_t glyph, const QString& label, QColor color, bool down, double valueSize);
    Element* CompactSpeed(char32_t glyph, QColor color, bool down);
    void FollowSpeed(TextBlock& value, TextBlock& unit, bool down);
    void ShowMenu(TapArgs& args);

    WidgetContext context_;
    NetworkWidgetSettings settings_;
    NetworkService& service_;
    std::vector<std::function<void()>> refreshers_;
    bool visible_ = false;
    QMetaObject::Connection updated_;
};

} // namespace VorleQuib
