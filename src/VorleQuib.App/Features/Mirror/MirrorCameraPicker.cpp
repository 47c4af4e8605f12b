/*
 * Offers the connected cameras as a pop-up list and stores the one picked as the mirror's device.
 * Construction and the refresh button both go through Load, whose result arrives later in Show.
 * Show rebuilds the content of a single grid, so a repeated listing replaces the previous one, be
 * it a list or the text for no cameras.
 */
#include "VorleQuib.App/Features/Mirror/MirrorCameraPicker.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Mirror/MirrorWidgetSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

MirrorCameraPicker::MirrorCameraPicker(SettingsStore& store, std::shared_ptr<Camera::Cameras> cameras)
    : StackPanel(Orientation::Horizontal), store_(store), cameras_(std::move(cameras))
{
    Spacing(8);
    // The grid has to exist before Load runs at the end, because Show writes into it.
    host_ = &Add<Grid>();
    host_->VAlign(VerticalAlignment::Center);
    auto* refresh =
        SettingsUI::Button(QStringLiteral("↻"), SettingsUI::ButtonKind::Secondary, [this] { Load(); });
    refresh->ToolTip(Strings::Get("MirrorLookAgain")).AccessibleName(Strings::Get("MirrorLookAgain"));
    Insert(*refresh);
    Load();
}

void MirrorCameraPicker::Load()
{
    MirrorCamera::Devices(*this, cameras_, [this](std::vector<Camera::Device> cameras) { Show(cameras); });
}

void MirrorCameraPicker::Show(const std::vector<Camera::Device>& cameras)
{
    host_->Clear();
    if (cameras.empty()) {
        host_->Insert(
            *SettingsUI::Text(Strings::Get("MirrorNoCamerasFound"), 12, std::nullopt, Visuals::White(0.55)));
        return;
    }
    std::vector<QString> ids;
    QStringList names;
    for (const Camera::Device& camera : cameras) {
        ids.push_back(camera.Id);
        names.push_back(camera.Name);
    }
    const QString stored = store_.GetValue<QString>(MirrorWidgetSettings::DeviceKey, QString());
    auto* choice = new PopupButton(names, MirrorCameras::IndexOf(ids, stored));
    SettingsStore* store = &store_;
    // The handler outlives this call, so it keeps its own copy of the ids, in the same order as
    // the names on the button.
    choice->OnSelectionChanged([store, ids](int index) {
        // An index outside the list, such as -1, leaves the stored device as it was.
        if (index >= 0 && index < int(ids.size()))
            store->SetValue(MirrorWidgetSettings::DeviceKey, ids[std::size_t(index)]);
    });
    host_->Insert(*choice);
}

} // namespace VorleQuib
