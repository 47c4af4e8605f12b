/*
 * Builds the widget's element tree once, in a compact or a full layout, and from then on only
 * rewrites the texts, colours and chart data in it. The builders append closures to refreshers_
 * for the elements that change, and Refresh runs them against whatever the network service holds
 * at that moment. Becoming visible subscribes to the service's Updated signal and activates it;
 * hiding undoes both, so the calls stay paired. Taps open the system's network page, and a right
 * tap builds a menu for that one use.
 */
#include "VorleQuib.App/Features/Connectivity/NetworkWidget.h"

#include "VorleQuib.App/Features/Connectivity/NetworkService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/PulseChart.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Pulse/PulseSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QClipboard>
#include <QGuiApplication>

namespace VorleQuib {

namespace {

const QString SettingsKey = QStringLiteral("networkWidgetSettings");

// Level 0 is green, 1 is yellow and everything else red, so the 3 that Header uses for "no
// connection" needs no case of its own.
QColor QualityColor(int level)
{
    return level == 0 ? WidgetParts::Green : level == 1 ? WidgetParts::Yellow : WidgetParts::Red;
}

} // namespace

const QColor NetworkWidget::DownloadColor = WidgetParts::Rgb(PulseMetrics::Color(PulseMetric::Network));
const QColor NetworkWidget::UploadColor = WidgetParts::Rgb(PulseMetrics::Upload);

// The settings are read and normalized once, here. The same copy picks the layout and later goes
// to the service with each activation.
NetworkWidget::NetworkWidget(const WidgetContext& context, NetworkService& service)
    : context_(context), settings_(context.Settings.Get<NetworkWidgetSettings>(SettingsKey).Normalized()),
      service_(service)
{
    const Size2 size = context.OwnSize();
    Size(size.Width, size.Height).Background(Visuals::Clear).AccessibleName(Strings::Get("QuibWidgetNetwork"));
    // Only one layout is built, so refreshers_ holds closures only for elements that exist.
    Insert(*(settings_.Style == NetworkWidgetStyle::Compact ? Compact(size.Width, size.Height)
                                                            : Full(size.Width, size.Height)));
    OnTap([](TapArgs& args) {
        args.Handled = true;
        OpenSettings();
    });
    OnRightTap([this](TapArgs& args) { ShowMenu(args); });
    // Fills the fresh elements before the widget is ever shown, with the service's last values or
    // the offline texts.
    Refresh();
}

NetworkWidget::~NetworkWidget()
{
    // A widget destroyed while visible still owes the service its Deactivate. Inside a destructor
    // the virtual call resolves to this class's own version.
    if (visible_)
        OnVisibleChanged(false);
}

void NetworkWidget::OnVisibleChanged(bool visible)
{
    // Keeps Activate and Deactivate in balance: the calls true, true, false lead to one activation
    // and one deactivation.
    if (visible == visible_)
        return;
    visible_ = visible;
    if (visible) {
        // Connected before the activation, so that no Updated raised from then on is missed. The
        // Refresh below shows what the service already holds, without waiting for its next tick.
        updated_ = QObject::connect(&service_, &NetworkService::Updated, this, [this] { Refresh(); });
        service_.Activate(settings_);
        Refresh();
    } else {
        QObject::disconnect(updated_);
        service_.Deactivate();
    }
}

void NetworkWidget::Refresh()
{
    // The closures hold plain references to elements, so an element that one of them uses must
    // stay alive for as long as the widget can refresh.
    for (const auto& refresh : refreshers_)
        refresh();
}

QString NetworkWidget::ConnectionName() const
{
    const auto& connection = service_.Connection();
    // A connection without a name reads as offline too.
    if (!connection || connection->Name.isEmpty())
        return Strings::Get("NetworkOffline");
    return connection->Name;
}

void NetworkWidget::OpenSettings()
{
    // Open returns the reason for a failure and nothing on success; a failure is only logged.
    if (const std::optional<QString> failure =
            ShellOpen::Open({QStringLiteral("ms-settings:network-status"), {}, {}}))
        Log::Info("network: cannot open settings: {0}", *failure);
}

char32_t NetworkWidget::ConnectionGlyph(const std::optional<NetworkConnection>& connection)
{
    if (!connection)
        return Glyphs::Warning;
    if (!connection->IsWifi)
        return Glyphs::Ethernet;
    // Zero bars share the glyph of one bar, and four or more fall through to the full glyph at the
    // end.
    if (connection->SignalBars <= 1)
        return Glyphs::Wifi1;
    if (connection->SignalBars == 2)
        return Glyphs::Wifi2;
    if (connection->SignalBars == 3)
        return Glyphs::Wifi3;
    return Glyphs::Wifi;
}

Element* NetworkWidget::Full(double w, double h)
{
    auto* stack = new StackPanel();
    stack->Margin({13, 11, 13, 10});
    // 26 is the left and right margin of 13 each.
    stack->Insert(*Header(w - 26, 16, true));
    auto& speeds = stack->Add<StackPanel>(Orientation::Horizontal).Spacing(12).Height(34).Margin({0, 8, 0, 0});
    speeds.Insert(*Speed(Glyphs::Down, Strings::Get("NetworkDownload"), DownloadColor, true, 19));
    speeds.Insert(*Speed(Glyphs::Up, Strings::Get("NetworkUpload"), UploadColor, false, 19));
    // 85 is all the height the chart cannot have: margins 11 and 10, header 16, speeds 34 with 8
    // above them, and the chart's own 6. A height of 160 leaves 75; a height of 90 would leave 5
    // and is raised to 10.
    const double c = std::max(10.0, h - 85);
    auto& chart = stack->Add<Grid>().Height(c).Margin({0, 6, 0, 0});
    // Both charts go into the same grid cell at the same size, so the two curves lie over each
    // other.
    auto& down = chart.Add<PulseChart>(w - 26, c, DownloadColor, true, 1.6);
    auto& up = chart.Add<PulseChart>(w - 26, c, UploadColor, false, 1.3);
    refreshers_.push_back([this, &down, &up] {
        const NetworkHistory& history = service_.History();
        down.Set(history.Scale(history.DownSeries()));
        up.Set(history.Scale(history.UpSeries()));
    });
    return WidgetParts::Surface(w, h, stack, 20).Get();
}

Element* NetworkWidget::Speed(char32_t glyph, const QString& label, QColor color, bool down, double valueSize)
{
    auto* column = new StackPanel();
    auto& caption = column->Add<StackPanel>(Orientation::Horizontal).Spacing(3).Height(13);
    caption.Insert(WidgetParts::Icon(glyph, 8)).Foreground(color);
    caption.Insert(WidgetParts::Text(label, 10)).Foreground(color);
    auto& values = column->Add<StackPanel>(Orientation::Horizontal);
    auto& value = values.Insert(WidgetParts::Text(PulseFormat::Missing, valueSize, {}, true));
    value.TabularDigits().Foreground(color);
    auto& unit = values.Insert(WidgetParts::Text({}, 10, Visuals::White(0.55)));
    unit.VAlign(VerticalAlignment::Bottom).Margin({2, 0, 0, 3});
    FollowSpeed(value, unit, down);
    return column;
}

// Shared by both layouts: the number and its unit are separate texts because they differ in size,
// and the closure sets them together so that they always match. The download series also tells
// whether there is an upload speed yet.
void NetworkWidget::FollowSpeed(TextBlock& value, TextBlock& unit, bool down)
{
    // Before the first speed the texts stay "–" and empty.
    refreshers_.push_back([this, &value, &unit, down] {
        const NetworkHistory& history = service_.History();
        if (history.DownSeries().empty())
            return;
        const auto [number, text] = NetworkFormat::Speed(down ? history.LastDown() : history.LastUp());
        value.SetText(number);
        unit.SetText(text);
    });
}

Element* NetworkWidget::Compact(double w, double h)
{
    auto* grid = new Grid();
    // The outer rows are fixed for the header and the footer, and the speeds take what is left.
    // The 16 must match the height given to Header.
    grid->Rows({16, Star, 13}).Margin({13, 12, 13, 12});
    grid->Insert(*Header(w - 26, 16, false));
    auto& speeds = grid->Add<StackPanel>().Row(1).VAlign(VerticalAlignment::Center);
    speeds.Insert(*CompactSpeed(Glyphs::Down, DownloadColor, true));
    speeds.Insert(*CompactSpeed(Glyphs::Up, UploadColor, false));
    auto& footer = grid->Insert(WidgetParts::Text({}, 9.5, Visuals::White(0.55)));
    footer.Row(2);
    // The compact header is built without a name, so the footer shows it instead.
    refreshers_.push_back([this, &footer] { footer.SetText(ConnectionName()); });
    return WidgetParts::Surface(w, h, grid, 20).Get();
}

Element* NetworkWidget::CompactSpeed(char32_t glyph, QColor color, bool down)
{
    auto* row = new StackPanel(Orientation::Horizontal);
    row->Spacing(5).Height(27);
    row->Insert(WidgetParts::Icon(glyph, 11)).Foreground(color);
    auto& value = row->Insert(WidgetParts::Text(PulseFormat::Missing, 21, {}, true));
    value.TabularDigits().Foreground(color);
    auto& unit = row->Insert(WidgetParts::Text({}, 10, Visuals::White(0.55)));
    unit.VAlign(VerticalAlignment::Bottom).Margin({0, 0, 0, 4});
    FollowSpeed(value, unit, down);
    return row;
}

Element* NetworkWidget::Header(double width, double height, bool withName)
{
    auto* header = new Grid();
    header->Size(width, height);
    auto& left = header->Add<StackPanel>(Orientation::Horizontal).Spacing(6).HAlign(HorizontalAlignment::Left);
    auto& icon = left.Insert(WidgetParts::Icon(Glyphs::Wifi, 13, Visuals::White(0.95)));
    // Stays null in the compact layout. The closure below therefore captures the pointer by value
    // and tests it, while the other elements are captured by reference.
    TextBlock* name = nullptr;
    if (withName) {
        name = &left.Insert(WidgetParts::Text({}, 11, Visuals::White(0.95), false, QFont::DemiBold));
        // Leaves 83 for the icon, the gaps and the ping chip: a widget 200 wide has a header of
        // 174 and a name of at most 91.
        name->MaxWidth(width - 83);
    }
    auto* pingRow = new StackPanel(Orientation::Horizontal);
    pingRow->Spacing(4);
    auto& dot = pingRow->Insert(WidgetParts::Text(QStringLiteral("\u25CF"), 8, {}));
    auto& ping = pingRow->Insert(WidgetParts::Text(PulseFormat::Missing, 9.5, {}, true));
    ping.TabularDigits();
    auto& chip = header->Insert(WidgetParts::Chip(pingRow));
    chip.HAlign(HorizontalAlignment::Right);
    refreshers_.push_back([this, &icon, name, &dot, &ping] {
        const std::optional<NetworkConnection>& connection = service_.Connection();
        icon.SetGlyph(ConnectionGlyph(connection));
        if (name)
            name->SetText(ConnectionName());
        // Without a connection the colour is red whatever ping the service still holds. With one,
        // Quality also has to judge a missing ping.
        const int level = connection ? NetworkFormat::Quality(service_.Ping()) : 3;
        const Brush colour(QualityColor(level));
        dot.SetForeground(colour);
        ping.SetForeground(colour);
        // A ping counts only together with a connection. With internet but no ping yet, the dash
        // shows; no connection, or one without internet and without a ping, reads as offline.
        if (service_.Ping() && connection)
            ping.SetText(NetworkFormat::Ping(*service_.Ping()));
        else if (connection && connection->HasInternet)
            ping.SetText(PulseFormat::Missing);
        else
            ping.SetText(Strings::Get("NetworkOffline"));
    });
    return header;
}

void NetworkWidget::ShowMenu(TapArgs& args)
{
    args.Handled = true;
    auto* menu = new MenuFlyout(this);
    // The menu frees itself once closed. The deletion is deferred because Closed is raised while
    // the menu is still in use.
    menu->Closed.Add(*menu, [menu] { menu->deleteLater(); });
    std::optional<QString> address;
    if (service_.Connection())
        address = service_.Connection()->LocalAddress;
    // Asks the adapters directly when the service has no connection or its connection has no
    // address. If that finds nothing either, the menu simply has no copy entry.
    if (!address)
        address = NetworkService::LocalAddress();
    if (address) {
        // The address is copied into the action, which runs after this method and its local
        // variables are gone.
        menu->Add(Strings::Format("NetworkCopyIp", *address),
                  [text = *address] { QGuiApplication::clipboard()->setText(text); });
    }
    menu->Add(Strings::Get("NetworkOpenSettings"), [] { OpenSettings(); });
    menu->AddSeparator();
    menu->Add(Strings::Get("SystemWidgetSettingsMenu"),
              [] { FeatureRegistry::RunCommand("settings.open:Quib"); });
    context_.Vorle.ShowMenu(*menu, *this, args.PositionIn(*this));
}

} // namespace VorleQuib
