#include "VorleQuib.Core/Terminal/TerminalSettings.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <cmath>

namespace VorleQuib {

double TerminalSettings::ClampedFontSize() const
{
    return std::clamp(FontSize, 9.0, 20.0);
}

Size2 TerminalSettings::BodySize() const
{
    return TerminalLayout::BodySize(PanelSize);
}

bool TerminalSettings::operator==(const TerminalSettings& other) const
{
    const bool sameFont = FontSize == other.FontSize || (std::isnan(FontSize) && std::isnan(other.FontSize));
    return Enabled == other.Enabled && ShowInMenu == other.ShowInMenu && ShellPath == other.ShellPath &&
           StartDirectory == other.StartDirectory && sameFont && Theme == other.Theme &&
           CursorShape == other.CursorShape && CursorBlinks == other.CursorBlinks &&
           PanelSize == other.PanelSize && ScrollbackLines == other.ScrollbackLines &&
           OptionAsMeta == other.OptionAsMeta && KeepRunningWhenClosed == other.KeepRunningWhenClosed;
}

QString TerminalSettings::ToString() const
{
    const Size2 body = BodySize();
    return QStringLiteral(
               "TerminalSettings { Enabled = %1, ShowInMenu = %2, ShellPath = %3, StartDirectory = %4, "
               "FontSize = %5, Theme = %6, CursorShape = %7, CursorBlinks = %8, PanelSize = %9, "
               "ScrollbackLines = %10, OptionAsMeta = %11, KeepRunningWhenClosed = %12, IsInMenu = %13, "
               "ClampedFontSize = %14, EffectiveScrollback = %15, BodySize = %16 }")
        .arg(Enabled)
        .arg(ShowInMenu)
        .arg(ShellPath, StartDirectory)
        .arg(FontSize)
        .arg(NameOf(Theme), NameOf(CursorShape))
        .arg(CursorBlinks)
        .arg(NameOf(PanelSize))
        .arg(ScrollbackLines)
        .arg(OptionAsMeta)
        .arg(KeepRunningWhenClosed)
        .arg(IsInMenu())
        .arg(ClampedFontSize())
        .arg(EffectiveScrollback())
        .arg(body.ToString());
}

QString TerminalColor::Hex() const
{
    QString text = QStringLiteral("#");
    for (const double channel : {R, G, B})
        text +=
            QStringLiteral("%1").arg(RoundEvenToInt(std::clamp(channel, 0.0, 1.0) * 255), 2, 16, QChar(u'0'));
    return text;
}

namespace TerminalThemes {

std::optional<TerminalColor> Background(TerminalTheme theme)
{
    switch (theme) {
    case TerminalTheme::Midnight: return TerminalColor{0.05, 0.06, 0.11};
    case TerminalTheme::Ocean: return TerminalColor{0.04, 0.11, 0.17};
    case TerminalTheme::Solarized: return TerminalColor{0.0, 0.17, 0.21};
    case TerminalTheme::Matrix: return TerminalColor{0.01, 0.04, 0.02};
    default: return std::nullopt;
    }
}

TerminalColor Foreground(TerminalTheme theme)
{
    switch (theme) {
    case TerminalTheme::Midnight: return {0.78, 0.83, 0.96};
    case TerminalTheme::Ocean: return {0.75, 0.9, 0.95};
    case TerminalTheme::Solarized: return {0.51, 0.58, 0.59};
    case TerminalTheme::Matrix: return {0.3, 0.95, 0.45};
    default: return {0.92, 0.92, 0.92};
    }
}

TerminalColor Cursor(TerminalTheme theme)
{
    switch (theme) {
    case TerminalTheme::Ocean: return {0.4, 0.85, 0.95};
    case TerminalTheme::Solarized: return {0.71, 0.54, 0.0};
    case TerminalTheme::Matrix: return {0.4, 1.0, 0.5};
    default: return {0.35, 0.62, 1.0};
    }
}

} // namespace TerminalThemes

namespace TerminalLayout {

Size2 BodySize(TerminalPanelSize size)
{
    switch (int(size)) {
    case 0: return {560, 230};
    case 2: return {820, 380};
    default: return {680, 300};
    }
}

Size2 PanelSize(const TerminalSettings& settings)
{
    const Size2 body = settings.BodySize();
    return {body.Width, body.Height + 32};
}

} // namespace TerminalLayout
} // namespace VorleQuib
