#pragma once

#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Overlay/DefaultWorkspaces.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Platform/Window/Desktop.h"

#include <vector>

namespace VorleQuib::Testing {

/// The overlay window as features and views see it, without a native window: its controller opens and closes
/// as it is told, and it records what is asked of it (holds on the panel, the drag, keeping open, the element
/// that keeps Escape, backdrops) instead of doing it.
class StandInVorleHost : public IVorleHost {
public:
    /// A hold counted in `Holds` until it is released or destroyed.
    class Hold final : public OpenHold {
    public:
        explicit Hold(int& holds) : holds_(holds) { ++holds_; }
        ~Hold() override { Release(); }
        void Release() override
        {
            if (!std::exchange(released_, true))
                --holds_;
        }

    private:
        int& holds_;
        bool released_ = false;
    };

    explicit StandInVorleHost(VorleDisplay display = {}, std::uintptr_t handle = 0,
                              std::vector<VorleMode> workspaces = {VorleMode::Quib})
        : display_(display), handle_(handle),
          controller_(GeneralSettings{}, {}, std::make_shared<DefaultWorkspaces>(std::move(workspaces)))
    {
    }

    VorleController& Controller() override { return controller_; }
    std::uintptr_t Hwnd() const override { return handle_; }
    VorleDisplay Display() const override { return display_; }
    void SetBackdrop(Element* backdrop, Element*) override { Backdrops.push_back(backdrop != nullptr); }
    std::unique_ptr<OpenHold> HoldOpen() override { return std::make_unique<Hold>(Holds); }
    bool DragInProgress() const override { return Dragging; }
    void SetDragInProgress(bool value) override { Dragging = value; }
    void SetKeepOpen(bool value) override { KeptOpen = value; }
    void ApplyLock() override {}
    void FocusKeyboard() override {}
    void ReleaseKeyboard() override {}
    void ShowMenu(MenuFlyout&, Element&, QPointF) override {}
    void ShowFlyout(Flyout&, Element&, std::optional<QPointF>) override {}
    void UpdateDock() override {}
    void SetEscapeSwallowed() override { ++EscapesSwallowed; }
    void KeepsEscape(Element& element) override { KeepsEscapeFor = &element; }

    /// Holds that live and were not released.
    int Holds = 0;
    bool Dragging = false;
    bool KeptOpen = false;
    Element* KeepsEscapeFor = nullptr;
    /// Escape presses that a view kept from closing the panel.
    int EscapesSwallowed = 0;
    /// Whether each backdrop set was one (true) or the display given back (false).
    std::vector<bool> Backdrops;

private:
    VorleDisplay display_;
    std::uintptr_t handle_;
    VorleController controller_;
};

/// A display of 1920 × 1080 pixels whose left edge is at `left`.
inline Desktop::Monitor StandInDisplay(const QString& name, int left, bool primary = false)
{
    Desktop::Monitor monitor;
    monitor.DeviceName = name;
    monitor.DisplayName = name + " model";
    monitor.Bounds = {left, 0, left + 1920, 1080};
    monitor.IsPrimary = primary;
    return monitor;
}

} // namespace VorleQuib::Testing
