/*
 * Decides which activity each closed layer shows and runs the built-in services that report
 * activities. Services feed active_ and presenters are registered by activity; a layer asks Stage
 * for a primary activity and a bubble, and Changed tells listeners that the answer may differ. A
 * presenter that throws is set aside until its activity leaves or it is registered again. Volume
 * and brightness take a separate path, from the HUD service through ShowHud to the chosen layers.
 * Start must come before the services exist, while layers may be created earlier or later, since
 * PublishHosts renews the window list each time.
 */
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"

#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryPresenter.h"
#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryService.h"
#include "VorleQuib.App/Features/LiveActivities/Bluetooth/BluetoothPresenter.h"
#include "VorleQuib.App/Features/LiveActivities/Bluetooth/BluetoothService.h"
#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadPresenters.h"
#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadsService.h"
#include "VorleQuib.App/Features/LiveActivities/Hud/HudService.h"
#include "VorleQuib.App/Features/LiveActivities/Hud/HudView.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityLayer.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/LiveActivities/LiveActivityArbiter.h"
#include "VorleQuib.Platform/Battery/BatteryMonitor.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

QString Boolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// Made on first use and not deleted at exit, so the services of this instance are ended by a call
// to Stop and not by the destructor.
LiveActivityCenter& LiveActivityCenter::Instance()
{
    static LiveActivityCenter* const center = new LiveActivityCenter;
    return *center;
}

// Starts with an empty list instead of a null pointer, so CanShowHud can read the list before the
// first layer exists.
LiveActivityCenter::LiveActivityCenter() : handles_(std::make_shared<const std::vector<std::uintptr_t>>())
{
    connect(&active_, &ActiveLiveActivities::Changed, this, &LiveActivityCenter::OnActiveChanged);
}

// The services stop first, while the layers are still attached. The layers were made with a
// reference to this hub, so those left are detached before it goes; they are not deleted here.
LiveActivityCenter::~LiveActivityCenter()
{
    Stop();
    for (LiveActivityLayer* layer : layers_)
        layer->Detach();
}

// Registering an activity again replaces and destroys its earlier presenter, so a pointer obtained
// from Presenter must not be kept across this call. The activity keeps its first place in
// registered_ and is listed there once. Its earlier failure is forgotten, so the new presenter
// gets its turn.
void LiveActivityCenter::Register(LiveActivity activity, std::unique_ptr<ILiveActivityPresenter> presenter)
{
    if (!presenters_.contains(activity))
        registered_.push_back(activity);
    skipped_.erase(activity);
    presenters_.insert_or_assign(activity, std::move(presenter));
    emit Changed();
}

ILiveActivityPresenter* LiveActivityCenter::Presenter(LiveActivity activity) const
{
    const auto found = presenters_.find(activity);
    return found == presenters_.end() ? nullptr : found->second.get();
}

// Cuts the time down to seven decimals: 1.23456789 becomes 1.2345678. The services receive this
// same clock, so their times can be compared with the hold's end in OnActiveChanged.
double LiveActivityCenter::Clock() const
{
    return std::floor(clock_.Elapsed().count() * 1e7) / 1e7;
}

// Counts an activity as hovered when it is the primary of a hovered layer; being shown in the
// bubble alone is not enough.
bool LiveActivityCenter::IsHovered(LiveActivity activity) const
{
    return std::ranges::any_of(layers_, [&](const LiveActivityLayer* layer) {
        return layer->IsHovered() && layer->Primary() == activity;
    });
}

void LiveActivityCenter::LogFailure(LiveActivity activity, const char* what, const std::exception& error)
{
    Log::Info("live activities: {0} failed in {1}: {2}", NameOf(activity), QString::fromUtf8(what),
              QString::fromUtf8(error.what()));
}

