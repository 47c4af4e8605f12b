#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.App/Host/ViewContexts.h"

#include <cstdint>
#include <map>
#include <vector>

namespace VorleQuib {

class TerminalView;

/// The terminal: its workspace, its settings section, the command "terminal.restart", and the session's start
/// and stop with the program. Off until the user turns it on.
class TerminalFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// The workspace's size: the body with room for the header and the panel's edge.
    static Size2 ContentSize(const WorkspaceContext& context);

    /// Every view made for each overlay window, by its window handle.
    static std::map<std::uintptr_t, std::vector<TerminalView*>>& Views();
};

} // namespace VorleQuib
