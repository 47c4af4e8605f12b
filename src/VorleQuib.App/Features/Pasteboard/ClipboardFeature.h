#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

class IVorleHost;

/// The clipboard history: its widget, workspace, settings pages, the command "clipboard.shelf", and the
/// service and shelf that start and stop with the program.
class ClipboardFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// The shelf when the user keeps the history there; else the clipboard workspace of `host`, when one is
    /// given.
    static void OpenHistory(IVorleHost* host);
    static void OpenSettings();
};

} // namespace VorleQuib
