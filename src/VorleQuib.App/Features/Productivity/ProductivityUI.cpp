/*
 * Makes small preset elements, attaches tap and key handling to existing ones, and does the colour
 * and width arithmetic the views share. The functions keep no state between calls; what a handler
 * needs is stored in the element's own events. StorageWarning and ReduceMotion ask the services
 * and the system at the moment of the call.
 */
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"

#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <algorithm>

namespace VorleQuib {

namespace {

// Values outside 0 to 1 are clamped first, so 1.2 gives 255. An exact half goes to the even
// neighbour: 0.5 makes 127.5 and so 128.
int Channel(double value)
{
    return RoundEvenToInt(std::clamp(value, 0.0, 1.0) * 255);
}

} // namespace

TextBlock* ProductivityUI::Text(const QString& text, double size, QFont::Weight weight, Brush brush)
{
    auto* block = new TextBlock(text);
    block->Size(size).Weight(weight).Foreground(std::move(brush)).Trimmed();
    block->SetVerticalAlignment(VerticalAlignment::Center);
    return block;
}

FontIcon* ProductivityUI::Icon(char32_t glyph, double size, Brush brush)
{
    auto* icon = new FontIcon(glyph, size);
    icon->Foreground(std::move(brush));
    icon->SetHitTestVisible(false);
    return icon;
}

TextBox* ProductivityUI::PlainTextBox(double size, QFont::Weight weight, Brush text, Brush placeholder,
                                      const QString& placeholderText)
{
    auto* box = new TextBox();
    box->Size(size).Weight(weight).Foreground(std::move(text)).PlaceholderForeground(std::move(placeholder));
    box->Placeholder(placeholderText).Background(Visuals::Clear).Padding(Thickness(0));
    box->SetVerticalAlignment(VerticalAlignment::Center);
    box->SetMinHeight(0);
    box->SetMinWidth(0);
    return box;
}

Element* ProductivityUI::FindDescendant(Element& root, const QString& name)
{
    // The root's own name is not compared. The search is depth first and ends at the first match,
    // so of several equal names only the first is ever found; null means none.
    for (Element* child : root.Children()) {
        if (child->AccessibleName() == name)
            return child;
        if (Element* found = FindDescendant(*child, name))
            return found;
    }
    return nullptr;
}

void ProductivityUI::Clickable(Element& element, double width, double height, std::function<void()> action,
                               bool shrink)
{
    if (shrink)
        Visuals::ShrinkOnPress(element, QSizeF(width, height), 0.85);
    element.Tapped.Add([action = std::move(action)](TapArgs& args) {
        // Marked before the action runs, so the tap stays taken even if the action throws.
        args.Handled = true;
        action();
    });
    element.DoubleTapped.Add([](TapArgs& args) { args.Handled = true; });
}

void ProductivityUI::ClickableAuto(Element& element, std::function<void()> action)
{
    // The size is not known yet, so the centre starts from 0 × 0 and is moved at each size change:
    // at 80 × 24 it becomes (40, 12).
    Clickable(element, 0, 0, std::move(action), true);
    element.SizeChanged.Add(
        [&element] { element.SetCenterPoint(QPointF(element.ActualWidth() / 2, element.ActualHeight() / 2)); });
}

void ProductivityUI::OnEnterAndEscape(Element& element, std::function<void()> enter,
                                      std::function<void()> escape)
{
    element.KeyDown.Add([enter = std::move(enter), escape = std::move(escape)](KeyArgs& args) {
        // Qt reports the main key as Return and the keypad's as Enter. `enter` is called unchecked
        // and must hold a function; without an `escape`, the Escape key is left unhandled for
        // others.
        if (args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter) {
            args.Handled = true;
            enter();
        } else if (args.Key == Qt::Key_Escape && escape) {
            args.Handled = true;
            escape();
        }
    });
}

QColor ProductivityUI::Rgb(double red, double green, double blue, double alpha)
{
    return QColor(Channel(red), Channel(green), Channel(blue), Channel(alpha));
}

QColor ProductivityUI::WhiteColor(double opacity)
{
    return QColor(255, 255, 255, Channel(opacity));
}

QColor ProductivityUI::Lerp(const QColor& a, const QColor& b, double t)
{
    // Clamping keeps a t that overshoots, as a spring's may, from leaving the range between the
    // colours. From 0 to 255 at 0.25, a channel is 63.75 and becomes 64.
    const double f = std::clamp(t, 0.0, 1.0);
    const auto mix = [f](int from, int to) { return RoundEvenToInt(from + (to - from) * f); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

double ProductivityUI::InnerWidth(const WidgetContext& context)
{
    // With a width of 300 and a padding of 12, a single widget gets 300, a middle one 276, and the
    // first or last 288.
    switch (context.Position) {
    case ArrayPosition::Single: return context.Width;
    case ArrayPosition::Middle: return context.Width - 2 * context.Padding;
    case ArrayPosition::First:
    case ArrayPosition::Last: break;
    }
    return context.Width - context.Padding;
}

bool ProductivityUI::ReduceMotion()
{
    return !Desktop::AnimationsEnabled();
}

Element* ProductivityUI::StorageWarning()
{
    // Read once while building: an element already made does not follow a later change, so the
    // view has to ask again.
    const StorageState state = ProductivityServices::Storage();
    if (state == StorageState::Normal)
        return nullptr;
    auto* cell = new Grid();
    // The glyph ignores the pointer, so the cell around it carries the tool tip and the accessible
    // name.
    cell->Background(Visuals::Clear);
    cell->SetWidth(16);
    cell->SetHeight(16);
    FontIcon* glyph = Icon(Glyphs::Warning, 11, QColor(255, 196, 0));
    glyph->SetHorizontalAlignment(HorizontalAlignment::Center);
    glyph->SetVerticalAlignment(VerticalAlignment::Center);
    cell->Insert(*glyph);
    const QString text =
        Strings::Get(state == StorageState::NotSaving ? "StorageNotSaving" : "StorageStartedFresh");
    cell->SetAccessibleName(text);
    cell->SetToolTip(text);
    return cell;
}

bool ProductivityUI::Try(const QString& what, const std::function<void()>& action)
{
    // Only exceptions derived from std::exception are turned into false; others pass through.
    // Whatever the action did before it threw is not undone.
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        Log::Info("productivity: " + what + " failed: " + QString::fromUtf8(error.what()));
    }
    return false;
}

} // namespace VorleQuib
