#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Weather/WeatherModel.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class WeatherCard;
class WeatherStore;

/// The weather tile of the widget panel: the card over the store's forecast, which it keeps fresh while shown.
/// A click opens the weather app, or asks for the position when that is what is missing.
class WeatherWidget : public Grid, public IVorleVisibility {
public:
    explicit WeatherWidget(const WidgetContext& context);
    ~WeatherWidget() override;

    void OnVisibleChanged(bool visible) override;

    static void OpenWeatherApp();
    /// Starts the target through the shell; false, logged, when it cannot.
    static bool Open(const QString& target);

private:
    void Update();
    /// Holds the store active while the panel shows the tile and the tile is in a live tree.
    void Follow();

    WeatherStore& store_;
    SettingsStore& settings_;
    IVorleHost& vorle_;
    WeatherWidgetSettings widgetSettings_;
    WeatherCard* card_;
    bool visible_ = false;
    bool active_ = false;
};

} // namespace VorleQuib
