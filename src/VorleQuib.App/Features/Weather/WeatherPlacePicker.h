#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Weather/WeatherModel.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <functional>
#include <stop_token>

namespace VorleQuib {

class TextBlock;
class TextBox;

/// A search field with a live list of the places that match what is typed; a tap on one picks it.
class WeatherPlacePicker : public StackPanel {
public:
    WeatherPlacePicker(const std::optional<WeatherPlace>& current,
                       std::function<void(const WeatherPlace&)> chosen);
    ~WeatherPlacePicker() override;

    /// Searches 300 ms after the last change, in place of any search still running.
    void Search(const QString& text);

private:
    Element* Result(const WeatherPlace& place);
    void Cancel();

    std::function<void(const WeatherPlace&)> chosen_;
    TextBlock* currentPlace_;
    TextBox* box_;
    TextBlock* status_;
    StackPanel* results_;
    Timer delay_;
    std::stop_source running_;
};

} // namespace VorleQuib
