/*
 * Assembles the elements of the settings panes from smaller builders: Card stacks rows, Row joins
 * a Label and a control, and Label joins Text and Info. The functions keep no state between calls
 * apart from the cached wallpaper picture. Whatever a control does later comes from the callback
 * handed in when it is built.
 */
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"

#include "VorleQuib.App/Settings/Kit/MacSwitch.h"

#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include "VorleQuib.Core/Basics/AppPaths.h"

namespace VorleQuib::SettingsUI {
namespace {

/// The info glyph's tips wrap narrower than other tips.
constexpr double InfoTipWidth = 260;

struct ButtonLook {
    QColor Resting;
    QColor Hovered;
    QColor Label;
};

// A tinted kind takes its look from one theme colour at several opacities: the destructive fill
// has alpha 33 at rest (0.13 * 255 = 33.15) and 51 under the pointer.
ButtonLook LookOf(ButtonKind kind)
{
    switch (kind) {
    case ButtonKind::Primary:
        return {SettingsTheme::WithAlpha(SettingsTheme::Accent, 0.88), SettingsTheme::Accent, Qt::white};
    case ButtonKind::Destructive:
        return {SettingsTheme::WithAlpha(SettingsTheme::Destructive, 0.13),
                SettingsTheme::WithAlpha(SettingsTheme::Destructive, 0.20), SettingsTheme::Destructive};
    // Leaves the switch for the final return, so a value outside the enumeration gets the
    // secondary look too.
    case ButtonKind::Secondary: break;
    }
    return {QColor(255, 255, 255, 23), QColor(255, 255, 255, 36), SettingsTheme::WithAlpha(Qt::white, 0.9)};
}

} // namespace

TextBlock* Text(const QString& text, double size, std::optional<QFont::Weight> weight,
                std::optional<Brush> brush)
{
    auto* block = new TextBlock(text);
    block->Family(SettingsTheme::TextFont)
        .Size(size)
        .Weight(weight.value_or(QFont::Normal))
        .Foreground(brush.value_or(SettingsTheme::White(0.9)))
        .Trimmed()
        .VAlign(VerticalAlignment::Center);
    return block;
}

// The glyph is drawn at 11 inside a box of 16 by 16, which gives the pointer a larger target for
// the tip.
FontIcon* Info(const QString& text)
{
    auto* icon = new FontIcon(Glyphs::Info, 11);
    icon->Family(SettingsTheme::IconFont)
        .Foreground(SettingsTheme::White(0.42))
        .Size(16, 16)
        .VAlign(VerticalAlignment::Center);
    if (!text.isEmpty())
        icon->ToolTip(text, InfoTipWidth);
    return icon;
}

StackPanel* Label(const QString& title, const std::optional<QString>& info, double size, QFont::Weight weight)
{
    auto* label = new StackPanel(Horizontal);
    label->Spacing(5).VAlign(VerticalAlignment::Center);
    label->Insert(*Text(title, size, weight));
    if (info)
        label->Insert(*Info(*info));
    return label;
}

StackPanel* Card(const std::optional<QString>& title, const std::optional<QString>& info,
                 const std::vector<Element*>& rows)
{
    // `info` belongs to the caption: without a title it is not shown. The caption's left margin of
    // 12 equals the container's padding, so that caption and row labels line up.
    auto* card = new StackPanel;
    card->Spacing(8).Margin({0, 0, 0, 10});
    if (title)
        card->Insert(Label(*title, info, 13, QFont::DemiBold)->Margin({12, 0, 0, 0}));
    auto& container =
        card->Add<Border>().Background(SettingsTheme::Card).CornerRadius(10).Padding({12, 4, 12, 4});
    auto& list = container.Set<StackPanel>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The line goes before each row but the first: three rows get two lines, a single row
        // none.
        if (i > 0)
            list.Add<Border>().Height(1).Background(SettingsTheme::Hairline);
        // Rows are dereferenced unchecked, so the list must hold no null pointer.
        list.Insert(*rows[i]);
    }
    return card;
}

Grid* SwitchRow(const QString& title, const std::optional<QString>& info, bool on,
                std::function<void(bool)> toggled)
{
    auto* toggle = new MacSwitch(on);
    // The starting state went in through the constructor, before the handler is attached, so
    // building the row does not report a toggle.
    toggle->OnToggled(std::move(toggled));
    return Row(title, info, toggle);
}

// A control from Button already bears its caption as accessible name and therefore keeps it; a
// fresh switch without a name takes the title.
Grid* Row(const QString& title, const std::optional<QString>& info, Element* control)
{
    auto* row = new Grid;
    row->Columns({Star, Auto}).ColumnSpacing(16).MinHeight(22).Margin({0, 8, 0, 8});
    row->Insert(*Label(title, info, 13));
    // Assistive technology names the control after its row.
    if (control->AccessibleName().isEmpty())
        control->SetAccessibleName(title);
    control->SetGridCell(0, 1);
    // Replaces any vertical alignment the control was given before.
    control->SetVerticalAlignment(VerticalAlignment::Center);
    row->Insert(*control);
    return row;
}

Border* Block(Element* element)
{
    auto* block = new Border;
    block->Padding({0, 8, 0, 8});
    block->SetChild(element);
    return block;
}

Border* Button(const QString& text, ButtonKind kind, std::function<void()> action)
{
    // The handlers below run long after this function has returned, so they hold their own copy of
    // the look.
    const ButtonLook look = LookOf(kind);
    auto* button = new Border;
    button->CornerRadius(7)
        .Padding({12, 5, 12, 6})
        .Background(look.Resting)
        .AccessibleName(text)
        .Role(AccessibleRole::Button);
    auto* label = Text(text, 12, QFont::Medium, look.Label);
    label->HAlign(HorizontalAlignment::Center);
    button->SetChild(label);
    button->OnPointerEntered([button, look](PointerArgs&) { button->SetBackground(look.Hovered); });
    button->OnPointerExited([button, look](PointerArgs&) { button->SetBackground(look.Resting); });
    button->OnPointerPressed([button](PointerArgs&) { button->SetOpacity(0.78); });
    button->OnPointerReleased([button](PointerArgs&) { button->SetOpacity(1); });
    // A press can also end without a release over the button. Without this handler and the next
    // one it would stay dimmed at 0.78.
    button->PointerCaptureLost.Add([button](PointerArgs&) { button->SetOpacity(1); });
    button->PointerCanceled.Add([button](PointerArgs&) { button->SetOpacity(1); });
    button->OnTap(std::move(action));
    return button;
}

TextBlock* Link(const QString& text, std::function<void()> action)
{
    auto* link = Text(text, 11, QFont::Normal, SettingsTheme::Accent);
    link->Cursor(Qt::PointingHandCursor).Role(AccessibleRole::Link).AccessibleName(text);
    // The handler takes the TapArgs and does not mark them, which is what lets the tap go on. The
    // action must not be empty, as calling an empty std::function throws.
    link->OnTap([action = std::move(action)](TapArgs&) { action(); });
    return link;
}

const QImage& MiniatureWallpaper()
{
    // Read at the first call. A file that cannot be loaded gives a null image, and that result is
    // kept until the program ends.
    static const QImage picture(AppPaths::Asset("wallpaper.jpg"));
    return picture;
}

} // namespace VorleQuib::SettingsUI