// The first failure is logged and asks for a new pass; while the activity stays skipped, further
// ones end at the insert. Without that, a presenter failing on each pass would fill the log and
// keep the layers laying out.
void LiveActivityCenter::Skip(LiveActivity activity, const char* what, const std::exception& error)
{
    if (!skipped_.insert(activity).second)
        return;
    LogFailure(activity, what, error);
    // Queued: the failure may surface in the middle of a layer's layout or of a question from the window.
    QMetaObject::invokeMethod(this, &LiveActivityCenter::Invalidate, Qt::QueuedConnection);
}

// Works in three steps: filter the visible activities, let their presenters describe the context,
// then rank them. The first in rank is the primary, and the bubble is picked from the same
// ranking. An empty stage results when nothing is left. For example, with Media, Tray and battery
// visible and Tray throwing in Describe, Media and battery are ranked.
LiveActivityStage LiveActivityCenter::Stage(bool fullscreen)
{
    std::vector<LiveActivity> visible;
    for (const LiveActivity activity : active_.VisibleOn(fullscreen))
        if (Presenter(activity) && !IsSkipped(activity))
            visible.push_back(activity);
    LiveActivityContext context;
    // Each presenter gets the context returned by the one before it. If one throws, the assignment
    // doesn't happen and the next continues from the last good context.
    for (const LiveActivity activity : visible) {
        try {
            context = Presenter(activity)->Describe(context);
        } catch (const std::exception& error) {
            Skip(activity, "Describe", error);
        }
    }
    // Filters again because a presenter may have failed in the loop just above; its activity must
    // not be ranked on a context it didn't describe.
    std::erase_if(visible, [this](LiveActivity activity) { return IsSkipped(activity); });
    if (visible.empty())
        return {};
    const std::vector<LiveActivity> ranked = LiveActivityArbiter::Ranked(visible, context);
    if (ranked.empty())
        return {};
    // A failure here counts as having no compact view. The ranking is already made, so the
    // activity is dropped by the first filter of the next pass, not of this one.
    const auto hasCompactView = [this](LiveActivity activity) {
        try {
            return Presenter(activity)->HasCompactView();
        } catch (const std::exception& error) {
            Skip(activity, "HasCompactView", error);
            return false;
        }
    };
    return {ranked.front(), LiveActivityBubbleLayout::Pick(ranked, hasCompactView)};
}

LiveActivityLayer* LiveActivityCenter::CreateLayer(IVorleHost& host)
{
    auto* layer = new LiveActivityLayer(*this, host);
    layers_.push_back(layer);
    PublishHosts();
    return layer;
}

// Detaches and forgets the layer without deleting it, then publishes the list so that its window
// is no longer counted for the indicator.
void LiveActivityCenter::RemoveLayer(LiveActivityLayer& layer)
{
    layer.Detach();
    std::erase(layers_, &layer);
    PublishHosts();
}

// Builds a new handle list each time and swaps it in whole. A reader that loaded the earlier list
// keeps it alive through its shared pointer and never sees it half changed.
void LiveActivityCenter::PublishHosts()
{
    hosts_.clear();
    auto handles = std::make_shared<std::vector<std::uintptr_t>>();
    for (LiveActivityLayer* layer : layers_) {
        hosts_.push_back(&layer->Host());
        handles->push_back(layer->Host().Hwnd());
    }
    // Must come before the store below, which moves the pointer away and leaves handles null.
    // Until Start has made the HUD service there is nobody to tell; its Make step fetches the list
    // itself.
    if (hud_)
        hud_->WatchOverlays(*handles);
    handles_.store(std::move(handles));
}

// Reads the published snapshot and not layers_, so it doesn't depend on the layer list staying
// still during the question. A handle of 0 is a window without a native handle and can't count as
// shown.
bool LiveActivityCenter::CanShowHud(const VolumeKeyHook::IsShown& isShown) const
{
    const std::shared_ptr<const std::vector<std::uintptr_t>> handles = handles_.load();
    return std::ranges::any_of(*handles, [&](std::uintptr_t handle) { return handle != 0 && isShown(handle); });
}

