#pragma once

#include "VorleQuib.Core/Shortcuts/HotkeyPresses.h"
#include "VorleQuib.Core/Shortcuts/HotkeyRegistrations.h"
#include "VorleQuib.Core/Shortcuts/NavigationShortcuts.h"
#include "VorleQuib.Platform/Hotkeys/GlobalHotkeys.h"

#include <QObject>

#include <memory>
#include <set>

namespace VorleQuib {

class SettingsStore;
class UiWatchdog;

/// Keeps the system-wide workspace shortcuts in step with the settings and with the features that are present
/// and switched on: registers the planned chords, turns a press into the command that toggles its workspace,
/// remembers what became of every destination's shortcut, and offers the edits of the settings pane and the
/// recorder. UI thread, except the presses, which may arrive on the system's own hotkey thread.
class HotkeyService : public QObject {
    Q_OBJECT
public:
    /// What the service asks of the system.
    struct System {
        std::function<std::unique_ptr<GlobalHotkeys>(GlobalHotkeys::PressHandler)> CreateHotkeys =
            GlobalHotkeys::Create;
        std::function<std::set<std::uint32_t>()> AltGrKeys;
        KeyCharacter CharacterOf;
        /// Whether the service watches the UI thread while it runs.
        bool Watchdog = true;
    };

    /// The one service of the program, made on first use.
    static HotkeyService& Instance();

    explicit HotkeyService(System system = DefaultSystem());
    ~HotkeyService() override;

    static System DefaultSystem();

    /// Registers the shortcuts and follows the settings from now on; nothing when started already.
    void Start(SettingsStore& settings);
    /// Lets every shortcut go; harmless when not started.
    void Shutdown();
    bool IsStarted() const { return hotkeys_ != nullptr; }
    /// Presses handed to the UI thread and not handled yet.
    int PendingPresses() const { return presses_.Pending(); }

    /// The stored record, or the defaults.
    NavigationShortcutsSettings Settings() const;
    /// The destination's own chord, else its standard chord with the digits handed out now.
    ShortcutChord ChordFor(ShortcutDestination destination) const;
    DigitFunction Digits() const;
    /// What became of the destination's shortcut at the last refresh.
    ShortcutPlanEntry Status(ShortcutDestination destination) const
    {
        return registrations_.Status(destination);
    }

    /// The destination's workspace is switched on (or, for the clipboard, its shelf is offered).
    bool IsOn(ShortcutDestination destination) const { return Has(destination, false); }
    /// IsOn, and no workspace filter hides it.
    bool IsAvailable(ShortcutDestination destination) const { return Has(destination, true); }
    /// The destination's feature is part of the program at all.
    bool IsInThisBuild(ShortcutDestination destination) const;

    bool TypesACharacter(std::uint32_t virtualKey) const { return altGrKeys_.contains(virtualKey); }
    /// The key's name as the recorder shows it, with the character it types on the layout in use.
    QString KeyLabel(std::uint32_t virtualKey) const;

    /// Saves the destination's chord, or switches its shortcut off without one; the entry tells what became of
    /// it.
    ShortcutPlanEntry Assign(const std::optional<ShortcutChord>& chord, ShortcutDestination destination);
    void RestoreDefault(ShortcutDestination destination);
    /// Every destination back at its standard chord; the master switch and the modifiers stay.
    void RestoreAllDefaults();
    void SetEnabled(bool enabled);
    void SetDefaultModifiers(std::uint32_t modifiers);

    /// While a chord is recorded, no shortcut is registered, so that its keys reach the recorder.
    void BeginCapture();
    void EndCapture();
    bool IsCapturing() const { return capturing_; }

    /// Brings the registrations in line with the settings and the features; from any thread.
    void Refresh();

signals:
    /// A refresh changed a registration or a status.
    void Changed();

private:
    void RefreshNow();
    void ReadKeyboardLayout();
    bool CanRegister(const ShortcutChord& chord);
    void Store(const NavigationShortcutsSettings& settings);
    HotkeySystem SystemCalls();

    bool Has(ShortcutDestination destination, bool withFilters) const;
    std::vector<VorleMode> EnabledWorkspaces(bool withFilters) const;
    static bool Allowed(VorleMode mode);

    /// On the system's thread.
    void OnHotkey(int id);
    /// On the UI thread.
    void Pressed(int id);
    void Perform(ShortcutDestination destination);
    void Run(ShortcutDestination destination, const QString& command);

    System system_;
    HotkeyRegistrations registrations_;
    std::set<std::uint32_t> altGrKeys_;
    SettingsStore* settings_ = nullptr;
    std::unique_ptr<GlobalHotkeys> hotkeys_;
    /// Lives on the UI thread: presses and refreshes from other threads are posted to it.
    std::unique_ptr<QObject> dispatcher_;
    std::unique_ptr<UiWatchdog> watchdog_;
    std::vector<QMetaObject::Connection> connections_;
    HotkeyPresses presses_;
    bool capturing_ = false;
    bool refreshing_ = false;
};

} // namespace VorleQuib
