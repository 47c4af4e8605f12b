#pragma once

#include "VorleQuib.App/Features/LiveActivities/IHudView.h"
#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/LiveActivities/ActiveLiveActivities.h"
#include "VorleQuib.Core/LiveActivities/HudIndicator.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace VorleQuib {

class BatteryService;
class BluetoothService;
class DownloadsService;
class HudService;
class IVorleHost;
class LiveActivityLayer;

/// What a staging pass puts in a closed layer.
struct LiveActivityStage {
    std::optional<LiveActivity> Primary;
    std::optional<LiveActivity> Bubble;
};

/// The one hub that every live activity passes through: the presenters by activity, the active set, the
/// settings, the built-in services, and a closed layer for each overlay window. Changed is raised after every
/// change that can alter a layer's picture. UI thread only, but for CanShowHud.
class LiveActivityCenter : public QObject {
    Q_OBJECT
public:
    static LiveActivityCenter& Instance();

    LiveActivityCenter();
    ~LiveActivityCenter() override;

    /// Replaces an earlier presenter of the activity.
    void Register(LiveActivity activity, std::unique_ptr<ILiveActivityPresenter> presenter);
    /// Nothing when none is registered.
    ILiveActivityPresenter* Presenter(LiveActivity activity) const;
    /// In the order of their first registration.
    const std::vector<LiveActivity>& Registered() const { return registered_; }

    ActiveLiveActivities& Active() { return active_; }
    /// The same object for the life of the hub: it reads the source that Start was given, and the defaults
    /// before.
    const ILiveActivitySettingsSource& Settings() const { return settings_; }

    /// Now on the hub's clock: seconds since the hub was made, to 100 ns.
    double Clock() const;
    /// For features that have their views redrawn without changing the set.
    void Invalidate() { emit Changed(); }
    /// Some layer is hovered and shows the activity as its primary.
    bool IsHovered(LiveActivity activity) const;

    /// The primary and the bubble of a layer; a presenter that fails is logged and left out.
    LiveActivityStage Stage(bool fullscreen);

    LiveActivityLayer* CreateLayer(IVorleHost& host);
    void RemoveLayer(LiveActivityLayer& layer);
    const std::vector<LiveActivityLayer*>& Layers() const { return layers_; }

    /// Republishes the windows' handles for CanShowHud and the volume keys' watch.
    void PublishHosts();
    /// Some overlay window exists and is visible, as `isShown` tells. Any thread: the volume-key hook asks on
    /// its own with a way of asking that is safe there.
    bool CanShowHud(const VolumeKeyHook::IsShown& isShown) const;
    /// Shows the indicator in the layer under the pointer, or on every display, and clears it elsewhere.
    void ShowHud(const HudIndicator& indicator);
    /// How layers make the indicator's view; without one they show no indicator.
    void SetHudViewFactory(HudViewFactory factory) { hudViews_ = std::move(factory); }
    const HudViewFactory& HudViews() const { return hudViews_; }

    /// Takes the settings from `source` and starts the built-in services. Once; a second call does nothing.
    void Start(std::unique_ptr<ILiveActivitySettingsSource> source);
    /// Stops the services; presenters, layers and the set stay.
    void Stop();
    bool IsStarted() const { return started_; }

    /// Logged as "live activities: <activity> failed in <what>: <message>".
    static void LogFailure(LiveActivity activity, const char* what, const std::exception& error);
    /// Logs the failure once and leaves the activity out of every layer, so that the next one takes its place,
    /// until its presenter is replaced or the activity leaves the set. The layers lay out again soon after.
    void Skip(LiveActivity activity, const char* what, const std::exception& error);
    bool IsSkipped(LiveActivity activity) const { return skipped_.contains(activity); }

signals:
    void Changed();

private:
    /// Hands every question to the current source and passes its Changed on.
    class SettingsRelay final : public ILiveActivitySettingsSource {
    public:
        SettingsRelay() { Use(std::make_unique<InMemoryLiveActivitySettings>()); }
        void Use(std::unique_ptr<ILiveActivitySettingsSource> source)
        {
            source_ = std::move(source);
            connect(source_.get(), &ILiveActivitySettingsSource::Changed, this,
                    &ILiveActivitySettingsSource::Changed);
        }
        LiveActivitiesSettings LiveActivities() const override { return source_->LiveActivities(); }
        BatteryLiveActivitySettings Battery() const override { return source_->Battery(); }
        BluetoothLiveActivitySettings Bluetooth() const override { return source_->Bluetooth(); }
        DownloadsSettings Downloads() const override { return source_->Downloads(); }
        HudIndicatorStyle HudStyle() const override { return source_->HudStyle(); }

    private:
        std::unique_ptr<ILiveActivitySettingsSource> source_;
    };

    /// One built-in service's part in each step of Start and in Stop.
    struct BuiltInService {
        std::function<void()> Make, Subscribe, Register, Start, Stop;
    };
    std::vector<BuiltInService> BuiltInServices();

    void OnSettingsChanged();
    void OnActiveChanged();

    Stopwatch clock_;
    std::map<LiveActivity, std::unique_ptr<ILiveActivityPresenter>> presenters_;
    std::vector<LiveActivity> registered_;
    /// Activities whose presenter failed, left out of the layers.
    std::set<LiveActivity> skipped_;
    std::vector<LiveActivityLayer*> layers_;
    std::vector<IVorleHost*> hosts_;
    /// The windows of `hosts_`, replaced as a whole so that another thread always reads one complete list.
    std::atomic<std::shared_ptr<const std::vector<std::uintptr_t>>> handles_;
    std::unique_ptr<Timer> advanceTimer_;
    ActiveLiveActivities active_;
    SettingsRelay settings_;
    HudViewFactory hudViews_;
    QMetaObject::Connection settingsChanged_;
    bool started_ = false;

    // The built-in services, one block each in BuiltInServices.

    // The battery activity.
    std::unique_ptr<BatteryService> battery_;

    // Bluetooth devices.
    std::unique_ptr<BluetoothService> bluetooth_;

    // Browser downloads.
    std::unique_ptr<DownloadsService> downloads_;

    // The volume and brightness indicator.
    std::unique_ptr<HudService> hud_;
};

} // namespace VorleQuib
