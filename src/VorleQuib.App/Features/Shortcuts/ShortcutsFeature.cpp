/*
 * Enters the shortcuts widget in the host's tables: how to create it, how wide it is, which
 * settings key it uses and which pane edits it.
 */
#include "VorleQuib.App/Features/Shortcuts/ShortcutsFeature.h"

#include "VorleQuib.App/Features/Shortcuts/ShortcutsSettingsPane.h"
#include "VorleQuib.App/Features/Shortcuts/ShortcutsWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

void ShortcutsFeature::Register(FeatureHost& host)
{
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new ShortcutsWidget(context); };
    // Read clamps the stored settings first, so the width follows the clamped value.
    widget.Width = [](const WidgetSizing& sizing) {
        return ShortcutsSettingsPane::Read(sizing.Settings).Size.Width.ScreenPoints();
    };
    widget.SettingsKeys = {ShortcutsWidgetSettings::Key};
    // Registering again replaces the entry instead of keeping the first.
    host.Widgets.insert_or_assign(QuibWidgetId::Shortcuts, std::move(widget));
    host.WidgetPanes.insert_or_assign(QuibWidgetId::Shortcuts, &ShortcutsSettingsPane::Build);
}

void ShortcutsFeature::OpenSettings(const QString& section)
{
    FeatureRegistry::RunCommand(QStringLiteral("settings.open:") + section);
}

} // namespace VorleQuib