void LiveActivityCenter::ShowHud(const HudIndicator& indicator)
{
    if (!hudViews_ || !settings_.LiveActivities().EnableHUDReplacement || layers_.empty())
        return;
    // The first layer that contains the pointer wins; with none, the optional stays empty and
    // HudRouting decides without it.
    std::optional<LiveActivityLayer*> pointerLayer;
    for (LiveActivityLayer* layer : layers_) {
        if (layer->ContainsPointer()) {
            pointerLayer = layer;
            break;
        }
    }
    const std::vector<LiveActivityLayer*> targets = HudRouting::Targets(
        layers_, pointerLayer, settings_.LiveActivities().HUDReplacementShouldShowInAllScreens);
    // Copied: showing an indicator lays the layers out, which may call back into the hub.
    for (LiveActivityLayer* layer : std::vector(layers_)) {
        // Layers that aren't targets are cleared as well, so an indicator doesn't linger on one
        // screen when the next key press is routed to another.
        if (std::ranges::find(targets, layer) != targets.end())
            layer->ShowHud(indicator);
        else
            layer->ClearHud();
    }
}

// Only describes the services; nothing is made until a step is called. Start and Stop each build
// their own list, so the steps must reach a service through its member and not through state kept
// in the list. The Stop steps check for null because started_ is set before the Make steps run,
// and one of them may not have completed.
std::vector<LiveActivityCenter::BuiltInService> LiveActivityCenter::BuiltInServices()
{
    // Each built-in service joins with one block here, in the order they start; they stop in the reverse.
    std::vector<BuiltInService> services;
    const auto now = [this] { return Clock(); };

    // The battery activity: the computer's power through its presenter.
    services.push_back({
        .Make =
            [this, now] {
                battery_ = std::make_unique<BatteryService>(active_, settings_, now, BatteryMonitor::Create());
            },
        .Subscribe =
            [this] {
                connect(battery_.get(), &BatteryService::Changed, this, &LiveActivityCenter::Invalidate);
            },
        .Register =
            [this] {
                Register(LiveActivity::BatteryVisualizer, std::make_unique<BatteryPresenter>(*battery_));
            },
        .Start = [this] { battery_->Start(); },
        .Stop =
            [this] {
                if (battery_)
                    battery_->Stop();
            },
    });

    // Bluetooth devices.
    services.push_back({
        .Make =
            [this, now] {
                bluetooth_ =
                    std::make_unique<BluetoothService>(BluetoothDevices::Create(), active_, settings_, now);
            },
        .Subscribe =
            [this] {
                connect(bluetooth_.get(), &BluetoothService::Changed, this, &LiveActivityCenter::Invalidate);
            },
        .Register =
            [this] {
                Register(LiveActivity::BluetoothDevice,
                         std::make_unique<BluetoothPresenter>(*bluetooth_, settings_));
            },
        .Start = [this] { bluetooth_->Start(); },
        .Stop =
            [this] {
                if (bluetooth_)
                    bluetooth_->Stop();
            },
    });

    // Browser downloads.
    services.push_back({
        .Make = [this, now] { downloads_ = std::make_unique<DownloadsService>(active_, settings_, now); },
        .Subscribe =
            [this] {
                connect(downloads_.get(), &DownloadsService::Changed, this, &LiveActivityCenter::Invalidate);
            },
        .Register =
            [this] {
                // One service feeds two activities, the running download and its result, each with
                // its own presenter.
                Register(LiveActivity::FileDownloading,
                         std::make_unique<DownloadingPresenter>(*downloads_, settings_));
                Register(LiveActivity::FileDownloadResult,
                         std::make_unique<DownloadResultPresenter>(*downloads_, settings_));
            },
        .Start = [this] { downloads_->Start(); },
        .Stop =
            [this] {
                if (downloads_)
                    downloads_->Stop();
            },
    });

    // The volume and brightness indicator: its view for the layers, its keys and brightness reports for
    // ShowHud. It has no presenter.
    services.push_back({
        .Make =
            [this] {
                hud_ = std::make_unique<HudService>(
                    settings_, [this](const VolumeKeyHook::IsShown& isShown) { return CanShowHud(isShown); });
                // Start published the windows before this service existed, so it is given the
                // current list here. The loaded pointer lives until the call ends.
                hud_->WatchOverlays(*handles_.load());
            },
        .Subscribe =
            [this] { connect(hud_.get(), &HudService::Indicator, this, &LiveActivityCenter::ShowHud); },
        .Register =
            [this] {
                SetHudViewFactory([](HudIndicatorStyle style) -> IHudView* { return new HudView(style); });
            },
        .Start = [this] { hud_->Start(); },
        .Stop =
            [this] {
                if (hud_)
                    hud_->Stop();
            },
    });
    return services;
}

