#pragma once

#include "VorleQuib.App/Overlay/Manager/IOverlayWindow.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

class DisplayWatcher;
class SettingsStore;

/// Owns the overlay windows, one for each display that the general settings choose. It rebuilds them when
/// displays change (after a quiet second) and when the choice changes, collapses the overlay of a display that
/// a full-screen application covers, pauses and resumes them, previews appearance changes, runs the demo and
/// toggles workspaces on the display under the pointer. UI thread only.
class OverlayManager : public QObject {
    Q_OBJECT
public:
    /// One connected display, as the displays pane lists it.
    struct DisplayInfo {
        /// The monitor's device name, as stored in GeneralSettings::SelectedDisplays.
        QString Id;
        /// The monitor's own name, shown to the user.
        QString Name;
        bool IsPrimary = false;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        /// The current settings show an overlay on it.
        bool IsOn = false;
        /// Physical pixels per device-independent pixel on this display.
        double Scale = 1;

        bool operator==(const DisplayInfo&) const = default;
    };

    /// What the manager asks of the desktop; the defaults ask the system.
    struct DesktopServices {
        std::function<std::vector<Desktop::Monitor>()> Monitors = &Desktop::Monitors;
        std::function<PixelPoint()> CursorPosition = &Desktop::CursorPosition;
        std::function<std::optional<Desktop::Monitor>(std::span<const Desktop::WindowHandle>)>
            FullscreenMonitor = &Desktop::FullscreenMonitor;
    };

    using WindowFactory = std::function<std::unique_ptr<IOverlayWindow>(const Desktop::Monitor&)>;

    static constexpr Seconds DisplayQuiet{1.0};
    static constexpr Seconds FullscreenInterval{1.0};
    static constexpr Seconds PreviewDuration{1.4};
    static constexpr Seconds PreviewReopenDelay{0.45};
    static constexpr Seconds DemoInterval{1.5};

    /// The program's manager: its windows are the overlay windows of the displays, whose context menus offer
    /// `openSettings` and `quit`.
    OverlayManager(SettingsStore& store, std::function<void()> openSettings, std::function<void()> quit);
    /// With windows and desktop of the caller's; `watcher` tells of display changes (none: it hears none).
    OverlayManager(SettingsStore& store, WindowFactory windows, DesktopServices desktop,
                   std::unique_ptr<DisplayWatcher> watcher);
    ~OverlayManager() override;

    /// Once, after construction. `open` opens every overlay's opening workspace; `demo` opens and closes them
    /// every 1.5 s. With either, no window takes the foreground when its panel opens, for the whole run.
    void Start(bool open, bool demo);

    /// Every connected display, in the system's order.
    std::vector<DisplayInfo> Displays() const;
    /// What the windows were built for: a change of it rebuilds them.
    static QString DisplayKey(const GeneralSettings& settings);

    /// Shuts every window down and makes one for each chosen display.
    void Rebuild();
    /// Collapses the overlay of a display covered by a full-screen application and restores the others. Only
    /// a change of the covered display is applied, unless `force`.
    void CheckFullscreen(bool force = false);

    /// Paused, every overlay is closed and hidden; rebuilds go on with hidden windows.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    /// Opens every closed overlay for 1.4 s after the last call, to show an appearance change.
    void Preview();
    /// Closes the previews and opens them again 0.45 s later, to show the opening motion itself.
    void PreviewOpening();

    /// The window of the display under the pointer, else the first; nothing without windows.
    IVorleHost* WindowUnderPointer() const;
    /// Opens, switches or closes a workspace on the window under the pointer, as a shortcut does.
    void ToggleWorkspace(VorleMode mode);

    /// Stops everything and shuts every window down.
    void Shutdown();

    /// The windows, in the order of the displays.
    std::vector<IOverlayWindow*> Windows() const;

private:
    struct Slot {
        std::unique_ptr<IOverlayWindow> Window;
        /// What the window's closed layer was last told about full screen.
        bool Covered = false;
    };

    GeneralSettings CurrentSettings() const;
    IOverlayWindow* WindowAt(PixelPoint point) const;
    void HideWindow(IOverlayWindow& window);
    void EndPreviews();
    void OnKeyChanged(const QString& key);
    void OnSettingsChanged();
    void RefreshWindows(const std::optional<QString>& key);
    void DemoTick();

    SettingsStore& store_;
    WindowFactory windows_;
    DesktopServices desktop_;
    std::unique_ptr<DisplayWatcher> watcher_;
    std::vector<Slot> slots_;
    Timer displayTimer_;
    Timer fullscreenTimer_;
    Timer previewTimer_;
    std::optional<Timer> demoTimer_;
    QString displayKey_;
    std::optional<QString> lastFullscreen_;
    bool activateOnOpen_ = true;
    bool paused_ = false;
    bool shutDown_ = false;
};

} // namespace VorleQuib
