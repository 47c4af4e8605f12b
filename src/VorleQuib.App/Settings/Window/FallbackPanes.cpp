/*
 * Builds two panes that only show text and need no settings context: one with the program's
 * version, the other with a notice in place of controls.
 */
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.App/Settings/Window/SettingsPanes.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Updates/ProgramVersion.h"

namespace VorleQuib::SettingsPanes {

std::vector<Element*> About()
{
    return {SettingsUI::Card(std::nullopt, std::nullopt,
                             {SettingsUI::Row(Strings::Get("Version"), std::nullopt,
                                              SettingsUI::Text(VorleQuib::ProgramVersion(), 13, QFont::Normal,
                                                               SettingsTheme::White(0.55)))})};
}

std::vector<Element*> ComingSoon()
{
    TextBlock* text =
        SettingsUI::Text(Strings::Get("ComingToWindows"), 13, QFont::Normal, SettingsTheme::White(0.55));
    // Text returns a line that is cut where it does not fit; the notice has to wrap instead.
    text->SetTrimming(TextTrimming::None);
    text->Wrap();
    // The notice has no label and control for a Row, so Block supplies the same space of 8 above
    // and below.
    return {SettingsUI::Card(std::nullopt, std::nullopt, {SettingsUI::Block(text)})};
}

} // namespace VorleQuib::SettingsPanes
