#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <QString>

namespace VorleQuib {

/// The shortcuts widget of the widget panel, with its options.
class ShortcutsFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// Opens the settings window on the named section.
    static void OpenSettings(const QString& section);
};

} // namespace VorleQuib
