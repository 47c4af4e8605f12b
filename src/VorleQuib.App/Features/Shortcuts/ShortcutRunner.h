#pragma once

#include "VorleQuib.Core/Shortcuts/ShortcutsWidgetSettings.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"

#include <functional>

namespace VorleQuib::ShortcutRunner {

using Opener = std::function<std::optional<QString>(const ShellTarget&)>;

/// Launches the tile through the shell and never waits for it; true when the shell took it. A failure is
/// logged, never shown.
bool Run(const ShortcutAction& action, const Opener& open = &ShellOpen::Open);

} // namespace VorleQuib::ShortcutRunner
