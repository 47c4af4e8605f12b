/*
 * Plugs the camera mirror into the host and builds its settings card. Register hands over a
 * factory, a width rule and the settings keys of the widget, and names BuildSettings as the pane
 * for the same widget id. The controls on the pane write each change straight to the settings
 * store; they do not talk to a widget directly, so the store is the only link between pane and
 * picture.
 */
#include "VorleQuib.App/Features/Mirror/MirrorFeature.h"

#include "VorleQuib.App/Features/Mirror/MirrorCameraPicker.h"
#include "VorleQuib.App/Features/Mirror/MirrorWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

void MirrorFeature::Register(FeatureHost& host)
{
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new MirrorWidget(context); };
    widget.Width = [](const WidgetSizing& sizing) {
        // The last argument is the width of one column, so a size three columns wide takes at
        // least 3 * 50 = 150.
        return MirrorLayout::Width(sizing.Settings.Get<MirrorWidgetSettings>(MirrorWidgetSettings::Key),
                                   sizing.RowHeight, sizing.Padding, sizing.Position, 50);
    };
    widget.SettingsKeys = {MirrorWidgetSettings::Key, MirrorWidgetSettings::DeviceKey,
                           MirrorWidgetSettings::FlipKey};
    host.Widgets[QuibWidgetId::Mirror] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::Mirror] = &MirrorFeature::BuildSettings;
}

void MirrorFeature::BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    SettingsStore& store = context.Store;
    const MirrorWidgetSettings settings = store.Get<MirrorWidgetSettings>(MirrorWidgetSettings::Key);
    QStringList shapes;
    // The label's key is built from the enumerator's name: Classic needs a string called
    // "MirrorShapeClassic". A new shape therefore needs its own string.
    for (const MirrorShape shape : EnumValues<MirrorShape>())
        shapes.push_back(Strings::Get(QStringLiteral("MirrorShape") + NameOf(shape)));
    // Segments and enum values are converted into each other by plain casts, here and in the
    // handler below. This holds only while the shapes are numbered from 0 in the order in which
    // EnumValues lists them.
    auto* shape = new Segmented(shapes, int(settings.Shape));
    shape->OnSelectionChanged([&store](int index) {
        // Only Shape is set inside the edit. Writing back the copy read above would undo changes
        // made since the pane was built, such as a toggled instant start.
        store.Edit<MirrorWidgetSettings>(MirrorWidgetSettings::Key,
                                         [index](MirrorWidgetSettings& s) { s.Shape = MirrorShape(index); });
    });
    auto* access = SettingsUI::Button(Strings::Get("MirrorOpenSettings"), SettingsUI::ButtonKind::Secondary,
                                      [] { MirrorWidget::OpenCameraSettings(); });
    // The fallback of true is the same as in the MirrorWidget constructor, so switch and picture
    // agree while nothing is stored.
    auto* flip = new MacSwitch(store.GetValue<bool>(MirrorWidgetSettings::FlipKey, true));
    flip->OnToggled([&store](bool on) { store.SetValue(MirrorWidgetSettings::FlipKey, on); });
    auto* instant = new MacSwitch(settings.StartInstantly);
    instant->OnToggled([&store](bool on) {
        store.Edit<MirrorWidgetSettings>(MirrorWidgetSettings::Key,
                                         [on](MirrorWidgetSettings& s) { s.StartInstantly = on; });
    });
    add(SettingsUI::Card(
        Strings::Get("MirrorTitle"), std::nullopt,
        {SettingsUI::Row(Strings::Get("MirrorShape"), std::nullopt, shape),
         SettingsUI::Row(Strings::Get("MirrorCameraAccess"), Strings::Get("MirrorCameraAccessInfo"), access),
         SettingsUI::Row(Strings::Get("MirrorCamera"), Strings::Get("MirrorCameraInfo"),
                         new MirrorCameraPicker(store)),
         SettingsUI::Row(Strings::Get("MirrorPreview"), Strings::Get("MirrorPreviewInfo"), flip),
         SettingsUI::Row(Strings::Get("MirrorStartInstantly"), Strings::Get("MirrorStartInstantlyInfo"),
                         instant)}));
}

} // namespace VorleQuib
