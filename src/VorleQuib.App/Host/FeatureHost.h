#pragma once

#include "VorleQuib.App/Host/QuibRouteDefinition.h"
#include "VorleQuib.App/Host/WidgetDefinition.h"
#include "VorleQuib.App/Host/WorkspaceDefinition.h"
#include "VorleQuib.App/Settings/SettingsSection.h"
#include "VorleQuib.Core/Settings/QuibWidgetId.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace VorleQuib {

class IClosedLayer;
class IVorleMaterial;
struct SettingsContext;

/// The pages of the overlay panel (the overlay's own rules define them).
enum class VorleMode;

/// The content of a settings pane or card: new elements that the caller takes over.
using SettingsPaneBuilder = std::function<std::vector<Element*>(const SettingsContext&)>;
/// The content of a widget's options card, handed to `add` one new element at a time, so that what was built
/// before a failure is still shown.
using WidgetPaneBuilder = std::function<void(const SettingsContext&, const std::function<void(Element*)>& add)>;

/// The tables into which every feature puts what it offers. Filled while the modules register, on the UI
/// thread, and only read afterwards. A map entry replaces what an earlier module stored under the same key;
/// lists keep the order in which the modules added to them.
class FeatureHost {
public:
    explicit FeatureHost(SettingsStore& settings) : Settings(settings) {}

    FeatureHost(const FeatureHost&) = delete;
    FeatureHost& operator=(const FeatureHost&) = delete;

    SettingsStore& Settings;
    std::map<QuibWidgetId, WidgetDefinition> Widgets;
    std::map<VorleMode, WorkspaceDefinition> Workspaces;
    std::map<SettingsSection, SettingsPaneBuilder> Panes;
    /// A widget's options card.
    std::map<QuibWidgetId, WidgetPaneBuilder> WidgetPanes;
    /// Run by name, exactly as spelled, through FeatureRegistry::RunCommand.
    std::map<QString, std::function<void()>> Commands;
    std::vector<std::function<void(IVorleHost&)>> OnVorleCreated;
    std::vector<std::function<void(IVorleHost&)>> OnVorleDestroyed;
    /// The layer drawn around the closed shape, a new element that the window takes over; optional.
    std::function<IClosedLayer*(IVorleHost&)> ClosedLayer;
    /// Told when a window lets its closed layer go; optional.
    std::function<void(IClosedLayer&)> ClosedLayerRemoved;
    std::vector<std::function<void()>> Started;
    std::vector<std::function<void()>> Stopped;
    /// Extra items of the overlay's context menu, asked each time it opens; nothing adds none.
    std::vector<std::function<std::optional<MenuItem>(IVorleHost&)>> MenuItems;
    /// Cards appended to another feature's section.
    std::vector<std::pair<SettingsSection, SettingsPaneBuilder>> ExtraCards;
    /// A material drawn under the panel content; optional.
    std::function<std::unique_ptr<IVorleMaterial>(IVorleHost&)> Material;
    std::map<QString, QuibRouteDefinition> Routes;
    /// Rules that hide workspaces: false hides the mode.
    std::vector<std::function<bool(VorleMode)>> WorkspaceFilters;
    /// A workspace to open first, or nothing.
    std::vector<std::function<std::optional<VorleMode>()>> OpeningOverrides;

    /// Stores a full-panel route under `name`, replacing an earlier one.
    void QuibRoute(const QString& name, std::function<Element*(const WorkspaceContext&)> create,
                   std::function<Size2(const WorkspaceContext&)> minimumSize)
    {
        Routes.insert_or_assign(name, QuibRouteDefinition{std::move(create), std::move(minimumSize)});
    }
};

} // namespace VorleQuib
