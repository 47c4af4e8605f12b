/*
 * Keeps one pinned view per mode and moves views in and out of the grid as the panel switches,
 * closes or sees a setting change. Show parks or removes the old view, then fetches the new one
 * through ViewFor, which builds on a cache miss. Hide clears out the parked views but leaves the
 * current one in place, so reopening on the same mode only notifies it. Notify always addresses
 * currentView_, so it has to run before that pointer changes. The parked and focus maps are keyed
 * by raw pointers and must lose a view's entry before its pin goes.
 */
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceHost.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceSource.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Ui/Animation/Animator.h"

namespace VorleQuib {

namespace {

constexpr double SwitchFadeSeconds = 0.2;

bool DependsOn(const WorkspaceDefinition& definition, const QString& key)
{
    if (definition.SettingsKeys.contains(key))
        return true;
    bool depends = false;
    // The result is assigned only once the predicate has returned, so one that throws leaves the
    // view counted as independent of the key.
    Guarded("workspace settings test failed: ",
            [&] { depends = definition.DependsOn && definition.DependsOn(key); });
    return depends;
}

} // namespace

WorkspaceHost::WorkspaceHost(SettingsStore& store, std::function<WorkspaceContext()> context)
    : store_(store), context_(std::move(context))
{
    SetHorizontalAlignment(HorizontalAlignment::Left);
    SetVerticalAlignment(VerticalAlignment::Top);
}

WorkspaceHost::~WorkspaceHost()
{
    // The handlers capture this, so they are cut off before the host goes away.
    for (auto& [view, guard] : focusGuards_)
        guard.Disconnect();
}

Element* WorkspaceHost::ViewFor(VorleMode mode)
{
    if (const auto cached = views_.find(mode); cached != views_.end() && cached->second)
        return cached->second.Get();
    const WorkspaceDefinition* definition = RegisteredWorkspace(mode);
    if (!definition || !definition->Create)
        return nullptr;
    Element* view = nullptr;
    Guarded("workspace " + NameOf(mode) + " failed to build: ", [&] { view = definition->Create(context_()); });
    if (!view)
        return nullptr;
    views_.insert_or_assign(mode, Pin(view));
    return view;
}

void WorkspaceHost::Show(VorleMode mode)
{
    // A mode whose view failed to build has no currentView_, so it falls through to the other
    // branch and is tried again.
    if (mode == currentMode_ && currentView_) {
        if (visible_)
            return;
    } else {
        if (Element* old = currentView_) {
            Notify(false);
            // Parking applies only while the panel is open. A Terminal view, or one holding the
            // keyboard focus, leaves the grid instead, yet stays cached in views_.
            if (visible_ && currentMode_ != VorleMode::Terminal && !HoldsFocus(*old))
                Park(*old);
            else if (IndexOf(*old) >= 0)
                Remove(*old);
        }
        currentMode_ = mode;
        currentView_ = ViewFor(mode);
        if (Element* view = currentView_) {
            if (IndexOf(*view) < 0) {
                view->SetHorizontalAlignment(HorizontalAlignment::Left);
                view->SetVerticalAlignment(VerticalAlignment::Top);
                // A view that was removed and comes back still has its earlier connection;
                // dropping it first leaves one handler per view.
                focusGuards_[view].Disconnect();
                focusGuards_[view] = view->GettingFocus.Add(
                    *this, [this, view](FocusArgs& args) { OnViewGettingFocus(*view, args); });
                Insert(*view);
            }
            if (IsParked(*view))
                Unpark(*view);
            // An open panel fades the new view in from 0; a closed one gets it at full opacity at
            // once. This also undoes the zero opacity left by Park.
            Animator::Set(*view, Animator::Property::Opacity, visible_ ? 0.0 : 1.0);
            if (visible_)
                Visuals::FadeTo(*view, 1, SwitchFadeSeconds);
        }
    }
    visible_ = true;
    Notify(true);
}

void WorkspaceHost::Hide()
{
    if (!visible_)
        return;
    visible_ = false;
    DropParked();
    Notify(false);
}

void WorkspaceHost::Park(Element& view)
{
    parked_.insert_or_assign(&view, view.IsHitTestVisible());
    Animator::Set(view, Animator::Property::Opacity, 0);
    view.SetHitTestVisible(false);
}

void WorkspaceHost::Unpark(Element& view)
{
    const auto found = parked_.find(&view);
    view.SetHitTestVisible(found->second);
    parked_.erase(found);
}

void WorkspaceHost::DropParked()
{
    // Works on a copy, since Remove changes the child list during the walk.
    const std::vector<Element*> children(Children().begin(), Children().end());
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (*child == currentView_)
            continue;
        // Gives the hit-test setting back before the view leaves, so that it is right when the
        // view is inserted again.
        if (IsParked(**child))
            Unpark(**child);
        Remove(**child);
    }
}

void WorkspaceHost::Forget(VorleMode mode)
{
    const auto found = views_.find(mode);
    if (found == views_.end())
        return;
    if (Element* view = found->second.Get()) {
        parked_.erase(view);
        if (const auto guard = focusGuards_.find(view); guard != focusGuards_.end()) {
            guard->second.Disconnect();
            focusGuards_.erase(guard);
        }
        // The current view is left in the grid here; Invalidate takes it out after telling it that
        // it is hidden.
        if (view != currentView_ && IndexOf(*view) >= 0)
            Remove(*view);
    }
    views_.erase(found);
}

bool WorkspaceHost::Invalidate(const QString& key)
{
    // The modes are copied first because Forget erases from views_ and Show may add to it.
    std::vector<VorleMode> modes;
    for (const auto& [mode, view] : views_)
        modes.push_back(mode);

    bool rebuilt = false;
    for (const VorleMode mode : modes) {
        const WorkspaceDefinition* definition = RegisteredWorkspace(mode);
        const bool affected = definition && DependsOn(*definition, key);
        if (!affected)
            continue;
        const auto found = views_.find(mode);
        Element* view = found == views_.end() ? nullptr : found->second.Get();
        // Keep the view alive until it has left the grid.
        const Pin hold(view);
        Forget(mode);
        if (mode != currentMode_ || !view || view != currentView_)
            continue;

        const bool wasVisible = visible_;
        Notify(false);
        if (IndexOf(*view) >= 0)
            Remove(*view);
        // Clearing all three makes Show take its full path, and with visible_ false the
        // replacement appears without a fade.
        currentView_ = nullptr;
        currentMode_ = VorleMode::Closed;
        visible_ = false;
        Show(mode);
        // Show has marked the panel visible and told the new view so; for a closed panel both are
        // taken back.
        visible_ = wasVisible;
        if (!wasVisible)
            Notify(false);
        rebuilt = true;
    }
    return rebuilt;
}

void WorkspaceHost::Notify(bool visible)
{
    auto* aware = dynamic_cast<IVorleVisibility*>(currentView_);
    if (!aware)
        return;
    Guarded("workspace visibility failed: ", [&] { aware->OnVisibleChanged(visible); });
}

bool WorkspaceHost::HoldsFocus(const Element& view)
{
    return view.ContainsFocus();
}

void WorkspaceHost::OnViewGettingFocus(Element& view, FocusArgs& args)
{
    // Refuses focus to a view that is parked or otherwise not current, so keyboard input cannot
    // land in something unseen.
    if (&view != currentView_)
        args.Cancel = true;
}

} // namespace VorleQuib
