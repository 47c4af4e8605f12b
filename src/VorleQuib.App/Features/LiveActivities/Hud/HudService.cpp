#include "VorleQuib.App/Features/LiveActivities/Hud/HudService.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Hud/HudKeyLogic.h"
#include "VorleQuib.Core/Hud/VolumeKeyFilter.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Platform/Audio/AudioEndpoint.h"
#include "VorleQuib.Platform/Brightness/BrightnessMonitor.h"
#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

namespace VorleQuib {
namespace {

VolumeKeyEvent::Kind KindOf(HookedKey::Kind kind)
{
    switch (kind) {
    case HookedKey::Kind::Down: return VolumeKeyEvent::Kind::Down;
    case HookedKey::Kind::Up: return VolumeKeyEvent::Kind::Up;
    case HookedKey::Kind::Other: return VolumeKeyEvent::Kind::Other;
    }
    return VolumeKeyEvent::Kind::Other;
}

} // namespace

/// What the hook's thread uses. It is shared with that thread, which may outlive a hook that gave up waiting
/// for its end.
struct HudService::KeyState {
    VolumeKeyFilter Filter;
    HudService::CanShow CanShow;
    std::function<void(HudIndicator)> Raise;

    /// One step of the volume, or false to leave the key to the system.
    bool Handle(HudKey key, bool fine, const VolumeKeyHook::IsShown& isShown)
    {
        // With no overlay to show it, the system changes the volume and shows its own indicator.
        if (!CanShow || !CanShow(isShown))
            return false;
        double shown = 0;
        const bool written = AudioEndpoint::Update([&](AudioEndpoint::Level level) {
            const HudVolumeChange change = HudKeyLogic::ApplyVolume(key, level.Volume, level.Muted, fine);
            shown = change.Shown;
            return AudioEndpoint::Level{change.Volume, change.Muted};
        });
        if (!written)
            return false;
        Raise(HudIndicator::Of(HudKind::Volume, shown));
        return true;
    }
};

HudService::HudService(const ILiveActivitySettingsSource& settings, CanShow canShow,
                       std::optional<QString> backlight)
    : settings_(settings), canShow_(std::move(canShow)), backlight_(std::move(backlight)), ui_(*this)
{
}

HudService::~HudService()
{
    Stop();
}

void HudService::Start()
{
    if (started_)
        return;
    started_ = true;
    settingsChanged_ =
        connect(&settings_, &ILiveActivitySettingsSource::Changed, this, &HudService::ApplySettings);
    ApplySettings();
}

void HudService::Stop()
{
    if (!started_)
        return;
    started_ = false;
    disconnect(settingsChanged_);
    Unhook();
}

void HudService::WatchOverlays(std::vector<std::uintptr_t> windows)
{
    overlays_ = std::move(windows);
    if (hook_)
        hook_->Watch(overlays_);
}

bool HudService::IsHooked() const
{
    return hook_ && hook_->IsHooked();
}

void HudService::ApplySettings()
{
    if (settings_.LiveActivities().EnableHUDReplacement)
        Hook();
    else
        Unhook();
}

void HudService::Hook()
{
    // A hook whose installation failed stays, so that it is not tried again until the indicator is switched
    // off and on.
    if (!hook_) {
        auto state = std::make_shared<KeyState>();
        state->CanShow = canShow_;
        state->Raise = [ui = ui_, this](HudIndicator indicator) {
            ui.Post([this, indicator] { emit Indicator(indicator); });
        };
        hook_ = VolumeKeyHook::Start(
            [state](const HookedKey& key, const VolumeKeyHook::IsShown& isShown) {
                const VolumeKeyEvent event{
                    .VirtualKey = key.VirtualKey, .Message = KindOf(key.Message), .Injected = key.Injected};
                return state->Filter.Filter(
                    event, [&](HudKey volumeKey) { return state->Handle(volumeKey, key.Fine, isShown); });
            },
            canShow_);
        hook_->Watch(overlays_);
    }
    if (!brightness_) {
        brightnessReports_ = std::make_shared<std::atomic<int>>(0);
        QString failure;
        brightness_ = BrightnessMonitor::Start(
            [ui = ui_, this, reports = brightnessReports_](std::uint32_t percent) {
                // The first report of a registration is the level it found, not a change.
                if ((*reports)++ == 0)
                    return;
                const HudIndicator indicator = HudIndicator::Of(HudKind::Brightness, percent / 100.0);
                ui.Post([this, reports, indicator] {
                    if (brightness_ && reports == brightnessReports_)
                        emit Indicator(indicator);
                });
            },
            failure, backlight_);
        if (!brightness_)
            Log::Info("hud: brightness notifications unavailable: {0}", failure);
    }
}

void HudService::Unhook()
{
    hook_.reset();
    brightness_.reset();
}

} // namespace VorleQuib
