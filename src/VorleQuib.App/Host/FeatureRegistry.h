#pragma once

#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureModules.h"

#include <QObject>

#include <span>

namespace VorleQuib {

/// The events of the feature registry. Connecting is safe from any thread.
class FeatureRegistryEvents : public QObject {
    Q_OBJECT
signals:
    /// Raised by RefreshLayout.
    void LayoutInvalidated();
    /// ActiveQuibRoute changed.
    void QuibRouteChanged();
};

/// Where the rest of the program finds the feature host once every module has registered. UI thread only,
/// except connecting to Events.
namespace FeatureRegistry {

/// Builds the host, lets each module register in order (one that throws is logged and skipped, keeping what it
/// stored), publishes the host and runs the start actions. A second call starts over with a new host.
void Initialize(SettingsStore& settings, std::span<const FeatureModule> modules = FeatureModules::All());

/// Throws std::logic_error "Features are not initialized yet." until Initialize has published the host.
FeatureHost& Host();
bool IsInitialized();

FeatureRegistryEvents& Events();

/// False before the host is published and for an unknown command; true once the action ran, also when it
/// failed (the failure is logged).
bool RunCommand(const QString& command);

void VorleCreated(IVorleHost& window);
void VorleDestroyed(IVorleHost& window);

/// Runs the stop actions; nothing before the host is published.
void Shutdown();

void RefreshLayout();

/// The full-panel route that is shown, or nothing.
std::optional<QString> ActiveQuibRoute();
/// False for a route that no feature registered.
bool ShowQuibRoute(const QString& name);
void CloseQuibRoute();

} // namespace FeatureRegistry
} // namespace VorleQuib
