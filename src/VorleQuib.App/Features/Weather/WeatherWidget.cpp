#include "VorleQuib.App/Features/Weather/WeatherWidget.h"

#include "VorleQuib.App/Features/Weather/WeatherCard.h"
#include "VorleQuib.App/Features/Weather/WeatherStore.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"

namespace VorleQuib {

namespace {

double TileWidth(const WidgetContext& context)
{
    double width = context.Width;
    if (context.Position == ArrayPosition::Middle || context.Position == ArrayPosition::Last)
        width -= context.Padding;
    if (context.Position == ArrayPosition::First || context.Position == ArrayPosition::Middle)
        width -= context.Padding;
    return width;
}

} // namespace

WeatherWidget::WeatherWidget(const WidgetContext& context)
    : store_(WeatherStore::Instance()), settings_(context.Settings), vorle_(context.Vorle),
      widgetSettings_(context.Settings.Get<WeatherWidgetSettings>(WeatherWidgetSettings::Key).Normalized())
{
    Background(Visuals::Clear);
    AccessibleName(Strings::Get("WeatherWidgetName"));
    Role(AccessibleRole::Button);
    card_ = &Add<WeatherCard>(TileWidth(context), context.Height, widgetSettings_);
    Update();
    OnTap([this](TapArgs& args) {
        args.Handled = true;
        if (store_.Status() != WeatherStatus::NeedsLocationPermission)
            return OpenWeatherApp();
        if (store_.LocationDenied())
            Open(QStringLiteral("ms-settings:privacy-location"));
        store_.AllowLocation(settings_);
    });
    OnRightTap([this](TapArgs& args) {
        args.Handled = true;
        auto* menu = new MenuFlyout(this);
        menu->Add(Strings::Get("WeatherRefreshMenu"), [this] { store_.Refresh(); });
        menu->Add(Strings::Get("WeatherOpen"), [] { OpenWeatherApp(); });
        menu->AddSeparator();
        menu->Add(Strings::Get("WeatherSettingsMenu"),
                  [] { FeatureRegistry::RunCommand(QStringLiteral("settings.open:Quib")); });
        menu->Closed.Add(*menu, [menu] { menu->deleteLater(); });
        vorle_.ShowMenu(*menu, *this, args.PositionIn(*this));
    });
    // Taken out of the tree (re-parented, or dropped while shown) the tile lets the store rest; put back, it
    // takes it up again if the panel still shows it.
    OnLoaded([this] { Follow(); });
    OnUnloaded([this] { Follow(); });
}

WeatherWidget::~WeatherWidget()
{
    visible_ = false;
    Follow();
}

void WeatherWidget::OnVisibleChanged(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Follow();
}

void WeatherWidget::Follow()
{
    const bool active = visible_ && IsLoaded();
    if (active == active_)
        return;
    active_ = active;
    if (active) {
        QObject::connect(&store_, &WeatherStore::Changed, this, [this] { Update(); });
        store_.Activate(settings_);
        Update();
    } else {
        store_.disconnect(this);
        store_.Deactivate();
    }
}

void WeatherWidget::Update()
{
    card_->Show(store_.VisibleSnapshot(widgetSettings_), store_.Status(), store_.LocationDenied());
}

void WeatherWidget::OpenWeatherApp()
{
    if (Open(QStringLiteral("bingweather:")))
        return;
    Open(ServiceAddresses().Get(QStringLiteral("weatherPage")).toString());
}

bool WeatherWidget::Open(const QString& target)
{
    if (const std::optional<QString> failure = ShellOpen::Open({target, {}, {}})) {
        Log::Info("weather: cannot open {0}: {1}", target, *failure);
        return false;
    }
    return true;
}

} // namespace VorleQuib
