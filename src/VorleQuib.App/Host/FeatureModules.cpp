#include "VorleQuib.App/Host/FeatureModules.h"

#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsFeature.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivitiesFeature.h"
#include "VorleQuib.App/Features/Quib/QuibFeature.h"
#include "VorleQuib.App/Features/Terminal/TerminalFeature.h"
#include "VorleQuib.App/Features/Tray/TrayFeature.h"
#include "VorleQuib.App/Overlay/GlassFeature.h"

namespace VorleQuib {

namespace {

template <class Module>
FeatureModule Row(const char* name)
{
    return {name, [] { return std::unique_ptr<IFeatureModule>(std::make_unique<Module>()); }};
}

// A feature joins here, with one row in its place of this order (and its header and library):
// AIUsageFeature, AgentsFeature, CalendarFeature, NetworkFeature, GlassFeature, KeyboardShortcutsFeature,
// LiveActivitiesFeature, MediaFeature, MirrorFeature, QuibFeature, NotesFeature, OnboardingFeature,
// ClipboardFeature, PowerFeature, PulseFeature, ScreenshotFeature, ShortcutsFeature, TerminalFeature,
// TimerFeature, TodosFeature, TrayFeature, UpdatesFeature, WeatherFeature, WhatsAppFeature.
const std::vector<FeatureModule> Modules = {
    Row<GlassFeature>("GlassFeature"),
    Row<KeyboardShortcutsFeature>("KeyboardShortcutsFeature"),
    Row<LiveActivitiesFeature>("LiveActivitiesFeature"),
    Row<QuibFeature>("QuibFeature"),
    Row<TerminalFeature>("TerminalFeature"),
    Row<TrayFeature>("TrayFeature"),
};

} // namespace

std::span<const FeatureModule> FeatureModules::All()
{
    return Modules;
}

} // namespace VorleQuib
