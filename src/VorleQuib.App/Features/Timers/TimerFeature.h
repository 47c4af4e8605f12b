#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <functional>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The countdown timers: their live activities, the route "timer", the sound settings, and the stop that
/// silences the alarm and closes the shared database.
class TimerFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// The rows of the options card, handed to `add` one at a time.
    static void BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add);
};

} // namespace VorleQuib
