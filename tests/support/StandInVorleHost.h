#pragma once

#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

namespace VorleQuib {

/// One hold on the panel, counted while it lasts.
class CountedHold final : public OpenHold {
public:
    explicit CountedHold(int& holds) : holds_(holds) { ++holds_; }
    ~CountedHold() override { Release(); }
    void Release() override
    {
        if (!released_)
            --holds_;
        released_ = true;
    }

private:
    int& holds_;
    bool released_ = false;
};

/// The overlay window as a view sees it: it counts the holds on the panel and does nothing else.
class StandInHost final : public IVorleHost {
public:
    VorleController& Controller() override { return controller_; }
    std::uintptr_t Hwnd() const override { return 0; }
    VorleDisplay Display() const override { return {}; }
    void SetBackdrop(Element*, Element*) override {}
    std::unique_ptr<OpenHold> HoldOpen() override { return std::make_unique<CountedHold>(Holds); }
    bool DragInProgress() const override { return dragging_; }
    void SetDragInProgress(bool value) override { dragging_ = value; }
    void SetKeepOpen(bool) override {}
    void ApplyLock() override {}
    void FocusKeyboard() override {}
    void ReleaseKeyboard() override {}
    void ShowMenu(MenuFlyout&, Element&, QPointF) override {}
    void ShowFlyout(Flyout&, Element&, std::optional<QPointF>) override {}
    void KeepsEscape(Element&) override {}
    void UpdateDock() override {}
    void SetEscapeSwallowed() override {}

    int Holds = 0;

private:
    bool dragging_ = false;
    VorleController controller_{GeneralSettings{}};
};

} // namespace VorleQuib
