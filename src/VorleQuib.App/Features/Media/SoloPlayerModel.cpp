/*
 * Keeps the flags behind the stand-alone players' size: the toggling methods change them, then
 * raise Changed and request a layout, while Footprint turns them into a size. Calls that would
 * change nothing return early, without a signal or a layout.
 */
#include "VorleQuib.App/Features/Media/SoloPlayerModel.h"

#include "VorleQuib.App/Features/Media/Mixer/AppMixerService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Media/MusicLayout.h"

#include <QTimer>

namespace VorleQuib {
namespace {

/// The drawer's header row and the gap above it.
constexpr double DrawerChrome = 34 + 12;

} // namespace

SoloPlayerModel& SoloPlayerModel::Shared()
{
    static SoloPlayerModel* const shared =
        new SoloPlayerModel([] { return int(AppMixerService::Instance().Rows().size()); },
                            [] { FeatureRegistry::RefreshLayout(); });
    return *shared;
}

SoloPlayerModel::SoloPlayerModel(std::function<int()> mixerRows, std::function<void()> refreshLayout)
    : mixerRows_(std::move(mixerRows)), refreshLayout_(std::move(refreshLayout))
{
}

double SoloPlayerModel::PanelFootprintHeight() const
{
    // ToggleSoundDrawer can set the drawer flag while the lyrics are shown, so both flags are
    // tested here.
    if (!soundDrawerOpen_ || lyricsShown_)
        return 0;
    return MusicLayout::MixerListHeight(mixerRows_(), false) + DrawerChrome;
}

Size2 SoloPlayerModel::Footprint(bool tall) const
{
    return MusicLayout::Standalone(tall, lyricsShown_, PanelFootprintHeight());
}

void SoloPlayerModel::Changes()
{
    // Callers set their flags before this call, because listeners and the layout callback may read
    // them at once.
    emit Changed();
    refreshLayout_();
}

void SoloPlayerModel::ToggleLyrics()
{
    if (lyricsShown_) {
        DismissLyrics();
        return;
    }
    soundDrawerOpen_ = false;
    lyricsShown_ = true;
    Changes();
}

void SoloPlayerModel::DismissLyrics()
{
    if (!lyricsShown_)
        return;
    lyricsShown_ = false;
    // Cleared here so that the next opening starts unexpanded.
    lyricsExpanded_ = false;
    Changes();
}

void SoloPlayerModel::ToggleLyricsExpanded()
{
    if (!lyricsShown_)
        return;
    lyricsExpanded_ = !lyricsExpanded_;
    Changes();
}

void SoloPlayerModel::ToggleSoundDrawer()
{
    soundDrawerOpen_ = !soundDrawerOpen_;
    Changes();
}

void SoloPlayerModel::CloseSoundDrawer()
{
    if (!soundDrawerOpen_)
        return;
    soundDrawerOpen_ = false;
    emit Changed();
    // With `this` as context, the pending call is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, [this] { refreshLayout_(); });
}

void SoloPlayerModel::RowsChanged()
{
    // Otherwise PanelFootprintHeight is zero whatever the row count, so no layout is needed.
    if (soundDrawerOpen_ && !lyricsShown_)
        Changes();
}

} // namespace VorleQuib
