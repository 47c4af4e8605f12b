/*
 * Lays out a card with a glyph tile beside a title and a description, and recolours it as the
 * selection changes. The constructor builds the row once and keeps pointers to the tile and its
 * glyph, the inner parts whose colours depend on the state. A tap runs the select action and
 * leaves the card's own state alone; whoever handles it calls SetSelected on the cards concerned.
 */
#include "VorleQuib.App/Settings/Displays/ChoiceCard.h"

#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"

namespace VorleQuib {

ChoiceCard::ChoiceCard(char32_t glyph, const QString& title, const QString& description, bool selected,
                       std::function<void()> select)
{
    CornerRadius(10).BorderThickness(1).Padding({10, 9, 10, 9}).MinHeight(58);
    AccessibleName(title).Role(AccessibleRole::Button);

    auto& row = Set<StackPanel>(Horizontal).Spacing(10);
    tile_ = &row.Add<Border>().Size(36, 36).CornerRadius(8).VAlign(VerticalAlignment::Center);
    glyph_ = &tile_->Set<FontIcon>(glyph, 16).Family(SettingsTheme::IconFont).Centered();

    auto& texts = row.Add<StackPanel>().Spacing(2).VAlign(VerticalAlignment::Center);
    texts.Insert(*SettingsUI::Text(title, 13, QFont::Medium));
    // Wrapping is capped at two lines, so a long translation cannot stretch the card without
    // limit.
    texts.Insert(
        SettingsUI::Text(description, 11, QFont::Normal, SettingsTheme::White(0.55))->Wrap().MaxLines(2));

    OnTap([select = std::move(select)] { select(); });
    // Runs last because SetSelected dereferences the tile and the glyph set above.
    SetSelected(selected);
}

// Both states set the same four brushes, so going back and forth leaves no colour behind from the
// other state. Calling it again with the same value gives the same look.
void ChoiceCard::SetSelected(bool selected)
{
    selected_ = selected;
    Background(selected ? Brush(SettingsTheme::WithAlpha(SettingsTheme::Accent, 0.18))
                        : SettingsTheme::White(0.03));
    BorderBrush(selected ? Brush(SettingsTheme::WithAlpha(SettingsTheme::Accent, 0.7))
                         : SettingsTheme::White(0.06));
    tile_->Background(selected ? Brush(SettingsTheme::Accent) : SettingsTheme::White(0.07));
    glyph_->Foreground(selected ? Brush(Qt::white) : SettingsTheme::White(0.55));
}

// An unselected card reports an empty value rather than a word for the opposite state.
QString ChoiceCard::AccessibleValue() const
{
    return selected_ ? QStringLiteral("selected") : QString();
}

} // namespace VorleQuib
