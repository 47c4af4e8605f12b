#pragma once

#include "VorleQuib.Core/Shortcuts/ShortcutsWidgetSettings.h"

#include <functional>

namespace VorleQuib {

class Element;
class SettingsStore;
class TextBox;
struct SettingsContext;

/// The shortcuts widget's options: its size and columns, the quick switches it shows, the launch tiles and a
/// form that adds one. Every change is stored at once; the panel rebuilds the widget.
namespace ShortcutsSettingsPane {

ShortcutsWidgetSettings Read(SettingsStore& store);
void Update(SettingsStore& store,
            const std::function<ShortcutsWidgetSettings(ShortcutsWidgetSettings)>& change);
void Build(const SettingsContext& context, const std::function<void(Element*)>& add);
TextBox* Field(const QString& placeholder);

} // namespace ShortcutsSettingsPane
} // namespace VorleQuib
