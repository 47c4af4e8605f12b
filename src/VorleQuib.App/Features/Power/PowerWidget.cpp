/*
 * Draws battery levels and the power mode from what PowerService holds, and sends the user's mode
 * choice back to it. The constructor builds the fixed elements for one style, and each builder
 * adds a closure to refreshers_ that later fills in the changing parts. While the widget is
 * visible, the service's Updated signal leads to Refresh, which runs those closures. The settings
 * are copied at construction, so an existing widget keeps its style and its mode row. Taps open
 * system pages or call SetMode.
 */
#include "VorleQuib.App/Features/Power/PowerWidget.h"

#include "VorleQuib.App/Features/Power/PowerService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/ArcRing.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Pulse/PulseSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

namespace {

const QString SettingsKey = QStringLiteral("powerWidgetSettings");
const QString BatteryPage = QStringLiteral("ms-settings:batterysaver");

} // namespace

const QColor PowerWidget::Accent = WidgetParts::Rgb(PulseMetrics::Color(PulseMetric::Battery));
const QColor PowerWidget::Low = WidgetParts::Orange;

PowerWidget::PowerWidget(const WidgetContext& context, PowerService& service)
    : context_(context), settings_(context.Settings.Get<PowerWidgetSettings>(SettingsKey)), service_(service)
{
    const Size2 size = context.OwnSize();
    // The width left between the inner grid's side margins of 12 each: a widget 200 wide leaves
    // 176.
    const double c = size.Width - 24;
    Size(size.Width, size.Height).Background(Visuals::Clear).AccessibleName(Strings::Get("QuibWidgetPower"));
    auto* inner = new Grid();
    inner->Rows({Star, Auto}).Margin({12, 11, 12, 10});
    inner->Insert(*(settings_.Style == PowerWidgetStyle::Rings ? Rings() : List(c)));
    if (settings_.ShowsPowerMode) {
        Element* modes = ModeSwitch(c);
        modes->SetGridCell(1, 0);
        inner->Insert(*modes);
    }
    Insert(WidgetParts::Surface(size.Width, size.Height, inner, 20));
    OnTap([](TapArgs& args) {
        args.Handled = true;
        OpenPage(BatteryPage);
    });
    OnRightTap([this](TapArgs& args) { ShowMenu(args); });
    // Fills the elements from whatever the service holds already; the service is not activated
    // until the widget becomes visible.
    Refresh();
}

PowerWidget::~PowerWidget()
{
    // A widget destroyed while shown must give back its activation, or the service would keep its
    // timer running with nobody watching.
    if (visible_)
        OnVisibleChanged(false);
}

void PowerWidget::OnVisibleChanged(bool visible)
{
    // The service counts activations, so a repeated call must not pass: two activations followed
    // by one deactivation would leave it running.
    if (visible == visible_)
        return;
    visible_ = visible;
    if (visible) {
        // Connected before Activate, as the first activation emits Updated from inside that call.
        updated_ = QObject::connect(&service_, &PowerService::Updated, this, [this] { Refresh(); });
        service_.Activate();
        // Needed when another widget has already activated the service: Activate then returns at
        // once without a signal, and this shows the current values.
        Refresh();
    } else {
        QObject::disconnect(updated_);
        service_.Deactivate();
    }
}

void PowerWidget::Refresh()
{
    for (const auto& refresh : refreshers_)
        refresh();
}

Element* PowerWidget::EmptyText()
{
    auto text = WidgetParts::Text(Strings::Get("PowerNoDevices"), 10, Visuals::White(0.35));
    text->Wrap().MaxLines(2);
    return text.Get();
}

