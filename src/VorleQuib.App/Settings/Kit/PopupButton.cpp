/*
 * Builds the button as a two-column grid, the label in the stretching column and the chevrons in
 * the fitted one. The position in selected_ is the state from which the menu's check mark and the
 * accessible value are taken. A tap leads to ShowMenu, an entry of that menu to Choose, and Choose
 * to the listeners of SelectionChanged.
 */
#include "VorleQuib.App/Settings/Kit/PopupButton.h"

#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

PopupButton::PopupButton(QStringList labels, int index) : labels_(std::move(labels)), selected_(index)
{
    Background(SettingsTheme::Control).CornerRadius(6).MinWidth(120).Role(AccessibleRole::Button);
    Cursor(Qt::PointingHandCursor);
    auto& content = Add<Grid>().Columns({Star, Auto}).ColumnSpacing(12).Margin({10, 4, 8, 5});
    label_ = SettingsUI::Text(labels_.value(index), 13);
    content.Insert(*label_);
    auto& chevrons = content.Add<StackPanel>().Spacing(-4).Column(1).VAlign(VerticalAlignment::Center);
    for (const char16_t glyph : {Glyphs::ChevronUp, Glyphs::ChevronDown})
        chevrons.Add<FontIcon>(glyph, 7).Family(SettingsTheme::IconFont).Foreground(SettingsTheme::White(0.8));
    OnTap([this] { ShowMenu(); });
}

void PopupButton::ShowMenu()
{
    // The assignment destroys the previous flyout, so a pointer taken from Menu() is good only
    // until the next opening.
    menu_ = std::make_unique<MenuFlyout>();
    for (int position = 0; position < labels_.size(); ++position)
        menu_->Add(labels_[position], [this, position] { Choose(position); }).Checked(position == selected_);
    menu_->ShowBelow(*this);
}

void PopupButton::Choose(int position)
{
    // State and label change before the event, so a handler that calls SelectedIndex already sees
    // the new position.
    selected_ = position;
    label_->SetText(labels_.value(position));
    SelectionChanged.Raise(position);
}

QString PopupButton::AccessibleValue() const
{
    return labels_.value(selected_);
}

} // namespace VorleQuib
