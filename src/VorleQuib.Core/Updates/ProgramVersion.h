#pragma once

#include <QString>

namespace VorleQuib {

/// This program's version as shown and stored (the About pane, the last seen version, the feed's comparisons):
/// the one the build names, through UpdatePolicy::DisplayVersion.
const QString& ProgramVersion();

} // namespace VorleQuib