// The battery column is built once and only its texts and colours change, while the device rows
// are thrown away and rebuilt on each refresh.
Element* PowerWidget::List(double width)
{
    auto* grid = new Grid();
    grid->Columns({Auto, Star}).VAlign(VerticalAlignment::Top);
    auto& battery = grid->Add<StackPanel>().Width(96).Margin({0, 0, 14, 0});
    auto& top = battery.Add<StackPanel>(Orientation::Horizontal).Spacing(6);
    auto& glyph = top.Insert(WidgetParts::Icon(Glyphs::Battery10, 20));
    glyph.Foreground(Accent);
    auto& percent = top.Insert(WidgetParts::Text({}, 20, Visuals::White(0.95), true));
    percent.TabularDigits();
    auto& state = battery.Insert(WidgetParts::Text({}, 10, Visuals::White(0.55)));
    auto& time = battery.Insert(WidgetParts::Text({}, 9.5, Visuals::White(0.35)));
    auto& devices = grid->Add<StackPanel>().Spacing(5).Column(1);
    // The closure holds references to elements inside the grid, so these must stay in place for as
    // long as refreshers_ can run.
    refreshers_.push_back([this, &battery, &glyph, &percent, &state, &time, &devices, width] {
        const std::optional<SystemBattery>& b = service_.Battery();
        battery.SetCollapsed(!b);
        if (b) {
            glyph.SetGlyph(BatteryLevelGlyph(b->Level, b->Charging));
            // Orange needs both a level under 20% and no supply: 0.19 on battery is orange, while
            // 0.2, or 0.19 when plugged in, keeps the accent.
            glyph.SetForeground(Brush(b->Level < 0.2 && !b->PluggedIn ? Low : Accent));
            percent.SetText(PowerFormat::Percent(b->Level));
            state.SetText(StateText(*b));
            time.SetText(TimeText(*b));
        }
        devices.Clear();
        const std::vector<PowerDevice>& list = service_.Devices();
        if (list.empty()) {
            devices.Insert(*EmptyText());
            return;
        }
        // The battery column takes 110, its width of 96 plus a margin of 14, so an inner width of
        // 176 leaves rows of 66. Without a battery the rows get the full width.
        for (std::size_t i = 0; i < list.size() && i < 3; ++i)
            devices.Insert(*DeviceRow(list[i], b ? width - 110 : width));
    });
    return grid;
}

Element* PowerWidget::DeviceRow(const PowerDevice& device, double width)
{
    auto* row = new Grid();
    row->Size(width, 17).ToolTip(device.Name + " \u2014 " + PowerFormat::Percent(device.Level));
    auto& left = row->Add<StackPanel>(Orientation::Horizontal).Spacing(7);
    left.Insert(WidgetParts::Icon(DeviceGlyph(device.Kind), 12, Visuals::White(0.9)));
    // The 56 held back keeps a long name clear of the glyph and of the percentage at the right
    // edge; a row of 176 allows a name of 120.
    left.Insert(WidgetParts::Text(device.Name, 10.5, Visuals::White(0.95))).MaxWidth(width - 56);
    auto& level = row->Insert(WidgetParts::Text(PowerFormat::Percent(device.Level), 10.5, {}, true));
    level.Foreground(device.Level < 0.2 ? Low : Accent).HAlign(HorizontalAlignment::Right);
    return row;
}

// Rebuilds all the rings on each refresh, since their number varies. The computer comes first when
// it has a battery, then the devices in the service's order. Only the first four are drawn, so a
// battery leaves room for three devices.
Element* PowerWidget::Rings()
{
    auto* grid = new Grid();
    grid->VAlign(VerticalAlignment::Top).Margin({0, 1, 0, 0});
    refreshers_.push_back([this, grid] {
        grid->Clear();
        // Drops the columns of the previous refresh, so that the empty text is not squeezed into
        // the first of them.
        grid->SetColumns({});
        struct Item {
            char32_t Glyph;
            QString Name;
            double Level;
            bool Charging;
        };
        std::vector<Item> items;
        if (const auto& b = service_.Battery())
            items.push_back({Glyphs::DeviceLaptopNoPic, Strings::Get("PowerThisPc"), b->Level, b->Charging});
        for (const PowerDevice& device : service_.Devices())
            items.push_back({DeviceGlyph(device.Kind), device.Name, device.Level, false});
        if (items.empty()) {
            grid->Insert(*EmptyText());
            return;
        }
        std::vector<GridLength> columns;
        for (std::size_t i = 0; i < items.size() && i < 4; ++i) {
            const Item& item = items[i];
            // Devices are listed with Charging false, so for them the level alone decides the
            // colour.
            const QColor colour = item.Level < 0.2 && !item.Charging ? Low : Accent;
            auto centre =
                WidgetParts::Icon(item.Charging ? Glyphs::LightningBolt : item.Glyph, 13, Visuals::White(0.95));
            centre->HAlign(HorizontalAlignment::Center);
            auto& cell = grid->Add<StackPanel>().Spacing(3).Background(Visuals::Clear).Column(int(i));
            cell.ToolTip(item.Name + " \u2014 " + PowerFormat::Percent(item.Level));
            auto& ring = cell.Add<ArcRing>(38, 4, colour, centre.Get()).HAlign(HorizontalAlignment::Center);
            ring.Set(item.Level);
            cell.Insert(WidgetParts::Text(PowerFormat::Percent(item.Level), 10, Visuals::White(0.95), true))
                .HAlign(HorizontalAlignment::Center);
            // One star column for each ring drawn, so three rings share the width in thirds.
            columns.push_back(Star);
        }
        grid->SetColumns(columns);
    });
    return grid;
}

