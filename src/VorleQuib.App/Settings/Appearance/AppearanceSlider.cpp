/*
 * Lays out the title, badge, slider and end labels, and keeps the badge in step with the value. A
 * pick on the slider and a tap on the badge take separate paths, but both refresh the badge before
 * they report through `changed_`.
 */
#include "VorleQuib.App/Settings/Appearance/AppearanceSlider.h"

#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"

#include <QLocale>

#include <cmath>

namespace VorleQuib {

AppearanceSlider::AppearanceSlider(const Labels& labels, Range range, double value, double standard,
                                   std::function<void(double)> changed)
    : standard_(standard), changed_(std::move(changed))
{
    Spacing(4);

    auto& header = Add<Grid>().Columns({Star, Auto});
    header.Insert(*SettingsUI::Text(labels.Title, 12, QFont::Medium));
    auto& badge = header.Add<Border>()
                      .Column(1)
                      .MinWidth(64)
                      .MinHeight(20)
                      .Padding({8, 1, 8, 2})
                      .CornerRadius(6)
                      .Background(SettingsTheme::White(0.08))
                      .Role(AccessibleRole::Button)
                      .AccessibleName(labels.Title + " " + Strings::Get("Standard"))
                      .OnTap([this] { ResetToStandard(); });
    badgeText_ = SettingsUI::Text({}, 11, QFont::Medium);
    badge.SetChild(badgeText_);
    badgeText_->TextAlign(TextAlignment::Center).HAlign(HorizontalAlignment::Center);

    slider_ =
        &Add<MacSlider>(range.Minimum, range.Maximum, range.Step, value, false).AccessibleName(labels.Title);
    // `changed_` is called without a test, so the constructor must be given a function that is not
    // empty.
    slider_->ValueChanged.Add([this](double picked) {
        UpdateBadge();
        changed_(picked);
    });

    // Both labels share the grid's single cell; aligning the second to the right keeps them apart.
    auto& footer = Add<Grid>();
    footer.Insert(*SettingsUI::Text(labels.Minimum, 10, QFont::Normal, SettingsTheme::White(0.55)));
    footer.Insert(*SettingsUI::Text(labels.Maximum, 10, QFont::Normal, SettingsTheme::White(0.55)))
        .SetHorizontalAlignment(HorizontalAlignment::Right);

    // The badge text starts empty, and filling it reads `slider_`, so this comes after both exist.
    UpdateBadge();
}

AppearanceSlider::Badge AppearanceSlider::BadgeFor(double value, double standard)
{
    // With a standard of 0, a value of 0.4 gives the word and 12 gives "+12". The number is
    // `value` itself, not its distance from `standard`.
    if (std::abs(value - standard) < 0.5)
        return {Strings::Get("Standard"), true};
    const int points = RoundEvenToInt(value);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString number = (points > 0 ? QStringLiteral("+") : QString()) + locale.toString(points);
    return {Strings::Format("PointsFormat", number), false};
}

void AppearanceSlider::UpdateBadge()
{
    const Badge badge = BadgeFor(slider_->Value(), standard_);
    badgeText_->Text(badge.Text).Foreground(SettingsTheme::White(badge.IsStandard ? 0.55 : 0.9));
}

void AppearanceSlider::ResetToStandard()
{
    // The comparison is exact, unlike the badge's: at 0.3 the badge already shows the word, yet a
    // tap still moves the slider to 0 and reports it.
    if (slider_->Value() == standard_)
        return;
    // SetValue does not raise ValueChanged, so the badge and the callback are handled here.
    slider_->SetValue(std::clamp(standard_, slider_->Minimum(), slider_->Maximum()));
    UpdateBadge();
    changed_(standard_);
}

} // namespace VorleQuib
