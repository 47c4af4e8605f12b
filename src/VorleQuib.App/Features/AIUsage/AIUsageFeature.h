#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <QString>

#include <functional>
#include <optional>

namespace VorleQuib {

class Element;
class TextBlock;
struct SettingsContext;

/// The AI usage meters: their widget, its settings card, the refresh command and the service's start. The
/// agents' settings pane shows the same card, with a title.
class AIUsageFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// Counts as a viewer of the meters while it is loaded.
    static Element* SettingsCard(const SettingsContext& context,
                                 const std::optional<QString>& title = std::nullopt,
                                 const std::optional<QString>& subtitle = std::nullopt);
    static TextBlock* Wrapped(const QString& text);
    /// A check box labelled with `text`.
    static Element* Check(const QString& text, bool isOn, std::function<void(bool)> onChanged);
    static Element* Check(Element* content, bool isOn, std::function<void(bool)> onChanged);
};

} // namespace VorleQuib
