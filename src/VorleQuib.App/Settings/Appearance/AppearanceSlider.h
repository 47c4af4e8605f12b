#pragma once

#include "VorleQuib.App/Settings/Kit/MacSlider.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <functional>

namespace VorleQuib {

/// A titled slider for a size offset: a badge beside the title shows the offset in points, or the word for
/// the standard value, and a tap on the badge goes back to that value. Labels under both ends say which way is
/// which. UI thread only.
class AppearanceSlider : public StackPanel {
public:
    struct Range {
        double Minimum = 0;
        double Maximum = 0;
        double Step = 1;
    };
    struct Labels {
        QString Title;
        QString Minimum;
        QString Maximum;
    };

    /// `changed` receives every value the user picks, on the slider or through the badge.
    AppearanceSlider(const Labels& labels, Range range, double value, double standard,
                     std::function<void(double)> changed);

    /// The slider inside. Writing its value raises nothing: the writer calls UpdateBadge.
    MacSlider& Slider() const { return *slider_; }
    double Standard() const { return standard_; }

    /// Shows the slider's current value on the badge.
    void UpdateBadge();

    struct Badge {
        QString Text;
        /// The standard value is shown dimmed.
        bool IsStandard = false;
    };
    /// What the badge says for `value`: the standard word within half a point of `standard`, else the
    /// rounded offset in points, with a plus sign above zero.
    static Badge BadgeFor(double value, double standard);

    const TextBlock& BadgeText() const { return *badgeText_; }

private:
    void ResetToStandard();

    MacSlider* slider_;
    TextBlock* badgeText_;
    double standard_;
    std::function<void(double)> changed_;
};

} // namespace VorleQuib
