#pragma once

namespace VorleQuib {

class SettingsStore;

namespace MediaDefaults {

/// Switches the spectrum on once per settings file; a later choice of the user stays.
void Migrate(SettingsStore& store);

} // namespace MediaDefaults

} // namespace VorleQuib
