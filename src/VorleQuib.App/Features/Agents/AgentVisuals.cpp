/*
 * Builds the small elements that the agents' views are made of, from plain texts and icons to
 * animated marks and buttons. The three moving ones share a base that reads one spin clock, and
 * each works out its whole picture from the current time when it renders, so no element stores
 * progress between frames. Whether an element moves is settled when it is constructed. The buttons
 * are borders with a text or icon inside, and both pass their action through OnTap.
 */
#include "VorleQuib.App/Features/Agents/AgentVisuals.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/ProviderMarks.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Ui/Animation/CubicBezier.h"
#include "VorleQuib.Ui/Controls/SpinClock.h"
#include "VorleQuib.Ui/Controls/SpinningElement.h"
#include "VorleQuib.Ui/Layout/Panel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace VorleQuib::AgentVisuals {
namespace {

// Seven rows of twelve cells, where # is filled. PixelCrab counts to twelve by itself, so a
// shorter row would be read past its end.
constexpr std::array<const char*, 7> CrabPixels = {
    "..########..", "..#.####.#..", "############", "############",
    "..########..", "..#.#..#.#..", "..#.#..#.#..",
};

/// A faint full circle with an arc over it in round caps, clockwise from `start` degrees past twelve o'clock.
void DrawTrackAndArc(QPainter& painter, const QRectF& box, double stroke, const QColor& colour, double track,
                     double start, double fraction)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles its path, so the circle shrinks by half a stroke on each side to keep the
    // ring inside the box.
    const QRectF circle = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(ActivityVisuals::WithAlpha(colour, track), stroke));
    painter.drawEllipse(circle);
    // Without progress only the track shows; a zero-length arc with round caps could still leave a
    // dot.
    if (fraction <= 0)
        return;
    QPen arc(colour, stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts sixteenths of a degree, counterclockwise from three o'clock, so the start is
    // turned by 90 and the span negated. A start of 80 with a fraction of 0.22 gives 160 and
    // -1267.
    painter.drawArc(circle, int(std::lround((90 - start) * 16)), int(std::lround(-fraction * 360 * 16)));
}

/// Draws itself from the shared spin clock while on screen, so that motion never touches layout.
class Animated : public ElementOf<Animated, SpinningElement> {
public:
    explicit Animated(bool animate) : animate_(animate) { SetHitTestVisible(false); }

protected:
    bool WantsToSpin() const override { return animate_; }
    // Zero for a still element, so its picture does not depend on when it is painted.
    double Time() const { return animate_ ? SpinClock::Now() : 0.0; }
    bool Animates() const { return animate_; }

private:
    bool animate_;
};

class SpinnerElement final : public Animated {
public:
    // The system's setting is read once here; a spinner that already exists keeps its choice when
    // the setting changes.
    SpinnerElement(QColor colour, double stroke)
        : Animated(ActivityVisuals::AnimationsEnabled()), colour_(colour), stroke_(stroke)
    {
    }

protected:
    void Render(QPainter& painter, const QRectF& box) override
    {
        // One turn in 1.1 s; the still arc starts at 80 degrees.
        const double turn = Animates() ? std::fmod(Time() / 1.1, 1.0) * 360.0 : 80.0;
        DrawTrackAndArc(painter, box, stroke_, colour_, 0.22, turn, 0.22);
    }

private:
    QColor colour_;
    double stroke_;
};

class PulseElement final : public Animated {
public:
    explicit PulseElement(QColor colour) : Animated(ActivityVisuals::AnimationsEnabled()), colour_(colour) {}

protected:
    /// The halo grows past the dot's box; the pixel beyond covers antialiasing.
    Thickness Overhang() const override
    {
        if (!Animates())
            return {};
        // Half of what the halo adds to the diameter falls on each side: a dot of 8 gives 1.2 * 8
        // / 2 + 1 = 5.8. It must follow HaloScale, or the grown halo would reach past the area
        // announced here.
        return Thickness((HaloScale - 1) * std::min(ActualWidth(), ActualHeight()) / 2 + 1);
    }