// A second call or a null source changes nothing. The settings reach active_ directly the first
// time because the connection that would pass them on is made just after.
void LiveActivityCenter::Start(std::unique_ptr<ILiveActivitySettingsSource> source)
{
    if (started_ || !source)
        return;
    started_ = true;
    settings_.Use(std::move(source));
    active_.SetSettings(settings_.LiveActivities());
    settingsChanged_ = connect(&settings_, &ILiveActivitySettingsSource::Changed, this,
                               &LiveActivityCenter::OnSettingsChanged);
    // Made here, so OnActiveChanged has to check for null: active_ may change before the first
    // Start.
    advanceTimer_ = std::make_unique<Timer>();
    // Windows may have been given their handles since their layers were made.
    PublishHosts();

    // All services are made, then all subscribed, then all presenters registered, then all started, so that
    // no service reports before every presenter is there.
    const std::vector<BuiltInService> services = BuiltInServices();
    for (const BuiltInService& service : services)
        service.Make();
    for (const BuiltInService& service : services)
        service.Subscribe();
    for (const BuiltInService& service : services)
        service.Register();
    for (const BuiltInService& service : services)
        service.Start();

    const LiveActivitiesSettings settings = settings_.LiveActivities();
    Log::Info("live activities: started (enabled: {0}; on: {1}; hud: {2}; presenters: {3}; layers: {4})",
              Boolean(settings.Enabled), JoinNames(settings.EnabledLiveActivities),
              Boolean(settings.EnableHUDReplacement), JoinNames(registered_), int(layers_.size()));
}

// Can be called repeatedly, as the destructor may do after an explicit stop. Settings and the
// timer are cut off before the services stop, in reverse order. Services, presenters and layers
// are kept, not destroyed.
void LiveActivityCenter::Stop()
{
    if (!started_)
        return;
    started_ = false;
    disconnect(settingsChanged_);
    if (advanceTimer_)
        advanceTimer_->Stop();

    const std::vector<BuiltInService> services = BuiltInServices();
    for (auto service = services.rbegin(); service != services.rend(); ++service)
        service->Stop();
}

void LiveActivityCenter::OnSettingsChanged()
{
    active_.SetSettings(settings_.LiveActivities());
    // Always: other records, such as the indicator's style, may have changed.
    emit Changed();
}

void LiveActivityCenter::OnActiveChanged()
{
    // An activity that left is given a fresh chance when it comes back.
    std::erase_if(skipped_, [this](LiveActivity activity) { return !active_.Active().contains(activity); });
    // The timer is stopped on each change and set again only if a hold is still running, so it
    // follows the latest hold and an outdated one can't fire.
    if (advanceTimer_) {
        advanceTimer_->Stop();
        if (active_.IsHolding()) {
            // With a hold ending at 12.5 and the clock at 10, the wait is 2.5 seconds. If the end
            // has already passed, the wait is one millisecond instead of a negative time.
            const Seconds wait{std::max(active_.HoldEnd() - Clock(), 0.001)};
            // The millisecond of margin releases the hold even when the timer ticks a hair early.
            advanceTimer_->Start(wait, [this] { active_.Advance(Clock() + 0.001); });
        }
    }
    emit Changed();
}

} // namespace VorleQuib
