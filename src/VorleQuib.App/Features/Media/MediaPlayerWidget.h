#pragma once

#include "VorleQuib.Core/Media/MediaTrack.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class AlbumArtView;
class AppBadge;
class CrossfadeText;
class DismissButton;
class MediaProgressBar;
class MediaService;
class PlayPauseButton;
class TrackButton;

/// The panel's media widget: the followed track's artwork, title and subtitle with the transport buttons, or,
/// while nothing is followed, an offer to open something to play.
class MediaPlayerWidget : public Grid {
public:
    explicit MediaPlayerWidget(MediaService& service);

    void Update();
    /// The player application's icon on the artwork, shown in the expanded layout (tests).
    const AppBadge& Badge() const { return *badge_; }

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    void BuildPlayer();
    void ShowPlayer(bool show);

    MediaService& service_;
    Grid* player_ = nullptr;
    Element* noMedia_ = nullptr;
    AlbumArtView* art_ = nullptr;
    AppBadge* badge_ = nullptr;
    CrossfadeText* title_ = nullptr;
    CrossfadeText* subtitle_ = nullptr;
    TrackButton* previous_ = nullptr;
    TrackButton* next_ = nullptr;
    DismissButton* dismiss_ = nullptr;
    PlayPauseButton* playPause_ = nullptr;
    MediaProgressBar* progress_ = nullptr;
    MediaTrack lastTrack_ = MediaTrack::Empty;
    std::optional<bool> showingPlayer_;
    std::vector<QMetaObject::Connection> subscriptions_;
};

} // namespace VorleQuib
