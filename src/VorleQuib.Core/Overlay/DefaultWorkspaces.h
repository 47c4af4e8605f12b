#pragma once

#include "VorleQuib.Core/Overlay/IWorkspaceSource.h"

namespace VorleQuib {

/// Fixed answers, for an overlay that runs without registered workspaces: the given modes, opening on Quib,
/// each sized for the widget panel's default row on two rows.
class DefaultWorkspaces final : public IWorkspaceSource {
public:
    explicit DefaultWorkspaces(std::vector<VorleMode> enabled) : enabled_(std::move(enabled)) {}

    std::vector<VorleMode> Enabled() const override { return enabled_; }
    VorleMode OpeningMode() const override { return VorleMode::Quib; }
    Size2 ContentSize(VorleMode mode) const override;

private:
    std::vector<VorleMode> enabled_;
};

} // namespace VorleQuib
