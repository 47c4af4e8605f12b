#pragma once

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/LiveActivities/HudIndicator.h"
#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

class BrightnessMonitor;
class ILiveActivitySettingsSource;

/// Turns the volume keys and every change of the display's brightness into indicators for the hub. While the
/// indicator replaces the system's own (the live-activity setting), it takes the volume keys from the system
/// whenever an overlay window is visible and changes the default output's volume itself. Made, started and
/// stopped by the hub; Indicator is raised on the UI thread.
class HudService : public QObject {
    Q_OBJECT
public:
    /// Whether some overlay window is visible, asked on the keyboard hook's thread with the hook's way of
    /// asking about a window there.
    using CanShow = std::function<bool(const VolumeKeyHook::IsShown& isShown)>;

    /// `backlight` is where Linux looks for backlight devices, when not the system's folder.
    HudService(const ILiveActivitySettingsSource& settings, CanShow canShow,
               std::optional<QString> backlight = std::nullopt);
    ~HudService() override;

    void Start();
    void Stop();

    /// The overlay windows, as Desktop::WindowHandle names them, whose showing and hiding changes what
    /// `canShow` says; the hub gives them anew whenever its list changes.
    void WatchOverlays(std::vector<std::uintptr_t> windows);

    /// The keyboard hook's thread runs.
    bool IsHooked() const;
    bool HasBrightnessReports() const { return brightness_ != nullptr; }

signals:
    void Indicator(const VorleQuib::HudIndicator& indicator);

private:
    struct KeyState;

    void ApplySettings();
    void Hook();
    void Unhook();

    const ILiveActivitySettingsSource& settings_;
    CanShow canShow_;
    std::optional<QString> backlight_;
    UiDispatcher ui_;
    std::vector<std::uintptr_t> overlays_;
    std::unique_ptr<VolumeKeyHook> hook_;
    std::unique_ptr<BrightnessMonitor> brightness_;
    /// Reports since the last registration, counted on the system's thread.
    std::shared_ptr<std::atomic<int>> brightnessReports_ = std::make_shared<std::atomic<int>>(0);
    QMetaObject::Connection settingsChanged_;
    bool started_ = false;
};

} // namespace VorleQuib
