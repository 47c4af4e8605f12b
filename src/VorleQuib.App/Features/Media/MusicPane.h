#pragma once

#include <functional>
#include <vector>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The Music section of the settings window and the settings of the Media and Volume widgets. Every control
/// writes its change at once.
namespace MusicPane {

std::vector<Element*> Build(const SettingsContext& context);
void PlayerRows(const SettingsContext& context, const std::function<void(Element*)>& add);
void VolumeRows(const SettingsContext& context, const std::function<void(Element*)>& add);

} // namespace MusicPane

} // namespace VorleQuib
