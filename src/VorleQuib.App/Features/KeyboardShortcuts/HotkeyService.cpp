/*
 * Turns the stored shortcut settings and the set of switched-on features into system-wide hotkeys,
 * and each press into a feature command. The setters only write to the settings store; its Changed
 * signal leads to Refresh, which plans the chords and applies them to the registrations. A press
 * takes the other way: OnHotkey posts it to dispatcher_, and Pressed, Perform and Run carry it out
 * on the UI thread. A non-null hotkeys_ means started; until Start has run, settings read as
 * defaults and edits are not saved.
 */
#include "VorleQuib.App/Features/KeyboardShortcuts/HotkeyService.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Host/UiWatchdog.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Shortcuts/ShortcutAssignment.h"
#include "VorleQuib.Platform/Hotkeys/KeyboardLayout.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTime>

namespace VorleQuib {
namespace {

/// Only for the short test of whether the system would take a chord.
constexpr int ProbeId = 100;
constexpr auto SlowPress = std::chrono::milliseconds(250);
const QString ShelfCommand = QStringLiteral("clipboard.shelf");
const QString ToggleCommand = QStringLiteral("workspace.toggle:");

// The length is passed along, so the key's characters need no terminator.
QString Key()
{
    return QString::fromUtf8(NavigationShortcutsSettings::Key.data(),
                             qsizetype(NavigationShortcutsSettings::Key.size()));
}

// Uses the steady clock, so that setting the system's time cannot distort the intervals between
// presses.
HotkeyPresses::Milliseconds TickCount()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

QString Written(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

/// The host once every feature has registered; nothing before.
FeatureHost* PublishedHost()
{
    return FeatureRegistry::IsInitialized() ? &FeatureRegistry::Host() : nullptr;
}

} // namespace

HotkeyService& HotkeyService::Instance()
{
    // Never destroyed: it may be asked during the last steps of quitting.
    static HotkeyService* instance = new HotkeyService();
    return *instance;
}

HotkeyService::System HotkeyService::DefaultSystem()
{
    return {.CreateHotkeys = GlobalHotkeys::Create,
            .AltGrKeys = KeyboardLayout::AltGrKeys,
            .CharacterOf = KeyboardLayout::CharacterOf};
}

// Takes the system calls only; nothing is registered before Start.
HotkeyService::HotkeyService(System system) : system_(std::move(system)) {}

HotkeyService::~HotkeyService()
{
    Shutdown();
}

void HotkeyService::Start(SettingsStore& settings)
{
    if (hotkeys_)
        return;
    settings_ = &settings;
    // Must be created on the UI thread, since calls posted to it run on the thread it belongs to.
    // It exists before the hotkeys do, so that a first press already finds it.
    dispatcher_ = std::make_unique<QObject>();
    hotkeys_ = system_.CreateHotkeys([this](int id) { OnHotkey(id); });
    // A chord that the system dropped by itself shows as in use, not as working.
    if (hotkeys_)
        hotkeys_->OnLost([this](int id) {
            if (registrations_.Lost(id))
                emit Changed();
        });
    if (system_.Watchdog)
        watchdog_ = std::make_unique<UiWatchdog>();
    // Comes before the first Refresh, because the plan asks TypesACharacter, which looks in the
    // set read here. The set is read again only when a recording begins.
    ReadKeyboardLayout();
    Log::Info("hotkeys: started, enabled={0}, keyboard has AltGr={1}", Written(Settings().IsEnabled),
              Written(!altGrKeys_.empty()));

    // Either signal may change which chords are wanted: the settings directly, the layout through
    // the features that are on. Refresh itself changes to the UI thread where needed.
    connections_.push_back(connect(settings_, &SettingsStore::Changed, this, [this] { Refresh(); }));
    connections_.push_back(connect(&FeatureRegistry::Events(), &FeatureRegistryEvents::LayoutInvalidated, this,
                                   [this] { Refresh(); }));
    Refresh();
}

// The order matters. Signals are cut first so that none starts a refresh midway; the chords are
// released while hotkeys_ still exists, since SystemCalls answers NotServed without it; and the
// source of presses goes before the dispatcher they are posted to. settings_ is kept, so the store
// must outlive later calls to Settings or Store.
void HotkeyService::Shutdown()
{
    if (!hotkeys_)
        return;
    for (const QMetaObject::Connection& connection : std::exchange(connections_, {}))
        disconnect(connection);
    registrations_.UnregisterAll(SystemCalls());
    hotkeys_.reset();
    watchdog_.reset();
    // Presses still queued for the UI thread go with it, and no longer count as waiting for an answer.
    dispatcher_.reset();
    presses_.Forget();
}

NavigationShortcutsSettings HotkeyService::Settings() const
{
    return settings_ ? settings_->Get<NavigationShortcutsSettings>(Key()) : NavigationShortcutsSettings();
}

ShortcutChord HotkeyService::ChordFor(ShortcutDestination destination) const
{
    const NavigationShortcutsSettings settings = Settings();
    return settings.EffectiveChord(destination, settings.ResolvedDefaultModifiers(), Digits());
}

// Asks IsOn rather than IsAvailable, so a filter that hides a workspace for a while does not
// change the digits of the others. RefreshNow uses the same test, which keeps ChordFor in step
// with the plan.
DigitFunction HotkeyService::Digits() const
{
    return NavigationShortcuts::Digits([this](ShortcutDestination destination) { return IsOn(destination); });
}

// Looks only at what is registered, not at whether it is switched on. The clipboard counts with
// either its workspace or its shelf command.
bool HotkeyService::IsInThisBuild(ShortcutDestination destination) const
{
    const FeatureHost* host = PublishedHost();
    if (!host)
        return false;
    const std::optional<VorleMode> mode = NavigationShortcuts::Mode(destination);
    if (mode && host->Workspaces.contains(*mode))
        return true;
    return destination == ShortcutDestination::Clipboard && host->Commands.contains(ShelfCommand);
}

QString HotkeyService::KeyLabel(std::uint32_t virtualKey) const
{
    return ShortcutKeys::Label(virtualKey, system_.CharacterOf);
}

ShortcutPlanEntry HotkeyService::Assign(const std::optional<ShortcutChord>& chord,
                                        ShortcutDestination destination)
{
    // Without a store nothing could be saved, so the answer is Invalid at once.
    if (!settings_)
        return {.Destination = destination, .Issue = ShortcutIssue::Invalid};
    const ShortcutAssignmentContext context{
        .TypesACharacter = [this](std::uint32_t key) { return TypesACharacter(key); },
        .Digits = Digits(),
        .CanRegister = [this](const ShortcutChord& candidate) { return CanRegister(candidate); },
    };
    // Make decides on the chord and may call back into this object to test it. An empty Stored
    // means that there is nothing to save; the entry is returned either way.
    ShortcutAssignment assignment = ShortcutAssignment::Make(Settings(), chord, destination, context);
    if (assignment.Stored)
        Store(*assignment.Stored);
    return assignment.Entry;
}

void HotkeyService::RestoreDefault(ShortcutDestination destination)
{
    // A default-constructed binding stands for "no own chord", which brings the standard one back.
    Store(Settings().With(destination, ShortcutBinding()));
}

void HotkeyService::RestoreAllDefaults()
{
    Store(Settings().WithDefaultBindings());
}

void HotkeyService::SetEnabled(bool enabled)
{
    NavigationShortcutsSettings settings = Settings();
    settings.IsEnabled = enabled;
    Store(settings);
}

void HotkeyService::SetDefaultModifiers(std::uint32_t modifiers)
{
    // Earlier refusals are forgotten before storing, because storing is what leads to the refresh
    // that tries the new chords.
    registrations_.ClearRefused();
    Store(Settings().WithDefaultModifiers(modifiers));
}

void HotkeyService::Store(const NavigationShortcutsSettings& settings)
{
    if (settings_)
        settings_->Set(Key(), settings);
}

void HotkeyService::BeginCapture()
{
    // A repeated call does nothing. The flag is set before the chords are released, so a refresh
    // arriving meanwhile cannot register them again.
    if (std::exchange(capturing_, true))
        return;
    ReadKeyboardLayout();
    registrations_.UnregisterAll(SystemCalls());
}

void HotkeyService::EndCapture()
{
    // Clears the flag first, as Refresh returns early while it is set. Without a matching
    // BeginCapture nothing happens.
    if (!std::exchange(capturing_, false))
        return;
    registrations_.ClearRefused();
    Refresh();
}

void HotkeyService::Refresh()
{
    // A call from another thread is posted and returns at once, so its caller cannot count on the
    // registrations being up to date yet.
    if (dispatcher_ && QThread::currentThread() != dispatcher_->thread()) {
        QMetaObject::invokeMethod(
            dispatcher_.get(), [this] { Refresh(); }, Qt::QueuedConnection);
        return;
    }
    // refreshing_ stops recursion: RefreshNow emits Changed, and a listener that calls Refresh
    // from there gets no second run.
    if (!hotkeys_ || !settings_ || capturing_ || refreshing_)
        return;
    refreshing_ = true;
    Guarded("hotkeys: refresh failed: ", [this] { RefreshNow(); });
    refreshing_ = false;
}

void HotkeyService::RefreshNow()
{
    const NavigationShortcutsSettings settings = Settings();
    const ShortcutPlanInputs inputs{
        .Modifiers = settings.ResolvedDefaultModifiers(),
        .IsAvailable = [this](ShortcutDestination destination) { return IsAvailable(destination); },
        .TypesACharacter = [this](std::uint32_t key) { return TypesACharacter(key); },
        .NumberedFirst = [this](ShortcutDestination destination) { return IsOn(destination); },
    };
    // Apply tells whether anything changed, so listeners hear nothing of a refresh that left all
    // as it was.
    if (registrations_.Apply(NavigationShortcuts::Plan(settings, inputs), SystemCalls()))
        emit Changed();
}

void HotkeyService::ReadKeyboardLayout()
{
    altGrKeys_ = system_.AltGrKeys ? system_.AltGrKeys() : std::set<std::uint32_t>();
}

// Tries the chord for real under the probe id and releases it at once. Register returns 0 on
// success; any other value means that the system refused.
bool HotkeyService::CanRegister(const ShortcutChord& chord)
{
    if (!hotkeys_)
        return false;
    if (hotkeys_->Register(ProbeId, ShortcutModifiers::Native(std::uint32_t(chord.Modifiers)),
                           std::uint32_t(chord.KeyCode)) != 0)
        return false;
    hotkeys_->Unregister(ProbeId);
    return true;
}

// The calls test hotkeys_ each time they run, not when they are made, so they answer NotServed
// before Start and after Shutdown.
HotkeySystem HotkeyService::SystemCalls()
{
    return {
        .Register =
            [this](int id, std::uint32_t modifiers, std::uint32_t key) {
                return hotkeys_ ? hotkeys_->Register(id, modifiers, key) : GlobalHotkeys::NotServed;
            },
        .Unregister = [this](int id) { return hotkeys_ ? hotkeys_->Unregister(id) : GlobalHotkeys::NotServed; },
    };
}

// A workspace that is on decides alone: if a filter hides the clipboard workspace, the clipboard
// is unavailable even when its shelf is registered. The shelf counts only while that workspace is
// off or absent.
bool HotkeyService::Has(ShortcutDestination destination, bool withFilters) const
{
    if (!settings_ || !PublishedHost())
        return false;
    const std::optional<VorleMode> mode = NavigationShortcuts::Mode(destination);
    const std::vector<VorleMode> enabled = EnabledWorkspaces(false);
    if (mode && std::find(enabled.begin(), enabled.end(), *mode) != enabled.end())
        return !withFilters || Allowed(*mode);
    return destination == ShortcutDestination::Clipboard && PublishedHost()->Commands.contains(ShelfCommand);
}

// The result keeps the order of WorkspaceAvailability::Workspaces. A workspace that is not
// registered, or has no test for being enabled, is left out.
std::vector<VorleMode> HotkeyService::EnabledWorkspaces(bool withFilters) const
{
    std::vector<VorleMode> enabled;
    const FeatureHost* host = PublishedHost();
    if (!host || !settings_)
        return enabled;
    for (const VorleMode mode : WorkspaceAvailability::Workspaces) {
        const auto definition = host->Workspaces.find(mode);
        if (definition == host->Workspaces.end() || !definition->second.IsEnabled)
            continue;
        bool on = false;
        // A test that fails counts as off for its workspace only.
        try {
            on = definition->second.IsEnabled(*settings_);
        } catch (...) {
            on = false;
        }
        if (on && (!withFilters || Allowed(mode)))
            enabled.push_back(mode);
    }
    return enabled;
}

// One refusing filter is enough to hide a workspace. Quib is never put to the filters, and without
// a published host nothing is hidden.
bool HotkeyService::Allowed(VorleMode mode)
{
    if (mode == VorleMode::Quib)
        return true;
    const FeatureHost* host = PublishedHost();
    if (!host)
        return true;
    for (const auto& filter : host->WorkspaceFilters) {
        // A filter that fails neither allows nor forbids.
        try {
            if (filter && !filter(mode))
                return false;
        } catch (...) {
        }
    }
    return true;
}

void HotkeyService::OnHotkey(int id)
{
    // Counted before it is posted, so that the UI thread cannot handle the press before it is
    // known. If the post fails, Dropped below takes it back and the pending count stays right.
    presses_.Arrived(id, TickCount());
    // The press must not wait for the UI thread, which may be the one that is stuck.
    if (dispatcher_ && QMetaObject::invokeMethod(
                           dispatcher_.get(), [this, id] { Pressed(id); }, Qt::QueuedConnection))
        return;
    presses_.Dropped(id);
}

void HotkeyService::Pressed(int id)
{
    // Comes before the id check and the command, so that even an unknown id or a slow command no
    // longer counts as waiting.
    presses_.Handled();
    // Ids are the destination's value plus one: id 1 is the destination with value 0, and ids
    // outside the list are ignored.
    if (id < 1 || id > int(NavigationShortcuts::All.size()))
        return;
    QElapsedTimer stopwatch;
    stopwatch.start();
    Guarded("hotkeys: press failed: ", [&] { Perform(ShortcutDestination(id - 1)); });
    // Measures only the work done here, not the time the press spent in the queue.
    if (const qint64 elapsed = stopwatch.elapsed(); elapsed > SlowPress.count())
        Log::Info("hotkeys: {0} took {1} ms to answer", HotkeyRegistrations::NameOfId(id), elapsed);
}

void HotkeyService::Perform(ShortcutDestination destination)
{
    // The press was queued, so the settings and features may have changed since; both are checked
    // again here.
    if (!Settings().IsEnabled) {
        Log::Info("hotkeys: {0} pressed, shortcuts are off", destination);
        return;
    }
    if (!IsAvailable(destination)) {
        Log::Info("hotkeys: {0} pressed, its feature is off", destination);
        // The chord was still registered for a feature that is off, so the registrations are
        // brought up to date.
        Refresh();
        return;
    }
    const std::vector<VorleMode> enabled = EnabledWorkspaces(true);
    // The clipboard opens its shelf when its workspace is not among the enabled ones, and toggles
    // the workspace otherwise.
    if (destination == ShortcutDestination::Clipboard &&
        std::find(enabled.begin(), enabled.end(), VorleMode::Clipboard) == enabled.end()) {
        Run(destination, ShelfCommand);
        return;
    }
    // Every other destination passed IsAvailable only because it has a mode, so there is a value
    // to read.
    Run(destination, ToggleCommand + NameOf(*NavigationShortcuts::Mode(destination)));
}

void HotkeyService::Run(ShortcutDestination destination, const QString& command)
{
    Log::Info("hotkeys: {0} pressed, running {1}", destination, command);
    // Noted before the command runs, so that the watchdog already knows the shortcut if the
    // command blocks the UI thread.
    UiWatchdog::SetLastShortcut(NameOf(destination) + " at " + QTime::currentTime().toString("HH:mm:ss"));
    if (!FeatureRegistry::RunCommand(command))
        Log::Info("hotkeys: {0} is not registered", command);
}

} // namespace VorleQuib
