#pragma once

#include "VorleQuib.Core/Shortcuts/ShortcutBinding.h"

namespace VorleQuib::ShortcutTexts {

/// The workspace's name as the settings show it: the catalogue text "Section" + the destination's name.
QString Title(ShortcutDestination destination);
/// The line under a destination's title while its shortcut works.
QString Summary(ShortcutDestination destination);

/// Why the entry's shortcut does not work, in words; none when it works. `keyLabel` fills in the key of a chord
/// that types a character, as the recorder and the settings row both show it.
std::optional<QString> Describe(const ShortcutPlanEntry& entry, const QString& keyLabel);

/// Whether a message of the entry is shown as a problem (in orange) rather than as a quiet hint.
bool IsProblem(const ShortcutPlanEntry& entry);

} // namespace VorleQuib::ShortcutTexts
