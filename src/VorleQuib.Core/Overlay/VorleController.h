#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Overlay/IWorkspaceSource.h"
#include "VorleQuib.Core/Overlay/VorleTarget.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

/// The open/close state machine of one overlay window. It knows no window, pixel or view: the window feeds it
/// pointer samples, presses, the size its closed layer asks for and the full-screen state, features open and
/// close it, and after every change it publishes the target the window animates to. UI thread only.
///
/// Its events are Qt signals: a window or feature connects with itself as the context, so that the connection
/// ends with it, and they are raised synchronously, after the new mode and target are stored, so that a handler
/// that calls back in sees them.
class VorleController : public QObject {
    Q_OBJECT
public:
    /// How long the pointer may be away before the shape counts as left.
    static constexpr Seconds LeaveGrace{0.18};
    /// With open-on-hover, how long the pointer rests on a live activity before the panel opens.
    static constexpr Seconds HoverOpenDelay{0.12};

    /// Without `reduceMotion` animations are always on; without `source` the only workspace is Quib.
    explicit VorleController(GeneralSettings settings, std::function<bool()> reduceMotion = {},
                             std::shared_ptr<IWorkspaceSource> source = {}, QObject* parent = nullptr);

    /// Asked when a delayed hover open falls due; true cancels it (the pointer is over a control of the closed
    /// layer, or the layer owns the hover).
    std::function<bool()> HoverOpenBlocked;
    /// Asked when the pointer enters a closed shape that shows closed content; true keeps the panel closed.
    std::function<bool()> ClaimHover;

    const GeneralSettings& Settings() const { return settings_; }
    /// Takes effect with the next publish.
    void SetSettings(const GeneralSettings& settings) { settings_ = settings; }
    const IWorkspaceSource& Source() const { return *source_; }
    bool ReducesMotion() const { return reduceMotion_(); }

    VorleMode Mode() const { return mode_; }
    /// The last mode other than Closed.
    VorleMode LastWorkspace() const { return lastWorkspace_; }
    /// The panel is held open; the window sets it while something holds an open panel.
    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    /// The pointer counts as over the shape.
    bool IsHovered() const { return hovered_; }
    /// The size the closed layer asks for around a live activity.
    std::optional<Size2> ClosedContent() const { return closedContent_; }
    const VorleTarget& Target() const { return target_; }

    /// One sample of the window's pointer poll; `now` is the window's monotonic clock.
    void UpdatePointer(bool over, Seconds now);
    /// A primary press inside the closed shape.
    void PointerPressed();
    /// The press ended; `inside` tells whether the pointer is still over the shape.
    void PointerReleased(bool inside);
    /// Opens or switches to a workspace; one that is not enabled gives the first that is. A panel opened by a
    /// shortcut stays open while the pointer is elsewhere.
    void Open(VorleMode mode, bool byShortcut);
    /// A shortcut for the workspace shown closes the panel; for another one, switches to it.
    void ToggleFromShortcut(VorleMode mode);
    /// Closes the panel and forgets hover and press.
    void Close();
    /// The set of workspaces or a content size changed.
    void RefreshLayout();
    /// The closed layer's footprint changed.
    void SetClosedContent(std::optional<Size2> size);
    /// A full-screen window covers, or stops covering, this display.
    void SetFullscreenHidden(bool hidden);
    /// The shape is collapsed for a full-screen window, as the settings allow.
    bool IsFullscreenHidden() const { return fullscreenHidden_; }

    /// The mode that is really shown for `mode`.
    VorleMode Available(VorleMode mode) const;
    void SetMode(VorleMode mode, const Motion& motion);
    void Publish(const Motion& motion);
    VorleTarget Compute(const Motion& motion) const;

    /// The pointer poll must run: hovered, or open.
    bool NeedsPointerTracking() const { return hovered_ || mode_ != VorleMode::Closed; }
    Size2 DockSize() const;

signals:
    /// After a publish that changed the mode.
    void ModeChanged(VorleQuib::VorleMode mode);
    /// On every publish, also of a change of hover or press alone.
    void TargetChanged(const VorleQuib::VorleTarget& target);

private:
    bool IsOpen() const { return mode_ != VorleMode::Closed; }
    bool IsPill() const { return settings_.LayoutStyle == VorleLayoutStyle::Pill; }
    void ForgetPointer();

    GeneralSettings settings_;
    std::function<bool()> reduceMotion_;
    std::shared_ptr<IWorkspaceSource> source_;

    VorleMode mode_ = VorleMode::Closed;
    VorleMode lastWorkspace_;
    bool locked_ = false;
    bool openedByShortcut_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    bool fullscreenHidden_ = false;
    bool previousPressed_ = false;
    bool previousHovered_ = false;
    /// Since when the pointer is away.
    std::optional<Seconds> leaveStart_;
    /// When a delayed hover open falls due.
    std::optional<Seconds> openDue_;
    std::optional<Size2> closedContent_;
    VorleTarget target_;
};

} // namespace VorleQuib