    void Render(QPainter& painter, const QRectF& box) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QPointF centre = box.center();
        const double radius = std::min(box.width(), box.height()) / 2;
        if (Animates()) {
            // Grows from 1 to 2.2 while fading from 0.8 to 0 over 1.2 s, eased out.
            const double t = std::fmod(Time() / 1.2, 1.0);
            const double eased = PulseEasing.At(t);
            const double scale = 1 + (HaloScale - 1) * eased;
            // The factor starts at 0.45 * 0.8 = 0.36 and reaches 0 just as the halo is largest, so
            // the jump back to the start of the next pulse shows no large ring vanishing.
            QColor halo = ActivityVisuals::WithAlpha(colour_, 0.45 * 0.8 * (1 - eased));
            painter.setBrush(halo);
            painter.drawEllipse(centre, radius * scale, radius * scale);
        }
        // Painted after the halo, so the dot keeps its full colour in the middle.
        painter.setBrush(colour_);
        painter.drawEllipse(centre, radius, radius);
    }

private:
    static constexpr double HaloScale = 2.2;
    static constexpr CubicBezier PulseEasing{0, 0, 0.58, 1};

    QColor colour_;
};

class BarElement final : public Animated {
public:
    // A finished bar never asks to spin, whatever the system's setting.
    BarElement(QColor colour, bool running)
        : Animated(running && ActivityVisuals::AnimationsEnabled()), colour_(colour), running_(running)
    {
    }

protected:
    void Render(QPainter& painter, const QRectF& box) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ActivityVisuals::WithAlpha(colour_, 0.18));
        painter.drawRoundedRect(box, 1.5, 1.5);
        // A running bar without animations keeps this width and rests at the left end, so it still
        // differs from a full, finished one.
        const double width = running_ ? 32 : box.width();
        double offset = 0;
        if (Animates()) {
            // Out to the end in the first half of 1.6 s and back in the second, eased at both ends.
            const double t = std::fmod(Time() / 1.6, 1.0);
            // Folds the time into a way out and a way back. At t = 0.25 half is 0.5, which eases
            // to 0.5, so in a box 200 wide the fill stands at 0.5 * (200 - 32) = 84.
            const double half = t < 0.5 ? t * 2 : (1 - t) * 2;
            const double eased = half * half * (3 - 2 * half);
            offset = eased * (box.width() - width);
        }
        painter.setBrush(colour_);
        painter.drawRoundedRect(QRectF(box.left() + offset, box.top(), width, box.height()), 1.5, 1.5);
    }

private:
    QColor colour_;
    bool running_;
};

} // namespace

AIProvider Provider(AgentKind kind)
{
    // Every kind other than Codex counts as Claude, so a new kind needs a case of its own here.
    return kind == AgentKind::Codex ? AIProvider::Codex : AIProvider::Claude;
}

std::optional<AgentKind> Agent(AIProvider provider)
{
    if (provider == AIProvider::Codex)
        return AgentKind::Codex;
    if (provider == AIProvider::Claude)
        return AgentKind::Claude;
    return std::nullopt;
}

QColor Tint(AgentKind kind)
{
    return ProviderMarks::Color(AIProviderExtensions::BrandTint(Provider(kind)), 1);
}

Brush BrushOf(const QColor& colour, double opacity)
{
    return ActivityVisuals::Brush(colour, opacity);
}

TextBlock* Text(const QString& text, double size, QFont::Weight weight, Brush brush, int maxLines)
{
    auto* block = new TextBlock(text);
    block->Family(Visuals::TextFont).Size(size).Weight(weight).Foreground(std::move(brush)).Trimmed();
    if (maxLines > 1)
        block->Wrap();
    // A limit of zero or less becomes one line.
    block->MaxLines(std::max(maxLines, 1));
    block->SetVerticalAlignment(VerticalAlignment::Center);
    return block;
}

FontIcon* Icon(char32_t glyph, double size, Brush brush)
{
    FontIcon* icon = ActivityVisuals::Icon(glyph, size, std::move(brush));
    // Stretched to its parent's width by default; RoundButton sets the icon back to the centre.
    icon->SetHorizontalAlignment(HorizontalAlignment::Stretch);
    return icon;
}

