#include "Launcher.h"

#include <fstream>

namespace VorleQuib::Launcher {

std::optional<std::string> CurrentProgram(const std::string& root, const std::string& programName)
{
    std::ifstream file(root + "/current");
    std::string version;
    if (!std::getline(file, version))
        return std::nullopt;
    while (!version.empty() && (version.back() == '\r' || version.back() == ' '))
        version.pop_back();
    // A version is digits and dots; anything else could name another folder.
    if (version.empty() || version.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    return root + "/app-" + version + "/" + programName;
}

} // namespace VorleQuib::Launcher
