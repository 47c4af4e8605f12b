#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Size2.h"

#include <optional>

namespace VorleQuib {

enum class TerminalTheme { Vorle, Midnight, Ocean, Solarized, Matrix };
enum class TerminalCursorShape { Block, Bar, Underline };
enum class TerminalPanelSize { Small, Medium, Large };

/// The terminal's choices, stored under "terminalSettings".
struct TerminalSettings {
    bool Enabled = false;
    bool ShowInMenu = true;
    /// A path or a program name, optionally quoted, with "~" and variables; empty: chosen automatically.
    QString ShellPath;
    /// Empty: the user's home folder.
    QString StartDirectory;
    double FontSize = 12;
    TerminalTheme Theme = TerminalTheme::Vorle;
    TerminalCursorShape CursorShape = TerminalCursorShape::Block;
    bool CursorBlinks = true;
    TerminalPanelSize PanelSize = TerminalPanelSize::Medium;
    int ScrollbackLines = 5000;
    bool OptionAsMeta = true;
    bool KeepRunningWhenClosed = true;

    static constexpr int ScrollbackChoices[] = {1000, 5000, 10000, 50000};

    bool IsInMenu() const { return Enabled && ShowInMenu; }
    /// 9 to 20.
    double ClampedFontSize() const;
    /// At least 500.
    int EffectiveScrollback() const { return std::max(ScrollbackLines, 500); }
    Size2 BodySize() const;

    bool operator==(const TerminalSettings& other) const;
    /// Every field and derived value, for diagnostics.
    QString ToString() const;

    static constexpr auto Fields = std::tuple{
        Field{"enabled", &TerminalSettings::Enabled},
        Field{"showInMenu", &TerminalSettings::ShowInMenu},
        Field{"shellPath", &TerminalSettings::ShellPath},
        Field{"startDirectory", &TerminalSettings::StartDirectory},
        Field{"fontSize", &TerminalSettings::FontSize},
        Field{"theme", &TerminalSettings::Theme},
        Field{"cursorShape", &TerminalSettings::CursorShape},
        Field{"cursorBlinks", &TerminalSettings::CursorBlinks},
        Field{"panelSize", &TerminalSettings::PanelSize},
        Field{"scrollbackLines", &TerminalSettings::ScrollbackLines},
        Field{"optionAsMeta", &TerminalSettings::OptionAsMeta},
        Field{"keepRunningWhenClosed", &TerminalSettings::KeepRunningWhenClosed},
    };
};

/// A colour with channels from 0 to 1.
struct TerminalColor {
    double R = 0, G = 0, B = 0;

    /// "#rrggbb", each channel clamped and rounded half to even.
    QString Hex() const;
    bool operator==(const TerminalColor&) const = default;
};

namespace TerminalThemes {
/// Nothing for the theme that uses the view's own plate.
std::optional<TerminalColor> Background(TerminalTheme theme);
TerminalColor Foreground(TerminalTheme theme);
TerminalColor Cursor(TerminalTheme theme);
} // namespace TerminalThemes

namespace TerminalLayout {
Size2 BodySize(TerminalPanelSize size);
/// The body with the header row.
Size2 PanelSize(const TerminalSettings& settings);
} // namespace TerminalLayout

} // namespace VorleQuib