Element* PowerWidget::ModeSwitch(double width)
{
    auto* track = new Grid();
    track->Size(width, 22).Background(Visuals::White(0.07)).CornerRadius(9).VAlign(VerticalAlignment::Bottom);
    track->SetColumnSpacing(2);
    std::vector<GridLength> columns;
    std::vector<std::pair<Border*, TextBlock*>> segments;
    for (std::size_t i = 0; i < PowerModes::All.size(); ++i) {
        const PowerMode mode = PowerModes::All[i];
        columns.push_back(Star);
        auto label = WidgetParts::Text(Strings::Get(QString::fromLatin1("PowerMode") + NameOf(mode)),
                                       settings_.Style == PowerWidgetStyle::Rings ? 9 : 9.5,
                                       Visuals::White(0.55), false, QFont::DemiBold);
        label->HAlign(HorizontalAlignment::Center);
        auto& segment = track->Add<Border>().CornerRadius(7).Background(Visuals::Clear).Column(int(i));
        // Only the outer segments have a side margin; the gaps between segments come from the
        // column spacing.
        segment.Margin({i == 0 ? 2.0 : 0.0, 2, i + 1 == PowerModes::All.size() ? 2.0 : 0.0, 2});
        segment.AccessibleName(Strings::Get(QString::fromLatin1("PowerMode") + NameOf(mode)));
        segment.SetChild(label.Get());
        // Marked as handled so that the widget's own tap handler does not open the battery page as
        // well. The highlight is left alone here: it moves when the service reports the mode the
        // system applied.
        segment.OnTap([this, mode](TapArgs& args) {
            args.Handled = true;
            service_.SetMode(mode);
        });
        segments.emplace_back(&segment, label.Get());
    }
    track->SetColumns(columns);
    refreshers_.push_back([this, track, segments] {
        const std::optional<PowerMode> mode = service_.Mode();
        // Without a known mode the whole switch is hidden. An empty optional equals no mode, so no
        // segment is marked current either.
        track->SetCollapsed(!mode);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const bool current = mode == PowerModes::All[i];
            segments[i].first->SetBackground(current ? Visuals::White(0.16) : Visuals::Clear);
            segments[i].second->SetForeground(Visuals::White(current ? 0.95 : 0.55));
        }
    });
    return track;
}

void PowerWidget::ShowMenu(TapArgs& args)
{
    args.Handled = true;
    auto* menu = new MenuFlyout(this);
    // The menu frees itself once closed, with deleteLater because its own Closed event is still
    // running at that point.
    menu->Closed.Add(*menu, [menu] { menu->deleteLater(); });
    menu->Add(Strings::Get("PowerOpenSettings"), [] { OpenPage(BatteryPage); });
    menu->Add(Strings::Get("PowerBluetoothSettings"), [] { OpenPage("ms-settings:bluetooth"); });
    menu->AddSeparator();
    menu->Add(Strings::Get("SystemWidgetSettingsMenu"),
              [] { FeatureRegistry::RunCommand("settings.open:Quib"); });
    context_.Vorle.ShowMenu(*menu, *this, args.PositionIn(*this));
}

// A failure to open the page is only logged; the user sees no message.
void PowerWidget::OpenPage(const QString& uri)
{
    if (const std::optional<QString> failure = ShellOpen::Open({uri, {}, {}}))
        Log::Info("power: cannot open {0}: {1}", uri, *failure);
}

QString PowerWidget::StateText(const SystemBattery& battery)
{
    // Charging is tested first, so a battery at 97% that still charges reads as charging. Plugged
    // in but not charging, 0.95 and above reads as full and 0.9 as plugged in.
    if (battery.Charging)
        return Strings::Get("PowerCharging");
    if (battery.PluggedIn)
        return Strings::Get(battery.Level >= 0.95 ? "PowerFull" : "PowerPluggedIn");
    return Strings::Get("PowerOnBattery");
}

QString PowerWidget::TimeText(const SystemBattery& battery)
{
    // BatteryOf leaves Minutes empty when it has no usable estimate, and also when plugged in
    // without charging, so the second wording below is reached only on battery.
    if (!battery.Minutes)
        return {};
    return Strings::Format(battery.Charging ? "PowerUntilFull" : "PowerRemaining",
                           PowerFormat::Duration(*battery.Minutes));
}

char32_t PowerWidget::DeviceGlyph(PowerDeviceKind kind)
{
    switch (kind) {
    case PowerDeviceKind::Laptop: return Glyphs::DeviceLaptopNoPic;
    case PowerDeviceKind::Headphones: return Glyphs::Headphone;
    case PowerDeviceKind::Mouse: return Glyphs::Mouse;
    case PowerDeviceKind::Keyboard: return Glyphs::KeyboardClassic;
    case PowerDeviceKind::Controller: return Glyphs::Game;
    case PowerDeviceKind::Pen: return Glyphs::PenWorkspace;
    case PowerDeviceKind::Phone: return Glyphs::CellPhone;
    default: return Glyphs::Bluetooth;
    }
}

} // namespace VorleQuib
