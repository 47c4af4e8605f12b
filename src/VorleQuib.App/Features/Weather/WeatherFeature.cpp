/*
 * Connects the weather widget to the host and builds its two settings cards. Register leaves
 * behind the service addresses, the widget definition, the settings pane and a task for start-up.
 * The option controls share one path: a handler calls Change, which edits the stored settings and
 * then gives the normalised result to the WeatherStore singleton, so the store follows an edit at
 * once. The cards read the settings when they are built, and later edits go from the controls to
 * the settings, not back.
 */
#include "VorleQuib.App/Features/Weather/WeatherFeature.h"

#include "VorleQuib.App/Features/Weather/WeatherPlacePicker.h"
#include "VorleQuib.App/Features/Weather/WeatherStore.h"
#include "VorleQuib.App/Features/Weather/WeatherWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Quib/QuibSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Weather/WeatherServices.h"

#include <QPointer>

namespace VorleQuib {

namespace {

// Widths the settings offer, in grid cells. The popup's row number is the index into this array,
// and a stored width that is not listed shows as row 0.
constexpr int Widths[] = {5, 6, 7};

// Edits first and reads back afterwards, so the store receives what was really saved, in the same
// normalised form the cards read. Handing over the edited object directly would skip that
// normalising.
void Change(SettingsStore& store, const std::function<void(WeatherWidgetSettings&)>& change)
{
    store.Edit<WeatherWidgetSettings>(WeatherWidgetSettings::Key, change);
    WeatherStore::Instance().Apply(store.Get<WeatherWidgetSettings>(WeatherWidgetSettings::Key).Normalized());
}

// Builds a popup whose labels are looked up under the prefix plus the name of each value, so a new
// enum value needs a string for the prefix used with it. The setter is a plain function pointer,
// which means the lambdas passed in cannot capture anything.
template <NamedEnum Enum>
PopupButton* EnumChoice(SettingsStore& store, const char* prefix, Enum current,
                        void (*set)(WeatherWidgetSettings&, Enum))
{
    QStringList labels;
    const std::vector<Enum> values = EnumValues<Enum>();
    for (const Enum value : values)
        labels << Strings::Get(QString::fromLatin1(prefix) + NameOf(value));
    // The row is the position in the list, not the numeric value of the enum, so gaps in the
    // numbering do not matter.
    const int index = int(std::ranges::find(values, current) - values.begin());
    auto* button = new PopupButton(labels, index);
    // The handler outlives this function, so it copies the value list; the settings store is held
    // by reference and must outlive the button.
    button->OnSelectionChanged([&store, values, set](int chosen) {
        Change(store, [&](WeatherWidgetSettings& settings) { set(settings, values[std::size_t(chosen)]); });
    });
    return button;
}

// Builds the card for the location. The search block and the access row exclude each other: Custom
// shows the search, Auto may show the access row, and with consent given and no refusal neither is
// visible.
Element* PlaceCard(const SettingsContext& context)
{
    SettingsStore& store = context.Store;
    const WeatherWidgetSettings s = store.Get<WeatherWidgetSettings>(WeatherWidgetSettings::Key).Normalized();

    auto* picker = new WeatherPlacePicker(s.CustomPlace, [&store](const WeatherPlace& place) {
        Change(store, [&](WeatherWidgetSettings& settings) { settings.CustomPlace = place; });
    });
    Border* pickerBlock = SettingsUI::Block(picker);
    auto* allow =
        SettingsUI::Button(Strings::Get("WeatherAllowLocation"), SettingsUI::ButtonKind::Secondary, [&store] {
            // After a refusal, consent inside the app is not enough, so the system's location page
            // opens as well. AllowLocation runs in both cases, and its refresh asks for access
            // again.
            if (WeatherStore::Instance().LocationDenied())
                WeatherWidget::Open(QStringLiteral("ms-settings:privacy-location"));
            WeatherStore::Instance().AllowLocation(store);
        });
    Grid* accessRow = SettingsUI::Row(Strings::Get("WeatherLocationAccess"),
                                      Strings::Get("WeatherLocationAccessInfo"), allow);

    // The mode switch keeps the lambda below, so the two rows are held through pointers that turn
    // null when a row is destroyed first.
    QPointer<Border> block(pickerBlock);
    QPointer<Grid> access(accessRow);
    const auto applyVisibility = [&store, block, access](WeatherLocationMode mode) {
        const bool custom = mode == WeatherLocationMode::Custom;
        if (block)
            block->SetCollapsed(!custom);
        // In Auto mode, consent given and not denied hides the row, while consent given but denied
        // keeps it visible, so the user still has a way to the system's page.
        if (access)
            access->SetCollapsed(custom || (store.GetValue(WeatherStore::ConsentKey, false) &&
                                            !WeatherStore::Instance().LocationDenied()));
    };
    auto* mode = new Segmented({Strings::Get("WeatherAuto"), Strings::Get("WeatherCustom")},
                               s.LocationMode == WeatherLocationMode::Custom ? 1 : 0);
    mode->OnSelectionChanged([&store, applyVisibility](int index) {
        const WeatherLocationMode chosen = index != 0 ? WeatherLocationMode::Custom : WeatherLocationMode::Auto;
        // The edit goes first because it can start a refresh in the store; the visibility is then
        // worked out from the state after it.
        Change(store, [&](WeatherWidgetSettings& settings) { settings.LocationMode = chosen; });
        applyVisibility(chosen);
    });
    // Gives the card its opening state by the same rule the handler uses.
    applyVisibility(s.LocationMode);
    return SettingsUI::Card(
        Strings::Get("WeatherTitle"), Strings::Get("WeatherSource"),
        {SettingsUI::Row(Strings::Get("WeatherLocation"), Strings::Get("WeatherLocationInfo"), mode),
         pickerBlock, accessRow});
}

Element* LookCard(const SettingsContext& context)
{
    SettingsStore& store = context.Store;
    const WeatherWidgetSettings s = store.Get<WeatherWidgetSettings>(WeatherWidgetSettings::Key).Normalized();

    auto* unit = EnumChoice<WeatherTemperatureUnit>(
        store, "WeatherUnit", s.Unit,
        [](WeatherWidgetSettings& settings, WeatherTemperatureUnit value) { settings.Unit = value; });
    auto* appearance = EnumChoice<WeatherAppearance>(
        store, "WeatherAppearance", s.Appearance,
        [](WeatherWidgetSettings& settings, WeatherAppearance value) { settings.Appearance = value; });

    QStringList refreshLabels;
    // Stays 0, the first choice, when the stored minutes match none of the choices.
    int refreshIndex = 0;
    for (int i = 0; i < int(std::size(WeatherWidgetSettings::RefreshChoices)); ++i) {
        const int minutes = WeatherWidgetSettings::RefreshChoices[i];
        refreshLabels << (minutes == 60 ? Strings::Get("WeatherOneHour")
                                        : Strings::Format("WeatherMinutes", minutes));
        if (minutes == s.RefreshMinutes)
            refreshIndex = i;
    }
    auto* refresh = new PopupButton(refreshLabels, refreshIndex);
    refresh->OnSelectionChanged([&store](int index) {
        Change(store, [&](WeatherWidgetSettings& settings) {
            settings.RefreshMinutes = WeatherWidgetSettings::RefreshChoices[index];
        });
    });

    auto* hourly = new MacSwitch(s.ShowHourly);
    hourly->OnToggled([&store](bool on) {
        Change(store, [&](WeatherWidgetSettings& settings) { settings.ShowHourly = on; });
    });

    QStringList widthLabels;
    int widthIndex = 0;
    for (int i = 0; i < int(std::size(Widths)); ++i) {
        widthLabels << Strings::Format("WeatherCells", Widths[i]);
        if (Widths[i] == s.WidthCells())
            widthIndex = i;
    }
    auto* width = new PopupButton(widthLabels, widthIndex);
    width->OnSelectionChanged([&store](int index) {
        // Only the first number follows the choice and the second stays 3, so row 1 stores a size
        // of 6 by 3.
        Change(store, [&](WeatherWidgetSettings& settings) { settings.Size = {{Widths[index]}, {3}}; });
    });

    return SettingsUI::Card(
        std::nullopt, std::nullopt,
        {SettingsUI::Row(Strings::Get("WeatherUnit"), Strings::Get("WeatherUnitInfo"), unit),
         SettingsUI::Row(Strings::Get("WeatherAppearance"), Strings::Get("WeatherAppearanceInfo"), appearance),
         SettingsUI::Row(Strings::Get("WeatherRefresh"), Strings::Get("WeatherRefreshInfo"), refresh),
         SettingsUI::Row(Strings::Get("WeatherHourly"), Strings::Get("WeatherHourlyInfo"), hourly),
         SettingsUI::Row(Strings::Get("WeatherWidth"), Strings::Get("WeatherWidthInfo"), width)});
}

} // namespace

void WeatherFeature::Register(FeatureHost& host)
{
    // The store looks up its base addresses by these service names when it builds a request, so
    // the defaults must be in place before the first fetch.
    ServiceAddresses().AddDefault(OpenMeteo::ForecastService,
                                  QUrl(QStringLiteral("https://api.open-meteo.com")));
    ServiceAddresses().AddDefault(OpenMeteo::AirQualityService,
                                  QUrl(QStringLiteral("https://air-quality-api.open-meteo.com")));
    ServiceAddresses().AddDefault(OpenMeteo::GeocodingService,
                                  QUrl(QStringLiteral("https://geocoding-api.open-meteo.com")));
    ServiceAddresses().AddDefault(ReverseGeocoder::Service,
                                  QUrl(QStringLiteral("https://api.bigdatacloud.net")));
    ServiceAddresses().AddDefault(QStringLiteral("weatherPage"),
                                  QUrl(QStringLiteral("https://www.msn.com/weather")));

    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new WeatherWidget(context); };
    // Computed from the current settings at each call, so a width of 6 cells gives six times the
    // cell size.
    widget.Width = [](const WidgetSizing& sizing) {
        return sizing.Settings.Get<WeatherWidgetSettings>(WeatherWidgetSettings::Key).WidthCells() *
               GridPoint::CellSize;
    };
    widget.SettingsKeys = {WeatherWidgetSettings::Key};
    // Replaces an entry that already exists, so registering again leaves a single definition. The
    // local definition is moved from here and must not be used afterwards.
    host.Widgets.insert_or_assign(QuibWidgetId::Weather, std::move(widget));
    host.WidgetPanes.insert_or_assign(QuibWidgetId::Weather, &WeatherFeature::BuildSettings);
    // Runs later than Register and reads the enabled widgets only then. Without the check, weather
    // would be requested even for a user who has not enabled the widget. The settings are captured
    // by reference and must outlive the task.
    host.Started.push_back([&settings = host.Settings] {
        const QuibSettings quib = settings.Get<QuibSettings>(QStringLiteral("quibSettings"));
        if (std::ranges::find(quib.EnabledWidgets, QuibWidgetId::Weather) != quib.EnabledWidgets.end())
            WeatherStore::Instance().Prefetch(settings);
    });
}

void WeatherFeature::BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    add(PlaceCard(context));
    add(LookCard(context));
}

} // namespace VorleQuib
