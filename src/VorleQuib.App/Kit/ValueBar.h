#pragma once

#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <optional>

namespace VorleQuib {

/// A horizontal level bar: a faint track and a fill from the left for a fraction from 0 to 1.
class ValueBar : public ElementOf<ValueBar, GridPanel> {
public:
    ValueBar(double width, QColor color, double height);

    /// Nothing, or a fraction outside 0..1, is clamped: an empty bar below, a full one above.
    void Set(std::optional<double> fraction);
    double FillWidth() const;

private:
    Border* fill_;
    double width_;
};

} // namespace VorleQuib
