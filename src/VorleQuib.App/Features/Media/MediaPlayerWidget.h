#pragma once

#include "VorleQuib.Core/Media/MediaTrack.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class FontIcon;
class Image;
class MediaProgressBar;
class MediaService;
class TextBlock;

/// The panel's media widget: the followed track's artwork, title and subtitle with the transport buttons, or,
/// while nothing is followed, an offer to open something to play.
class MediaPlayerWidget : public Grid {
public:
    explicit MediaPlayerWidget(MediaService& service);

    void Update();

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    void BuildPlayer();
    void BuildNoMedia();
    void ShowPlayer(bool show);

    MediaService& service_;
    Grid* player_ = nullptr;
    Element* noMedia_ = nullptr;
    Image* art_ = nullptr;
    FontIcon* artPlaceholder_ = nullptr;
    TextBlock* title_ = nullptr;
    TextBlock* subtitle_ = nullptr;
    Element* previous_ = nullptr;
    Element* next_ = nullptr;
    Element* dismiss_ = nullptr;
    FontIcon* playGlyph_ = nullptr;
    Element* playButton_ = nullptr;
    MediaProgressBar* progress_ = nullptr;
    std::optional<bool> showingPlayer_;
    std::vector<QMetaObject::Connection> subscriptions_;
};

} // namespace VorleQuib
