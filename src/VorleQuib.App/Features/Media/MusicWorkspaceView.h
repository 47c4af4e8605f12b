#pragma once

#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class StandaloneMediaPlayerView;

/// The Music workspace: the stand-alone player, always with its position, below the pill.
class MusicWorkspaceView : public Grid, public IVorleVisibility {
public:
    MusicWorkspaceView();

    void OnVisibleChanged(bool visible) override;

    StandaloneMediaPlayerView& Player() const { return *player_; }

private:
    StandaloneMediaPlayerView* player_ = nullptr;
};

} // namespace VorleQuib
