/*
 * Stacks the player and the offer shown without media in one grid and switches between them as the
 * service's track comes and goes. Loading subscribes to the service and updates at once; unloading
 * drops the subscriptions. Each update compares the service's track with the last one shown to
 * decide what to animate, then remembers it. Button and artwork taps go straight to the service,
 * whose change signals bring the result back through the same update.
 */
#include "VorleQuib.App/Features/Media/MediaPlayerWidget.h"

#include "VorleQuib.App/Features/Media/Controls/AlbumArtView.h"
#include "VorleQuib.App/Features/Media/Controls/AppBadge.h"
#include "VorleQuib.App/Features/Media/Controls/CrossfadeText.h"
#include "VorleQuib.App/Features/Media/Controls/MediaMotion.h"
#include "VorleQuib.App/Features/Media/Controls/PlayPauseButton.h"
#include "VorleQuib.App/Features/Media/Controls/RoundButton.h"
#include "VorleQuib.App/Features/Media/MediaProgressBar.h"
#include "VorleQuib.App/Features/Media/NoMediaAppsView.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Media/AlbumFlip.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

constexpr double ArtSide = 101;

/// One centred line of the title or the subtitle.
std::function<Pinned<TextBlock>()> Line(double size, QFont::Weight weight, double opacity)
{
    // Returns a factory instead of a text block, with size, weight and opacity copied in, so it
    // can be called after Line has returned.
    return [=] {
        auto line = WidgetParts::Text({}, size, Visuals::White(opacity), false, weight);
        line->SetTextAlignment(TextAlignment::Center);
        return line;
    };
}

} // namespace

MediaPlayerWidget::MediaPlayerWidget(MediaService& service) : service_(service)
{
    BuildPlayer();
    noMedia_ = &Add<NoMediaAppsView>();
    // Both layers start transparent, so neither flashes up before the first update has chosen one.
    player_->SetOpacity(0);
    noMedia_->SetOpacity(0);
}

void MediaPlayerWidget::BuildPlayer()
{
    player_ = &Add<Grid>().Columns({Auto, Star}).ColumnSpacing(14);

    auto& artHost = player_->Add<Grid>().Size(ArtSide, ArtSide).Background(Visuals::Clear);
    artHost.SetVerticalAlignment(VerticalAlignment::Center);
    art_ = &artHost.Add<AlbumArtView>(ArtSide, 22);
    // The art passes the pointer on to its host, which shrinks on press and opens the application
    // on a tap.
    art_->SetHitTestVisible(false);
    badge_ = &artHost.Add<AppBadge>(30, 6);
    Visuals::ShrinkOnPress(artHost, QSizeF(ArtSide, ArtSide), 0.85);
    artHost.Tapped.Add([this](TapArgs& tap) {
        tap.Handled = true;
        service_.OpenApp();
    });

    auto& info = player_->Add<StackPanel>(Orientation::Vertical).Spacing(8).Column(1);
    info.SetVerticalAlignment(VerticalAlignment::Center);
    auto& texts = info.Add<StackPanel>(Orientation::Vertical).Spacing(1).HitTestVisible(false);
    title_ = &texts.Add<CrossfadeText>(Line(14, QFont::DemiBold, 1));
    subtitle_ = &texts.Add<CrossfadeText>(Line(12, QFont::Medium, 0.55));

    auto& buttons = info.Add<StackPanel>(Orientation::Horizontal).Spacing(12).Height(34);
    buttons.SetHorizontalAlignment(HorizontalAlignment::Center);
    // The flag gives the direction: false goes with skipping back, true with skipping forward.
    previous_ = &buttons.Add<TrackButton>(false, [this] { service_.SkipPrevious(); });
    previous_->SetAccessibleName(Strings::Get("MediaPrevious"));
    playPause_ = &buttons.Add<PlayPauseButton>([this] { service_.TogglePlayPause(); });
    playPause_->SetVerticalAlignment(VerticalAlignment::Center);
    next_ = &buttons.Add<TrackButton>(true, [this] { service_.SkipNext(); });
    next_->SetAccessibleName(Strings::Get("MediaNext"));
    dismiss_ = &buttons.Add<DismissButton>([this] { service_.Dismiss(); });
    dismiss_->SetAccessibleName(Strings::Get("MediaDismiss"));

    progress_ = &info.Add<MediaProgressBar>(service_, true);
    progress_->SetCollapsed(true);
}

