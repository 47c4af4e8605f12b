#pragma once

#include "VorleQuib.App/Host/FeatureHost.h"

namespace VorleQuib {

/// The clipboard's settings section and the clipboard widget's options. UI thread only.
namespace ClipboardSettingsPane {

/// The six cards of the section.
std::vector<Element*> Build(const SettingsContext& context);
/// The widget's one card.
void BuildWidget(const SettingsContext& context, const std::function<void(Element*)>& add);

} // namespace ClipboardSettingsPane
} // namespace VorleQuib
