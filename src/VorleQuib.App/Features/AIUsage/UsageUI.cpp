/*
 * Builds the text elements of the usage views and turns shares, token counts, money and reset
 * times into strings and colours. The two colour scales split at the same bounds, 25 and 50, and
 * differ only in shade. Tokens picks a unit and leaves rounding and the locale's decimal sign to
 * Compact, while Cost formats without a locale.
 */
#include "VorleQuib.App/Features/AIUsage/UsageUI.h"

#include "VorleQuib.App/Kit/ProviderMarks.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/AIUsage/AIUsageModel.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QLocale>

#include <cmath>

namespace VorleQuib::UsageUI {

const QString DisplayFont = Fonts::DisplayFamily;

TextBlock* Text(const QString& text, double size, QFont::Weight weight, Brush brush, bool display)
{
    auto* block = new TextBlock(text);
    block->Size(size)
        .Weight(weight)
        .Foreground(std::move(brush))
        .Trimmed()
        .Family(display ? DisplayFont : Visuals::TextFont);
    block->SetVerticalAlignment(VerticalAlignment::Center);
    return block;
}

QColor FaceTier(double x)
{
    // The bounds are inclusive: exactly 25 is orange, 25.1 is yellow.
    if (x <= 25)
        return SettingsTheme::Orange;
    if (x <= 50)
        return SettingsTheme::Yellow;
    return SettingsTheme::Green;
}

QColor RowTier(double x)
{
    if (x <= 25)
        return ProviderMarks::Color({1.0, 0.32, 0.15}, 1);
    if (x <= 50)
        return ProviderMarks::Color({0.82, 0.94, 0.15}, 1);
    return ProviderMarks::Color({0.18, 0.85, 0.45}, 1);
}

QString Percent(double x)
{
    // NaN has no integer value to convert to, so it is caught before the rounding.
    if (std::isnan(x))
        return QStringLiteral("0");
    return QString::number(RoundAwayToInt(x));
}

QString Compact(double x, const QString& suffix)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // From 100 up the decimal is dropped: 150400 tokens arrive as 150.4 and become "150K", while
    // 1234 arrive as 1.234 and become "1.2K".
    if (x >= 100)
        return locale.toString(RoundEven(x), 'f', 0) + suffix;
    QString text = locale.toString(RoundEven(x, 1), 'f', 1);
    // Built from the locale's own sign and digit, so "2,0" shortens to "2" just as "2.0" does.
    const QString zero = locale.decimalPoint() + locale.zeroDigit();
    if (text.endsWith(zero))
        text.chop(zero.size());
    return text + suffix;
}

QString Tokens(std::optional<int> count)
{
    if (!count)
        return QStringLiteral("—");
    const double n = *count;
    if (n < 1'000)
        return QString::number(*count);
    if (n < 1'000'000)
        return Compact(n / 1'000, QStringLiteral("K"));
    if (n < 1'000'000'000)
        return Compact(n / 1'000'000, QStringLiteral("M"));
    return Compact(n / 1'000'000'000, QStringLiteral("B"));
}

QString Cost(double x)
{
    // 1.5 becomes "1.5000" and then "$1.50"; 0.123 loses one zero and stays "$0.123".
    QString text = QString::number(x, 'f', 4);
    // Two to four decimals: the last two only where they say something.
    for (int i = 0; i < 2 && text.endsWith(u'0'); ++i)
        text.chop(1);
    return u'$' + text;
}

QString Reset(Instant at, Instant now)
{
    return AIUsagePresentation::ResetLabel(at, now, [now](Instant time) {
        const QDateTime local = ToLocalTime(time);
        const QLocale locale;
        const QString clock = locale.toString(local.time(), QLocale::ShortFormat);
        // Compares local calendar days, not hours: seen at 23:00, a reset at 01:00 already gets
        // its weekday.
        if (local.date() == ToLocalTime(now).date())
            return clock;
        return locale.toString(local, QStringLiteral("ddd ")) + clock;
    });
}

} // namespace VorleQuib::UsageUI
