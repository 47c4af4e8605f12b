#pragma once

#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <functional>
#include <vector>

/// What the window's own panes share.
namespace VorleQuib::SettingsPanes {

/// The settings key of the general settings record.
inline const QString GeneralKey = QStringLiteral("generalSettings");

/// Reads the general settings, applies `change` and writes the result back at once; a result equal to the
/// stored record changes nothing.
void Update(const SettingsContext& context, const std::function<GeneralSettings(GeneralSettings)>& change);

/// A vertical stack holding the elements in order.
StackPanel* Stack(double spacing, const std::vector<Element*>& elements);

/// The small grey explanation under a group of controls, wrapping.
TextBlock* Caption(const QString& text);

/// A page's cards, each built when asked for; the caller takes the card over.
using CardBuilders = std::vector<std::function<Element*()>>;

/// Every card of a page, built at once and in order. When one fails, those already built are deleted and the
/// failure goes on to the caller.
std::vector<Element*> BuildAll(const CardBuilders& builders);

} // namespace VorleQuib::SettingsPanes
