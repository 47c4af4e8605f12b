#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsFeature.h"

#include "VorleQuib.App/Features/KeyboardShortcuts/HotkeyService.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsPane.h"
#include "VorleQuib.App/Host/FeatureHost.h"

namespace VorleQuib {

void KeyboardShortcutsFeature::Register(FeatureHost& host)
{
    host.Panes[SettingsSection::KeyboardShortcuts] = [](const SettingsContext& context) {
        return KeyboardShortcutsPane::Build(context);
    };
    // Started once every feature has registered, so that the service knows which workspaces there are.
    host.Started.push_back([&settings = host.Settings] { HotkeyService::Instance().Start(settings); });
    host.Stopped.push_back([] { HotkeyService::Instance().Shutdown(); });
}

} // namespace VorleQuib
