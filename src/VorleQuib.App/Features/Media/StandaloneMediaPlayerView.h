#pragma once

#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Media/MediaTrack.h"
#include "VorleQuib.Core/Settings/MediaWidgetSettings.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QMetaObject>

#include <functional>
#include <vector>

namespace VorleQuib {

class AlbumArtView;
class AppBadge;
class AppMixerService;
class Border;
class FontIcon;
class LyricsColumn;
class LyricsLoader;
class MediaProgressBar;
class MediaService;
class NoMediaAppsView;
class PlayPauseButton;
class ScrollViewer;
class SoloPlayerModel;
class SpectrumBars;
class StackPanel;
class TextBlock;

/// Where the copy-link action stands.
enum class LinkCopyState { Idle, Resolving, Copied, Failed };

/// The large now-playing view of the Music workspace and of the media widget standing alone: artwork with the
/// playing application's badge, title and artist, a small spectrum, the position, the transport row between an
/// extra action and the sound button, the sound drawer with the per-application volumes, and the lyrics beside
/// the player or over it. It follows its sources only while loaded, and opens the drawer, asks for lyrics and
/// flips artwork only while shown.
class StandaloneMediaPlayerView : public Grid, public IVorleVisibility {
public:
    /// A square button beside the transport row: a glyph over a plate that lights while active, with a dot
    /// for an active mode.
    class AuxiliaryButton : public Grid {
    public:
        explicit AuxiliaryButton(std::function<void()> action);

        void Set(char32_t glyph, bool active, bool enabled, const QString& toolTip, bool dot);
        void Render();

        bool IsActive() const { return active_; }
        bool IsEnabled() const { return enabled_; }
        char32_t Glyph() const { return glyph_; }

    private:
        std::function<void()> action_;
        Border* plate_ = nullptr;
        FontIcon* icon_ = nullptr;
        Border* dot_ = nullptr;
        char32_t glyph_ = 0;
        bool active_ = false;
        bool enabled_ = true;
        bool hovered_ = false;
    };

    /// `isWorkspace` for the Music workspace, which always shows the position and the badge.
    StandaloneMediaPlayerView(MediaService& service, bool isWorkspace);
    /// Over another model and mixer than the program's ones (tests).
    StandaloneMediaPlayerView(MediaService& service, bool isWorkspace, SoloPlayerModel& model,
                              LyricsLoader& loader, AppMixerService& mixer);
    ~StandaloneMediaPlayerView() override;

    void OnVisibleChanged(bool visible) override;

    void Update();
    void LayOut();

    LinkCopyState CopyState() const { return copyState_; }
    AuxiliaryButton& Action() const { return *actionButton_; }
    LyricsColumn* Lyrics() const { return lyricsView_; }
    bool IsDrawerShown() const;

    /// The element in a square slot, magnified about its centre.
    static Grid* Scaled(Element& element, double designSize, double slotSize, double scale);

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    void Build();
    Grid& BuildTopRow();
    Grid& BuildTransportRow();
    Grid& BuildDrawer();
    Grid* PlayBackdrop(PlayPauseButton& button);
    void Subscribe(bool on);
    void Refresh(bool suppressFlip);
    void OnMixerChanged();
    void SyncDrawer();
    Element* DrawerEmptyState() const;
    void UpdateAction(SoloMediaAction action, const MediaTrack& track);
    void PerformAction();
    void CopyLink();
    void StopSpectrum();
    bool ShowsProgress() const;

    MediaService& service_;
    bool isWorkspace_;
    SoloPlayerModel& model_;
    LyricsLoader& loader_;
    AppMixerService& mixer_;

    bool visible_ = false;
    bool suppressFlip_ = false;
    bool subscribed_ = false;
    MediaTrack lastTrack_ = MediaTrack::Empty;
    QString lyricsKey_;
    int mixerRows_ = -1;
    LinkCopyState copyState_ = LinkCopyState::Idle;
    int copyGeneration_ = 0;
    std::vector<QMetaObject::Connection> subscriptions_;

    Grid* body_ = nullptr;
    NoMediaAppsView* noMedia_ = nullptr;
    Border* divider_ = nullptr;
    StackPanel* playerStack_ = nullptr;
    AlbumArtView* art_ = nullptr;
    AppBadge* appBadge_ = nullptr;
    TextBlock* titleText_ = nullptr;
    Grid* lyricsBadge_ = nullptr;
    Border* lyricsBadgeDisc_ = nullptr;
    TextBlock* artistText_ = nullptr;
    SpectrumBars* spectrum_ = nullptr;
    MediaProgressBar* progress_ = nullptr;
    AuxiliaryButton* actionButton_ = nullptr;
    AuxiliaryButton* soundButton_ = nullptr;
    PlayPauseButton* playPause_ = nullptr;
    Grid* drawer_ = nullptr;
    TextBlock* resetLink_ = nullptr;
    ScrollViewer* drawerScroller_ = nullptr;
    LyricsColumn* lyricsView_ = nullptr;
};

} // namespace VorleQuib
