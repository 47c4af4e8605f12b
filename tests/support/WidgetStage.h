#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "support/StandInVorleHost.h"

#include <QTemporaryDir>

namespace VorleQuib::Testing {

/// Widgets of the panel in a live tree of their own, over a fresh settings store.
struct WidgetStage {
    QTemporaryDir Folder;
    std::unique_ptr<SettingsStore> Settings = SettingsStore::Load(Folder.filePath("settings.json"));
    StandInVorleHost Host;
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
