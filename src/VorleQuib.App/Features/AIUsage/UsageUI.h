#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Ui/Core/Brush.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QColor>
#include <QFont>

#include <optional>

/// What the meters' widget and panel share: their text elements, the number, money and time formats and the two
/// colour scales by the share left.
namespace VorleQuib::UsageUI {

/// For numbers.
extern const QString DisplayFont;

/// One line, cut with an ellipsis, vertically centred.
TextBlock* Text(const QString& text, double size, QFont::Weight weight, Brush brush, bool display = false);

/// The widget's ring and detail line: orange up to 25 left, yellow up to 50, green above.
QColor FaceTier(double remaining);
/// The panel's rows and bars.
QColor RowTier(double remaining);

/// Whole, halves away from zero, without a percent sign.
QString Percent(double x);
/// "999", "1.2K", "150K", "1.5M", "2B"; "—" for nothing.
QString Tokens(std::optional<int> count);
QString Compact(double x, const QString& suffix);
/// "$0.00" to four decimals, always with a point.
QString Cost(double x);
/// "Resets 14:30", "Resets Tue 09:00", or "Resets soon" once it is due.
QString Reset(Instant at, Instant now);

} // namespace VorleQuib::UsageUI
