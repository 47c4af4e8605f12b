#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <vector>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The chat messages feature: its settings pane, and the connection to the chat bridge from the start of the
/// program to its end.
class WhatsAppFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// The risk notice, the unavailable card, the account card, the feature card and the messages card.
    static std::vector<Element*> Pane(const SettingsContext& context);
};

} // namespace VorleQuib