void MediaPlayerWidget::OnLoaded()
{
    // The connections are kept so that unloading can cut them. Otherwise each reload would add
    // another pair, and one signal would run Update several times.
    subscriptions_ = {
        connect(&service_, &MediaService::Changed, this, [this] { Update(); }),
        connect(&service_, &MediaService::SettingsChanged, this, [this] { Update(); }),
    };
    // Catches up with whatever changed while the widget was not subscribed.
    Update();
}

void MediaPlayerWidget::OnUnloaded()
{
    for (const auto& subscription : subscriptions_)
        disconnect(subscription);
    subscriptions_.clear();
}

void MediaPlayerWidget::Update()
{
    const MediaTrack track = service_.Track();
    ShowPlayer(!track.IsEmpty());
    if (track.IsEmpty()) {
        // Title and artwork are left alone, so the player keeps its content while it scales away.
        // Remembering the empty track makes the next one count as the first.
        lastTrack_ = track;
        return;
    }
    // After an empty track, A is set without a crossfade; going from A to B asks for one; pausing
    // B leaves the key as it is and asks for none.
    const bool had = !lastTrack_.IsEmpty();
    const bool changed = had && track.Key() != lastTrack_.Key();
    title_->Set(track.Title, changed);
    subtitle_->Set(track.Subtitle(), changed);
    // Trimmed first, so a subtitle of nothing but spaces takes up no line either.
    subtitle_->SetCollapsed(track.Subtitle().trimmed().isEmpty());
    // The flip is judged by the albums, not by the track key that drives the text.
    art_->Show(service_.Artwork(), had && AlbumFlip::ShouldFlip(lastTrack_.Album, track.Album));

    // A web page offers play/pause and dismissal; an application the whole row.
    const bool browser = MediaTrack::IsBrowserAppId(track.AppId);
    previous_->SetCollapsed(browser);
    next_->SetCollapsed(browser);
    dismiss_->SetCollapsed(!browser);
    previous_->SetOpacity(service_.CanGoPrevious() ? 1 : 0.35);
    next_->SetOpacity(service_.CanGoNext() ? 1 : 0.35);
    playPause_->SetPlaying(service_.IsPlaying());
    // The expanded layout adds the position in the track and the player's icon on the artwork.
    const bool expanded = service_.Settings().ShowPlaybackProgress;
    progress_->SetCollapsed(!expanded);
    badge_->Show(expanded ? track.AppId : QString());
    // Has to stay last, since the comparisons above need the previous track.
    lastTrack_ = track;
}

void MediaPlayerWidget::ShowPlayer(bool show)
{
    // Update calls this on every signal, so an unchanged state must not restart the animation.
    // While the optional is empty it equals neither value, and the first call always goes on.
    if (showingPlayer_ == show)
        return;
    // Read before the assignment below, which would make it false for good.
    const bool first = !showingPlayer_;
    showingPlayer_ = show;
    Element* incoming = show ? static_cast<Element*>(player_) : noMedia_;
    Element* outgoing = show ? noMedia_ : static_cast<Element*>(player_);
    // The layers overlap, so the transparent one must let the pointer through to the other.
    incoming->SetHitTestVisible(true);
    outgoing->SetHitTestVisible(false);
    // Nothing has been shown yet and the outgoing layer is still transparent, so there is nothing
    // to swap.
    if (first) {
        incoming->SetOpacity(1);
        return;
    }
    // The scaling is centred on the widget: at 300 by 120 the point is (150, 60).
    MediaMotion::ScaleSwap(outgoing, *incoming, QPointF(ActualWidth() / 2, ActualHeight() / 2));
}

} // namespace VorleQuib
