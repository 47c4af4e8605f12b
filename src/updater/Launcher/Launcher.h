#pragma once

#include <optional>
#include <string>

namespace VorleQuib::Launcher {

/// The program of the version that "current" in `root` names: root/app-VERSION/PROGRAM. Nothing when the file
/// is missing or names nothing.
std::optional<std::string> CurrentProgram(const std::string& root, const std::string& programName);

} // namespace VorleQuib::Launcher
