/*
 * Supplies helpers shared by the settings panes: one writes the general settings record under its
 * common key, two build a stack and a caption, and one runs a page's card builders. The elements
 * come back as raw pointers to new objects, which the caller has to take over.
 */
#include "VorleQuib.App/Settings/Kit/PaneParts.h"

#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib::SettingsPanes {

void Update(const SettingsContext& context, const std::function<GeneralSettings(GeneralSettings)>& change)
{
    context.Store.Update<GeneralSettings>(GeneralKey, change);
}

StackPanel* Stack(double spacing, const std::vector<Element*>& elements)
{
    auto* stack = new StackPanel;
    stack->Spacing(spacing);
    // Each pointer is dereferenced, so the list must hold no null.
    for (Element* element : elements)
        stack->Insert(*element);
    return stack;
}

TextBlock* Caption(const QString& text)
{
    auto* caption = SettingsUI::Text(text, 11, QFont::Normal, SettingsTheme::White(0.55));
    caption->SetTrimming(TextTrimming::None);
    caption->Wrap();
    return caption;
}

std::vector<Element*> BuildAll(const CardBuilders& builders)
{
    std::vector<Element*> cards;
    // Reserving first means that push_back never has to allocate. Otherwise a failed allocation
    // could lose a card that was built but not yet in the list.
    cards.reserve(builders.size());
    try {
        for (const auto& build : builders)
            cards.push_back(build());
    } catch (...) {
        // The caller takes over only a whole page; the cards made before the failure are no one's.
        for (Element* card : cards)
            delete card;
        // Rethrows the original exception, with its type intact.
        throw;
    }
    return cards;
}

} // namespace VorleQuib::SettingsPanes
