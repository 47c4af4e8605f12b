#include "VorleQuib.App/Settings/Window/SettingsPanes.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/Appearance/AppearancePane.h"
#include "VorleQuib.App/Settings/Displays/DisplaysPane.h"
#include "VorleQuib.Core/Basics/Log.h"

namespace VorleQuib::SettingsPanes {
namespace {

using OwnPane = std::vector<Element*> (*)(const SettingsContext&);

/// The sections whose pane is always the window's own.
const std::pair<SettingsSection, OwnPane> OwnPanes[] = {
    {SettingsSection::General, &General},
    {SettingsSection::Appearance, &Appearance},
    {SettingsSection::Displays, &Displays},
    {SettingsSection::Behavior, &Behavior},
};

const FeatureHost* PublishedHost()
{
    return FeatureRegistry::IsInitialized() ? &FeatureRegistry::Host() : nullptr;
}

} // namespace

std::vector<Element*> Build(SettingsSection section, const SettingsContext& context)
{
    std::vector<Element*> cards = BuildOwn(section, context);
    if (const FeatureHost* host = PublishedHost()) {
        for (const auto& [extraSection, builder] : host->ExtraCards) {
            if (extraSection != section)
                continue;
            std::vector<Element*> extra = ExtraCards(builder, context);
            cards.insert(cards.end(), extra.begin(), extra.end());
        }
    }
    return cards;
}

std::vector<Element*> BuildOwn(SettingsSection section, const SettingsContext& context)
{
    for (const auto& [ownSection, pane] : OwnPanes) {
        if (ownSection == section)
            return pane(context);
    }
    if (const FeatureHost* host = PublishedHost()) {
        if (const auto registered = host->Panes.find(section); registered != host->Panes.end())
            return ExtraCards(registered->second, context);
    }
    return section == SettingsSection::About ? About() : ComingSoon();
}

std::vector<Element*> ExtraCards(const SettingsPaneBuilder& builder, const SettingsContext& context)
{
    try {
        return builder(context);
    } catch (const std::exception& error) {
        Log::Info("settings cards failed: {0}", error.what());
    } catch (...) {
        Log::Info("settings cards failed: unknown error");
    }
    return {};
}

} // namespace VorleQuib::SettingsPanes
