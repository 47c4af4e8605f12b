/*
 * Shows the stand-alone media player at the top centre, 32 units down, and passes changes of
 * visibility on to it.
 */
#include "VorleQuib.App/Features/Media/MusicWorkspaceView.h"

#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Features/Media/StandaloneMediaPlayerView.h"

namespace VorleQuib {

MusicWorkspaceView::MusicWorkspaceView()
{
    player_ = &Add<StandaloneMediaPlayerView>(MediaService::Instance(), true);
    player_->Align(HorizontalAlignment::Center, VerticalAlignment::Top);
    player_->SetMargin({0, 32, 0, 0});
}

void MusicWorkspaceView::OnVisibleChanged(bool visible)
{
    player_->OnVisibleChanged(visible);
}

} // namespace VorleQuib
