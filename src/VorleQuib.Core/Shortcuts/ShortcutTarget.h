#pragma once

#include "VorleQuib.Core/Shortcuts/ShortcutsWidgetSettings.h"
#include "VorleQuib.Core/Terminal/TerminalShell.h"

#include <optional>

namespace VorleQuib {

enum class ShortcutTargetKind {
    /// Nothing to launch.
    None,
    /// A path or a program, started with the tile's arguments.
    Path,
    /// A URI with a scheme, opened by its handler without arguments.
    Uri,
};

/// What the shell is asked to open for a tile.
struct LaunchPlan {
    QString File;
    QString Arguments;
    std::optional<QString> WorkingFolder;

    bool operator==(const LaunchPlan&) const = default;
};

/// How a launch tile's target is recognised, cleaned, named and turned into a launch.
namespace ShortcutTarget {

/// Trimmed, without one pair of surrounding double quotes.
QString Unquote(const QString& target);
bool IsPath(const QString& target);
ShortcutTargetKind Classify(const QString& target);
/// A path has its leading "~" and its %NAME% references expanded, and starts in its own folder.
std::optional<LaunchPlan>
Plan(const ShortcutAction& action,
     const TerminalShellEnvironment& environment = TerminalShellEnvironment::Current());
/// The name a tile takes when the user gives none: the file's name without extension, or a web address's host.
QString DefaultName(const QString& target);

} // namespace ShortcutTarget
} // namespace VorleQuib
