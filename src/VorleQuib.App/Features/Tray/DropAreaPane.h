#pragma once

#include <vector>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The settings of the drop area and its video downloads: the width, the downloader's switches, its quality and
/// save folder. Every control writes "dropAreaSettings" at once.
std::vector<Element*> DropAreaPane(const SettingsContext& context);

} // namespace VorleQuib