Element* PixelCrab(double width, double height, Brush brush)
{
    // The smaller of the two fits keeps the cells square, and the rest is split evenly as margin.
    // For 21 by 14 the cell is min(1.75, 2) = 1.75, with left 0 and top 0.875.
    const double cell = std::min(width / 12, height / 7);
    const double left = (width - 12 * cell) / 2;
    const double top = (height - 7 * cell) / 2;
    QPainterPath path;
    // Neighbouring cells overlap by a quarter of a pixel, which hides seams between them. Under
    // the odd-even rule those overlaps would become holes; the winding rule fills them.
    path.setFillRule(Qt::WindingFill);
    for (int row = 0; row < int(CrabPixels.size()); ++row)
        for (int column = 0; column < 12; ++column)
            if (CrabPixels[std::size_t(row)][column] == '#')
                path.addRect(column * cell + left, row * cell + top, cell + 0.25, cell + 0.25);
    auto* canvas = new Grid();
    canvas->Size(width, height).VAlign(VerticalAlignment::Center).HitTestVisible(false);
    canvas->Add<Path>(path).Fill(std::move(brush)).HitTestVisible(false);
    return canvas;
}

Element* Glyph(AgentKind kind, double size)
{
    const Brush brush = BrushOf(Tint(kind), 1);
    if (kind == AgentKind::Codex)
        return ProviderMarks::Create(AIProvider::Codex, size, brush);
    return PixelCrab(size * 1.5, size, brush);
}

Element* Spinner(const QColor& colour, double size, double stroke)
{
    auto* spinner = new SpinnerElement(colour, stroke);
    spinner->Size(size, size);
    return spinner;
}

Element* PulseDot(const QColor& colour, double size)
{
    auto* dot = new PulseElement(colour);
    dot->Size(size, size);
    return dot;
}

Element* SlidingBar(const QColor& colour, bool running)
{
    auto* bar = new BarElement(colour, running);
    bar->Size(200, 3).HAlign(HorizontalAlignment::Left);
    return bar;
}

Border* CapsuleButton(const QString& label, std::optional<QColor> fill, std::function<void()> action)
{
    auto* button = new Border();
    // Holds the fill by value, since the pointer handlers keep copies of this function after the
    // call has returned.
    const auto background = [fill](bool hovered) {
        return fill ? BrushOf(*fill, hovered ? 1 : 0.92) : Visuals::White(hovered ? 0.16 : 0.10);
    };
    TextBlock* text = Text(label, 11.5, QFont::DemiBold, fill ? BrushOf(Black, 1) : Visuals::White(1), 1);
    text->SetHorizontalAlignment(HorizontalAlignment::Center);
    button->Background(background(false)).CornerRadius(12).Height(24);
    button->SetChild(text);
    button->SetAccessibleName(label);
    button->SetAccessibleRole(AccessibleRole::Button);
    button->OnPointerEntered([button, background](PointerArgs&) { button->SetBackground(background(true)); });
    button->OnPointerExited([button, background](PointerArgs&) { button->SetBackground(background(false)); });
    // OnTap hands back the element that it was given, so this is the same button.
    return &OnTap(*button, std::move(action));
}

Border* RoundButton(char32_t glyph, double diameter, double glyphSize, Brush background, Brush foreground,
                    const QString& toolTip, std::function<void()> action)
{
    auto* button = new Border();
    // A radius of half the diameter turns the square border into a circle.
    button->Background(std::move(background)).CornerRadius(diameter / 2).Size(diameter, diameter);
    FontIcon* icon = Icon(glyph, glyphSize, std::move(foreground));
    icon->SetHorizontalAlignment(HorizontalAlignment::Center);
    button->SetChild(icon);
    // The glyph has no readable text, so the tooltip doubles as the accessible name.
    button->ToolTip(toolTip).AccessibleName(toolTip).Role(AccessibleRole::Button);
    return &OnTap(*button, std::move(action));
}

} // namespace VorleQuib::AgentVisuals
