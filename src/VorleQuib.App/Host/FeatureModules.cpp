#include "VorleQuib.App/Host/FeatureModules.h"

#include "VorleQuib.App/Features/AIUsage/AIUsageFeature.h"
#include "VorleQuib.App/Features/Agents/AgentsFeature.h"
#include "VorleQuib.App/Features/Calendar/CalendarFeature.h"
#include "VorleQuib.App/Features/Chat/WhatsAppFeature.h"
#include "VorleQuib.App/Features/Connectivity/NetworkFeature.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsFeature.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivitiesFeature.h"
#include "VorleQuib.App/Features/Media/MediaFeature.h"
#include "VorleQuib.App/Features/Mirror/MirrorFeature.h"
#include "VorleQuib.App/Features/Notes/NotesFeature.h"
#include "VorleQuib.App/Features/Onboarding/OnboardingFeature.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardFeature.h"
#include "VorleQuib.App/Features/Power/PowerFeature.h"
#include "VorleQuib.App/Features/Pulse/PulseFeature.h"
#include "VorleQuib.App/Features/Quib/QuibFeature.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotFeature.h"
#include "VorleQuib.App/Features/Shortcuts/ShortcutsFeature.h"
#include "VorleQuib.App/Features/Terminal/TerminalFeature.h"
#include "VorleQuib.App/Features/Timers/TimerFeature.h"
#include "VorleQuib.App/Features/Todos/TodosFeature.h"
#include "VorleQuib.App/Features/Tray/TrayFeature.h"
#include "VorleQuib.App/Features/Updates/UpdatesFeature.h"
#include "VorleQuib.App/Features/Weather/WeatherFeature.h"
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
    Row<AIUsageFeature>("AIUsageFeature"),
    Row<AgentsFeature>("AgentsFeature"),
    Row<CalendarFeature>("CalendarFeature"),
    Row<NetworkFeature>("NetworkFeature"),
    Row<GlassFeature>("GlassFeature"),
    Row<KeyboardShortcutsFeature>("KeyboardShortcutsFeature"),
    Row<LiveActivitiesFeature>("LiveActivitiesFeature"),
    Row<MediaFeature>("MediaFeature"),
    Row<MirrorFeature>("MirrorFeature"),
    Row<QuibFeature>("QuibFeature"),
    Row<NotesFeature>("NotesFeature"),
    Row<OnboardingFeature>("OnboardingFeature"),
    Row<ClipboardFeature>("ClipboardFeature"),
    Row<PowerFeature>("PowerFeature"),
    Row<PulseFeature>("PulseFeature"),
    Row<ScreenshotFeature>("ScreenshotFeature"),
    Row<ShortcutsFeature>("ShortcutsFeature"),
    Row<TerminalFeature>("TerminalFeature"),
    Row<TimerFeature>("TimerFeature"),
    Row<TodosFeature>("TodosFeature"),
    Row<TrayFeature>("TrayFeature"),
    Row<UpdatesFeature>("UpdatesFeature"),
    Row<WeatherFeature>("WeatherFeature"),
    Row<WhatsAppFeature>("WhatsAppFeature"),
};

} // namespace

std::span<const FeatureModule> FeatureModules::All()
{
    return Modules;
}

} // namespace VorleQuib
