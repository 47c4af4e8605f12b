/*
 * Keeps a slider and a text box in step, with the slider holding the value and the box only
 * showing it rounded. Dragging runs from the slider to the box and the callback; typing runs
 * through Commit and Parse to the slider, and from there back to the box and the callback.
 */
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"

#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Numbers.h"

#include <QLocale>

namespace VorleQuib {

SliderWithValue::SliderWithValue(double minimum, double maximum, double step, double value,
                                 std::function<void(double)> changed, double width)
    : changed_(std::move(changed))
{
    SetOrientation(Orientation::Horizontal);
    SetSpacing(10);
    slider_ = &Add<MacSlider>(minimum, maximum, step, value, step > 0).Width(width);
    box_ = &Add<TextBox>()
                .Family(SettingsTheme::TextFont)
                .Size(12)
                .TextAlign(TextAlignment::Center)
                .Background(SettingsTheme::Control)
                .CornerRadius(6)
                .Padding({4, 3, 4, 2})
                .Width(46)
                .Height(26)
                .MinHeight(26)
                .VAlign(VerticalAlignment::Center);
    // Reads the slider and not the argument, so the box shows the value the slider really took.
    box_->SetText(Format(slider_->Value()));

    slider_->ValueChanged.Add([this](double dragged) {
        box_->SetText(Format(dragged));
        changed_(dragged);
    });
    box_->KeyDown.Add([this](KeyArgs& args) {
        if (args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter)
            Commit();
    });
    // Commits whether or not the text was edited, so the callback can run again after Enter
    // without new typing and must bear repeats.
    box_->LostFocus.Add([this] { Commit(); });
}

void SliderWithValue::SetValue(double value)
{
    slider_->SetValue(value);
    box_->SetText(Format(slider_->Value()));
}

void SliderWithValue::Commit()
{
    if (const std::optional<double> typed = Parse(box_->Text())) {
        slider_->SetValue(*typed);
        // Setting the slider from code does not reach the ValueChanged handler, so the callback is
        // called here. It gets the slider's value: 150 typed on a range of 0 to 100 arrives as
        // 100.
        changed_(slider_->Value());
    }
    box_->SetText(Format(slider_->Value()));
}

QString SliderWithValue::Format(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Halves go to the even neighbour: 2.5 gives "2" and 3.5 gives "4". Saturate is there because
    // a plain cast of a double beyond the integer's range is undefined.
    return locale.toString(qlonglong(Saturate<long long>(RoundEven(value))));
}

std::optional<double> SliderWithValue::Parse(const QString& text)
{
    QLocale locale;
    // With this option "1,234" is refused in a locale that groups by commas, while "1234" is read.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace VorleQuib
