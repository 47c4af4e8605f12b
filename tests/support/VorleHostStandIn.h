#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Fixtures.h"

#include <QTemporaryDir>

// The overlay window as a widget sees it, for widgets built in a test without an overlay: it shows nothing and
// holds nothing open.
namespace VorleQuib::Testing {

class VorleHostStandIn final : public IVorleHost {
public:
    VorleController& Controller() override { return controller_; }
    std::uintptr_t Hwnd() const override { return 0; }
    VorleDisplay Display() const override { return {}; }
    void SetBackdrop(Element*, Element*) override {}
    std::unique_ptr<OpenHold> HoldOpen() override { return nullptr; }
    bool DragInProgress() const override { return false; }
    void SetDragInProgress(bool) override {}
    void SetKeepOpen(bool) override {}
    void ApplyLock() override {}
    void FocusKeyboard() override {}
    void ReleaseKeyboard() override {}
    void ShowMenu(MenuFlyout&, Element&, QPointF) override {}
    void ShowFlyout(Flyout&, Element&, std::optional<QPointF>) override {}
    void KeepsEscape(Element&) override {}
    void UpdateDock() override {}
    void SetEscapeSwallowed() override {}

private:
    VorleController controller_{GeneralSettings{}};
};

/// Widgets of the panel in a live tree of their own, over a fresh settings store.
struct WidgetStage {
    QTemporaryDir Folder;
    std::unique_ptr<SettingsStore> Settings = SettingsStore::Load(Folder.filePath("settings.json"));
    VorleHostStandIn Host;
    Room Shown{{600, 200}};

    template <class Widget, class... Services>
    Widget& Add(Services&... services)
    {
        auto& widget = Shown.Root->Add<Widget>(
            WidgetContext{*Settings, Host, 200, 100, 12, ArrayPosition::Single}, services...);
        Shown.Layout();
        return widget;
    }
};

} // namespace VorleQuib::Testing
