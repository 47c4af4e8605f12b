#pragma once

#include "VorleQuib.Core/Timers/FocusMusicPlaylist.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <optional>
#include <stop_token>

namespace VorleQuib {

class Border;
class FocusMusicPlayer;
class FontIcon;
class Image;
class SeekTrack;
class TextBlock;

/// The focus-music card beside a focused timer: artwork with the video's thumbnail, the playlist's title, a
/// status line, previous, play and next, and a seek track. It shows the player's state and sends it the user's
/// commands; it never starts or stops the music itself. UI thread only.
class FocusMusicView : public Grid {
public:
    explicit FocusMusicView(FocusMusicPlaylist playlist);
    FocusMusicView(FocusMusicPlaylist playlist, FocusMusicPlayer& player);
    ~FocusMusicView() override;

    /// The panel shown in the card's place when the user's own link does not parse.
    static Grid* Unavailable();

private:
    void Show();
    void ShowProgress();
    void ShowArtwork(const std::optional<QString>& videoId);
    Element* Skip(char32_t glyph, const char* key, void (FocusMusicPlayer::*action)());

    FocusMusicPlayer& player_;
    FocusMusicPlaylist playlist_;
    Image* artwork_ = nullptr;
    TextBlock* status_ = nullptr;
    FontIcon* playGlyph_ = nullptr;
    Element* playButton_ = nullptr;
    Element* previousButton_ = nullptr;
    Element* nextButton_ = nullptr;
    SeekTrack* track_ = nullptr;
    std::optional<QString> shownVideoId_;
    bool shownOnce_ = false;
    std::stop_source thumbnail_;
};

} // namespace VorleQuib
