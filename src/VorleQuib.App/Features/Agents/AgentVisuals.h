#pragma once

#include "VorleQuib.Core/AIUsage/AIUsageModel.h"
#include "VorleQuib.Core/AgentWire/AgentKind.h"
#include "VorleQuib.Ui/Core/Brush.h"
#include "VorleQuib.Ui/Core/Fluent.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

/// The drawing kit of the agents' views and live activities: their colours and fonts, texts, glyphs, each
/// agent's mark (tiles and rings come from the meters' ProviderMarks), a spinner, a pulsing dot and two
/// buttons. Every call makes new elements. UI thread only.
namespace VorleQuib::AgentVisuals {

inline const QColor Green{89, 230, 140};
inline const QColor Red{255, 107, 102};
inline const QColor Black{0, 0, 0};
/// The attention colour of the settings theme.
inline const QColor Orange{255, 159, 10};
inline const QString MonoFont = QStringLiteral("Cascadia Mono, Consolas");

/// The meters' provider of the agent's service.
AIProvider Provider(AgentKind kind);
/// The agent of a provider; none for a provider that is no coding agent of ours.
std::optional<AgentKind> Agent(AIProvider provider);
/// The brand colour of the agent's service, opaque.
QColor Tint(AgentKind kind);
/// The colour with its alpha multiplied by the opacity, rounded half to even.
Brush BrushOf(const QColor& colour, double opacity);

/// In the text font, cut with an ellipsis; one line does not wrap, more lines wrap up to the limit.
TextBlock* Text(const QString& text, double size, QFont::Weight weight, Brush brush, int maxLines);
/// A glyph of the icon font, centred vertically and deaf to the pointer.
FontIcon* Icon(char32_t glyph, double size, Brush brush);
/// The agent's mark in its colour: Codex's provider mark, or Claude's pixel crab half again as wide as high.
Element* Glyph(AgentKind kind, double size);
Element* PixelCrab(double width, double height, Brush brush);

/// A ring with an arc that turns, still where the system has animations off.
Element* Spinner(const QColor& colour, double size, double stroke);
/// A dot with a halo that grows and fades, a plain dot where the system has animations off.
Element* PulseDot(const QColor& colour, double size);

/// A 200 by 3 track with a fill: full when finished; while running 32 wide, sliding to the end and back every
/// 1.6 s where the system animates.
Element* SlidingBar(const QColor& colour, bool running);

/// A pill button 24 high: black text on the fill, or white text on faint white without one.
Border* CapsuleButton(const QString& label, std::optional<QColor> fill, std::function<void()> action);
Border* RoundButton(char32_t glyph, double diameter, double glyphSize, Brush background, Brush foreground,
                    const QString& toolTip, std::function<void()> action);

/// A tap on the element runs the action and goes no further.
template <class T>
T& OnTap(T& element, std::function<void()> action)
{
    element.Tapped.Add([action = std::move(action)](TapArgs& args) {
        args.Handled = true;
        action();
    });
    return element;
}

} // namespace VorleQuib::AgentVisuals
