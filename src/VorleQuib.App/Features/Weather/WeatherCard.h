#pragma once

#include "VorleQuib.Core/Weather/WeatherModel.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <memory>

namespace VorleQuib {

/// The weather tile's drawing: the place, the temperature, the condition, today's high and low and the next
/// hours; a spinner or a message while there is no forecast for the place.
class WeatherCard : public Grid {
public:
    WeatherCard(double width, double height, const WeatherWidgetSettings& settings);

    /// Builds anew only when something it shows changed.
    void Show(std::shared_ptr<const WeatherSnapshot> snapshot, WeatherStatus status, bool locationDenied);

    /// The emoji of a symbol name.
    static QString Emoji(const QString& symbol);

private:
    void BuildForecast(const WeatherSnapshot& snapshot);
    void BuildPlaceholder(WeatherStatus status, bool denied);
    TextBlock& Text(Panel& parent, const QString& text, double size, QFont::Weight weight, double opacity);
    TextBlock& Symbol(Panel& parent, WeatherCondition condition, bool isDay, double size, double height);

    double width_;
    double height_;
    WeatherWidgetSettings settings_;
    QColor textColour_;
    bool fahrenheit_;
    Border* background_;
    Grid* content_;

    struct Key {
        std::shared_ptr<const WeatherSnapshot> Snapshot;
        WeatherStatus Status;
        bool Denied;
        int Hour;
    };
    std::optional<Key> shown_;
};

} // namespace VorleQuib
