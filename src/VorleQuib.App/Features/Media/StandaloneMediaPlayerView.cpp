/*
 * Builds the now-playing element tree once, then keeps it in step with the media service, the
 * shared player model, the lyrics loader and the mixer. Their change signals lead to Refresh,
 * which copies state into the controls and ends in LayOut; LayOut sets the sizes and ends in
 * SyncDrawer. The signals are connected only between loading and unloading, while visible_
 * separately decides whether artwork may flip, lyrics are requested, the spectrum runs and the
 * drawer opens. Link copying is asynchronous and is tied to the current track by a generation
 * counter.
 */
#include "VorleQuib.App/Features/Media/StandaloneMediaPlayerView.h"

#include "VorleQuib.App/Features/Media/Controls/AlbumArtView.h"
#include "VorleQuib.App/Features/Media/Controls/AppBadge.h"
#include "VorleQuib.App/Features/Media/Controls/PlayPauseButton.h"
#include "VorleQuib.App/Features/Media/Controls/RoundButton.h"
#include "VorleQuib.App/Features/Media/LyricsColumn.h"
#include "VorleQuib.App/Features/Media/LyricsService.h"
#include "VorleQuib.App/Features/Media/MediaProgressBar.h"
#include "VorleQuib.App/Features/Media/Mixer/AppMixerService.h"
#include "VorleQuib.App/Features/Media/Mixer/VolumePillList.h"
#include "VorleQuib.App/Features/Media/NoMediaAppsView.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Features/Media/SoloPlayerModel.h"
#include "VorleQuib.App/Features/Media/SpectrumBars.h"
#include "VorleQuib.App/Features/Media/TrackLinkService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Media/AlbumFlip.h"
#include "VorleQuib.Core/Media/LyricsLookup.h"
#include "VorleQuib.Core/Media/MusicLayout.h"
#include "VorleQuib.Core/Media/SoloMedia.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace VorleQuib {
namespace {

constexpr double ArtSide = 64;
constexpr double TallHeight = 174;
constexpr double ShortHeight = 128;
constexpr double PlayerWidth = 400;
// Used while the lyrics column stands beside the player; LayOut goes back to the full width when
// the lyrics close.
constexpr double NarrowPlayerWidth = 270;
constexpr double LyricsWidth = 340;
// Equals the narrow player, the divider with its margins and the normal column together: 270 + (16
// + 1 + 16) + 340 = 643. Expanding the lyrics therefore covers the player's place without changing
// the total width, so these values have to change together.
constexpr double ExpandedLyricsWidth = 643;
// How long the check mark or error glyph stays before CopyLink's timer returns the button to Idle.
constexpr auto CopyResultShown = std::chrono::milliseconds(1600);

TextBlock& Label(Panel& parent, const QString& text, double size, QFont::Weight weight, double opacity)
{
    return parent.Add<TextBlock>(text)
        .Family(Visuals::TextFont)
        .Size(size)
        .Weight(weight)
        .Foreground(Visuals::White(opacity));
}

} // namespace

// --- The auxiliary button

StandaloneMediaPlayerView::AuxiliaryButton::AuxiliaryButton(std::function<void()> action)
    : action_(std::move(action))
{
    Size(46, 46).Background(Visuals::Clear);
    SetAccessibleRole(AccessibleRole::Button);
    // The plate, glyph and dot all ignore hit testing, so taps and hover reach the button itself
    // and not its parts.
    plate_ = &Add<Border>().CornerRadius(12).HitTestVisible(false);
    icon_ = &Add<FontIcon>().Size(19).HitTestVisible(false);
    icon_->Centered();
    dot_ = &Add<Border>().Size(4, 4).CornerRadius(2).Background(Visuals::White(0.62)).HitTestVisible(false);
    dot_->Align(HorizontalAlignment::Center, VerticalAlignment::Bottom);
    dot_->SetMargin({0, 0, 0, 6});
    dot_->SetCollapsed(true);
    Visuals::ShrinkOnPress(*this, QSizeF(46, 46), 0.85);
    Visuals::OnHover(*this, [this](bool hovered) {
        hovered_ = hovered;
        Render();
    });
    // The tap is marked handled before the enabled test, so a disabled button swallows it too
    // instead of passing it on to the elements around it.
    Tapped.Add([this](TapArgs& tap) {
        tap.Handled = true;
        if (enabled_ && action_)
            action_();
    });
}

// Replaces the whole state except hovering, which the hover handler keeps by itself. The dot needs
// both `active` and `dot`, so a caller can pass a constant `dot` for a mode button and let
// `active` switch it. The tool tip doubles as the accessible name.
void StandaloneMediaPlayerView::AuxiliaryButton::Set(char32_t glyph, bool active, bool enabled,
                                                     const QString& toolTip, bool dot)
{
    glyph_ = glyph;
    icon_->SetGlyph(glyph);
    active_ = active;
    enabled_ = enabled;
    dot_->SetCollapsed(!(active && dot));
    SetToolTip(toolTip);
    SetAccessibleName(toolTip);
    Render();
}

// Active wins over hover on the plate, and disabled wins over active on the glyph. An active but
// disabled button thus keeps its 0.15 plate under a 0.3 glyph, and hovering over a disabled
// inactive one lights nothing.
void StandaloneMediaPlayerView::AuxiliaryButton::Render()
{
    plate_->SetBackground(Visuals::White(active_ ? 0.15 : hovered_ && enabled_ ? 0.07 : 0));
    icon_->SetForeground(Visuals::White(!enabled_ ? 0.3 : active_ ? 1 : 0.78));
}

// --- Construction

StandaloneMediaPlayerView::StandaloneMediaPlayerView(MediaService& service, bool isWorkspace)
    : StandaloneMediaPlayerView(service, isWorkspace, SoloPlayerModel::Shared(), LyricsService::Loader(),
                                AppMixerService::Instance())
{
}

// The sources are held by reference and not owned, so they must outlive the view. Build runs here,
// before any signal is connected, which is why the handlers use the child pointers without null
// tests; lyricsView_ is the exception, as it comes and goes in LayOut.
StandaloneMediaPlayerView::StandaloneMediaPlayerView(MediaService& service, bool isWorkspace,
                                                     SoloPlayerModel& model, LyricsLoader& loader,
                                                     AppMixerService& mixer)
    : service_(service), isWorkspace_(isWorkspace), model_(model), loader_(loader), mixer_(mixer)
{
    Build();
}

StandaloneMediaPlayerView::~StandaloneMediaPlayerView() = default;

void StandaloneMediaPlayerView::Build()
{
    // The columns hold the player, the divider and the lyrics. The third stays empty until LayOut
    // inserts a LyricsColumn, and being Auto it then takes no width.
    body_ = &Add<Grid>().Columns({Auto, Auto, Auto});
    body_->Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    // Shares the view's cell with body_; Refresh collapses one and shows the other depending on
    // whether there is a track.
    noMedia_ = &Add<NoMediaAppsView>();
    noMedia_->SetCollapsed(true);

    playerStack_ = &body_->Add<StackPanel>(Orientation::Vertical).Spacing(12);
    playerStack_->SetVerticalAlignment(VerticalAlignment::Top);
    // The order of these calls is the order on screen from top to bottom. The builders return
    // elements that have no parent until they are inserted here.
    playerStack_->Insert(BuildTopRow());
    progress_ = &playerStack_->Add<MediaProgressBar>(service_, false);
    playerStack_->Insert(BuildTransportRow());
    playerStack_->Insert(BuildDrawer());

    divider_ = &body_->Add<Border>()
                    .Width(1)
                    .Column(1)
                    .Background(QColor(255, 255, 255, 31))
                    .Margin({16, 0, 16, 0})
                    .HitTestVisible(false);
    divider_->SetVerticalAlignment(VerticalAlignment::Center);
    divider_->SetCollapsed(true);
}

Grid& StandaloneMediaPlayerView::BuildTopRow()
{
    auto* row = new Grid();
    // The star column gives the texts whatever the artwork and the spectrum leave over; the height
    // matches ArtSide.
    row->Columns({Auto, Star, Auto}).ColumnSpacing(12).Height(64);

    auto& artCell = row->Add<Grid>().Size(ArtSide, ArtSide).Background(Visuals::Clear);
    artCell.SetAccessibleRole(AccessibleRole::Button);
    artCell.SetAccessibleName(Strings::Get("SoloOpenApp"));
    art_ = &artCell.Add<AlbumArtView>(ArtSide, 11);
    art_->SetHitTestVisible(false);
    appBadge_ = &artCell.Add<AppBadge>(26, 5);
    Visuals::ShrinkOnPress(artCell, QSizeF(ArtSide, ArtSide), 0.85);
    artCell.Tapped.Add([this](TapArgs& tap) {
        tap.Handled = true;
        service_.OpenApp();
    });

    auto& texts = row->Add<StackPanel>(Orientation::Vertical).Spacing(4).Column(1);
    texts.SetVerticalAlignment(VerticalAlignment::Center);
    auto& titleRow = texts.Add<Grid>().Columns({Auto, Auto}).ColumnSpacing(7);
    // The two lines set here are only a start: LayOut resets the line count and the maximum width
    // each time, because both depend on the lyrics, the badge and the spectrum.
    titleText_ =
        &Label(titleRow, {}, 16, QFont::DemiBold, 1).Trimmed().Wrap().MaxLines(2).HitTestVisible(false);

    // Its 15 units of width plus the 7 of column spacing are the 22 that LayOut takes off the
    // title when the badge shows.
    lyricsBadge_ = &titleRow.Add<Grid>().Size(15, 15).Column(1).Margin({0, 3, 0, 0}).Background(Visuals::Clear);
    lyricsBadge_->SetVerticalAlignment(VerticalAlignment::Top);
    lyricsBadge_->SetAccessibleRole(AccessibleRole::Button);
    lyricsBadge_->SetCollapsed(true);
    lyricsBadgeDisc_ = &lyricsBadge_->Add<Border>().CornerRadius(4).HitTestVisible(false);
    Label(*lyricsBadge_, QStringLiteral("L"), 10, QFont::ExtraBold, 1)
        .Foreground(QColor(0, 0, 0))
        .TextAlign(TextAlignment::Center)
        .HitTestVisible(false)
        .Centered();
    Visuals::ShrinkOnPress(*lyricsBadge_, QSizeF(15, 15), 0.85);
    lyricsBadge_->Tapped.Add([this](TapArgs& tap) {
        tap.Handled = true;
        model_.ToggleLyrics();
    });

    artistText_ = &Label(texts, {}, 14, QFont::Medium, 0.62).Trimmed().HitTestVisible(false);
    spectrum_ = &row->Add<SpectrumBars>();
    spectrum_->SetGridCell(0, 2);
    spectrum_->SetVerticalAlignment(VerticalAlignment::Center);
    // Starts collapsed like the lyrics badge; Refresh shows either once the settings and the track
    // call for it.
    spectrum_->SetCollapsed(true);
    return *row;
}

Grid& StandaloneMediaPlayerView::BuildTransportRow()
{
    playPause_ = new PlayPauseButton([this] { service_.TogglePlayPause(); });
    auto* row = new Grid();
    // Equal star columns on both sides keep the transport buttons centred, also when LayOut
    // collapses the two auxiliary buttons.
    row->Columns({Star, Auto, Star}).MinHeight(52);
    // Gets its glyph and tool tip from UpdateAction on each Refresh that has a track, since both
    // depend on the chosen action and on what the player supports.
    actionButton_ = &row->Add<AuxiliaryButton>([this] { PerformAction(); });
    actionButton_->Align(HorizontalAlignment::Right, VerticalAlignment::Center);
    actionButton_->SetMargin({0, 0, 16, 0});
    soundButton_ = &row->Add<AuxiliaryButton>([this] { model_.ToggleSoundDrawer(); });
    soundButton_->SetGridCell(0, 2);
    soundButton_->Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    soundButton_->SetMargin({16, 0, 0, 0});
    soundButton_->Set(Glyphs::Volume, false, true, Strings::Get("SoloAppVolumes"), false);

    auto& transport = row->Add<StackPanel>(Orientation::Horizontal).Spacing(34).Column(1);
    transport.SetVerticalAlignment(VerticalAlignment::Center);
    auto* previous = new TrackButton(false, [this] { service_.SkipPrevious(); });
    previous->SetAccessibleName(Strings::Get("MediaPrevious"));
    auto* next = new TrackButton(true, [this] { service_.SkipNext(); });
    next->SetAccessibleName(Strings::Get("MediaNext"));
    // 27 units magnified by 19/13 come to about 39.5, which fits the 44-unit slot.
    transport.Insert(*Scaled(*previous, 27, 44, 19.0 / 13));
    transport.Insert(*PlayBackdrop(*playPause_));
    transport.Insert(*Scaled(*next, 27, 44, 19.0 / 13));
    return *row;
}

Grid& StandaloneMediaPlayerView::BuildDrawer()
{
    // Only the frame of the drawer is made here. SyncDrawer fills the scroller when the drawer
    // opens and empties it when it closes.
    drawer_ = new Grid();
    drawer_->Rows({Auto, Auto}).RowSpacing(8);
    drawer_->SetCollapsed(true);
    auto& header = drawer_->Add<Grid>().Height(26);
    Label(header, Strings::Get("SoloApps"), 12, QFont::DemiBold, 0.6).VAlign(VerticalAlignment::Center);
    // A plain text block acting as a button, hence the explicit role, hover colour and tap
    // handler.
    resetLink_ = &Label(header, Strings::Get("SoloResetVolumes"), 12, QFont::DemiBold, 0.6)
                      .Align(HorizontalAlignment::Right, VerticalAlignment::Center);
    resetLink_->SetAccessibleRole(AccessibleRole::Button);
    Visuals::OnHover(*resetLink_,
                     [this](bool hovered) { resetLink_->SetForeground(Visuals::White(hovered ? 1 : 0.6)); });
    resetLink_->Tapped.Add([this](TapArgs& tap) {
        tap.Handled = true;
        mixer_.ResetAll();
    });
    drawerScroller_ = &drawer_->Add<ScrollViewer>().VerticalScrolling(true).HorizontalScrolling(false).Row(1);
    return *drawer_;
}

// Two nested grids keep layout and drawing apart: the outer slot takes `slotSize` in the layout,
// while the inner grid is measured at `designSize` and only drawn larger. The centre point at half
// the design size makes it grow evenly to all sides. The returned slot has no parent yet, so the
// caller has to insert it.
Grid* StandaloneMediaPlayerView::Scaled(Element& element, double designSize, double slotSize, double scale)
{
    auto* slot = new Grid();
    slot->Size(slotSize, slotSize);
    auto& inner = slot->Add<Grid>().Size(designSize, designSize).Centered();
    inner.Insert(element);
    element.SetHorizontalAlignment(HorizontalAlignment::Center);
    element.SetVerticalAlignment(VerticalAlignment::Center);
    inner.SetCenterPoint(QPointF(designSize / 2, designSize / 2));
    inner.SetScale(scale, scale);
    return slot;
}

Grid* StandaloneMediaPlayerView::PlayBackdrop(PlayPauseButton& button)
{
    // 34 units times 13/11 give about 40, leaving a rim of about 4 inside the 48-unit slot.
    Grid* slot = Scaled(button, 34, 48, 13.0 / 11);
    auto* plate = new Border();
    // Half of the 48-unit slot, which turns the square plate into a disc.
    plate->SetCornerRadius(24);
    plate->SetBackground(Visuals::White(0.08));
    plate->SetHitTestVisible(false);
    // Index 0 puts the plate beneath the button that Scaled has already inserted; appended at the
    // end it would be drawn over the button.
    slot->Insert(*plate, 0);
    return slot;
}

// --- Following the sources

void StandaloneMediaPlayerView::OnLoaded()
{
    Subscribe(true);
}

void StandaloneMediaPlayerView::OnUnloaded()
{
    Subscribe(false);
}

// Connects or disconnects all sources as one. Unsubscribing also stops the spectrum, because after
// that no signal would reach the view to do it.
void StandaloneMediaPlayerView::Subscribe(bool on)
{
    // A repeated load or unload changes nothing; without this test a second load would connect
    // every signal twice and lose the handles of the first set.
    if (subscribed_ == on)
        return;
    subscribed_ = on;
    if (!on) {
        for (const auto& subscription : subscriptions_)
            QObject::disconnect(subscription);
        subscriptions_.clear();
        StopSpectrum();
        return;
    }
    const auto update = [this] { Update(); };
    // The first four sources lead to a full Refresh. The mixer has its own handler, which ignores
    // changes that leave the number of rows alone.
    subscriptions_ = {
        QObject::connect(&service_, &MediaService::Changed, this, update),
        QObject::connect(&service_, &MediaService::SettingsChanged, this, update),
        QObject::connect(&model_, &SoloPlayerModel::Changed, this, update),
        QObject::connect(&loader_, &LyricsLoader::Changed, this, update),
        QObject::connect(&mixer_, &AppMixerService::Changed, this, [this] { OnMixerChanged(); }),
    };
    // Catches up with whatever changed while nothing was connected, without flipping the artwork
    // for a change nobody saw.
    Refresh(true);
}

void StandaloneMediaPlayerView::OnVisibleChanged(bool visible)
{
    // Set before anything else, because Refresh and SyncDrawer both read it. While the view is
    // hidden but loaded, signals still refresh the texts, but no lyrics are loaded and the
    // spectrum is not claimed.
    visible_ = visible;
    // Asked again on the next showing, so that a failed lookup is retried.
    lyricsKey_.clear();
    if (visible) {
        Refresh(true);
    } else {
        StopSpectrum();
        // Closes the drawer in the model and not just on screen, so it does not spring open at the
        // next showing.
        model_.CloseSoundDrawer();
    }
    // Needed on hiding, where no Refresh runs: it collapses the drawer and drops its list.
    SyncDrawer();
}

// Only the number of rows affects the size of the drawer, so a change that keeps the count, such
// as a moved volume, ends here. mixerRows_ starts at -1, which no count can equal, so the first
// notification always gets through.
void StandaloneMediaPlayerView::OnMixerChanged()
{
    const int rows = int(mixer_.Rows().size());
    if (rows == mixerRows_)
        return;
    mixerRows_ = rows;
    LayOut();
    model_.RowsChanged();
}

void StandaloneMediaPlayerView::StopSpectrum()
{
    // Also when the bars wait to be loaded, so that a hidden player does not claim the capture later.
    spectrum_->SetWanted(false);
    if (spectrum_->IsClaiming())
        spectrum_->Sync();
}

// One answer decides the progress bar, the application badge and the row height of 174 or 128, so
// the three always agree.
bool StandaloneMediaPlayerView::ShowsProgress() const
{
    return isWorkspace_ || service_.Settings().ShowPlaybackProgress;
}

// --- Update and layout

void StandaloneMediaPlayerView::Update()
{
    Refresh(false);
}

// Brings every control up to date with the sources. The comparisons with lastTrack_ have to come
// before it is overwritten, and LayOut has to come last because it reads which elements are
// collapsed.
void StandaloneMediaPlayerView::Refresh(bool suppressFlip)
{
    suppressFlip_ = suppressFlip;
    const MediaTrack track = service_.Track();
    const MediaWidgetSettings& settings = service_.Settings();
    const bool blank = track.IsEmpty();
    body_->SetCollapsed(blank);
    noMedia_->SetCollapsed(!blank);
    if (blank) {
        // Remembering the empty track also keeps the next real one from flipping in, since a flip
        // needs a previous track.
        lastTrack_ = track;
        StopSpectrum();
        // The key goes with the loader's state, so that the same track, when it comes back, is asked again.
        lyricsKey_.clear();
        loader_.Reset();
        LayOut();
        return;
    }

    // A new track abandons a copy in progress. If a lookup started as generation 3, the counter
    // now reads 4, so both its callback and its timer find a mismatch and return without touching
    // the new track's button.
    if (track.Key() != lastTrack_.Key()) {
        ++copyGeneration_;
        copyState_ = LinkCopyState::Idle;
    }
    titleText_->SetText(track.Title);
    artistText_->SetText(track.Artist);
    artistText_->SetCollapsed(track.Artist.trimmed().isEmpty());
    // A flip needs a shown view, a previous track and an album change that AlbumFlip accepts; in
    // all other cases the artwork is replaced without one.
    const bool flip = visible_ && !suppressFlip_ && !lastTrack_.IsEmpty() &&
                      AlbumFlip::ShouldFlip(lastTrack_.Album, track.Album);
    art_->Show(service_.Artwork(), flip);
    playPause_->SetPlaying(service_.IsPlaying());
    lastTrack_ = track;

    const bool showsProgress = ShowsProgress();
    progress_->SetCollapsed(!showsProgress);
    // An empty application id stands for no badge when the progress is not shown.
    appBadge_->Show(showsProgress ? track.AppId : QString());

    if (settings.ShowLyrics) {
        if (visible_ && lyricsKey_ != track.Key()) {
            // Stored before the request, so that a Refresh arriving through the loader's signal
            // finds the key matching and does not ask again.
            lyricsKey_ = track.Key();
            loader_.Load(track);
        }
    } else {
        // Forgetting the key makes the same track load again when the setting is turned back on.
        // The dismissal comes before the badge and LayOut read LyricsShown, so both see the closed
        // state.
        lyricsKey_.clear();
        model_.DismissLyrics();
    }
    const bool hasLyrics = loader_.Lyrics() != nullptr;
    // The badge also stays while the panel is open without any lyrics, as it is the control that
    // closes the panel. A dimmer disc (0.4 instead of 0.92) tells that none are loaded.
    lyricsBadge_->SetCollapsed(!(settings.ShowLyrics && (hasLyrics || model_.LyricsShown())));
    lyricsBadgeDisc_->SetBackground(Visuals::White(hasLyrics ? 0.92 : 0.4));
    const QString lyricsTip = Strings::Get(model_.LyricsShown() ? "LyricsHide" : "LyricsShow");
    lyricsBadge_->SetToolTip(lyricsTip);
    lyricsBadge_->SetAccessibleName(lyricsTip);

    spectrum_->SetCollapsed(!settings.ShowAudioSpectrum);
    const bool spectrumActive = visible_ && settings.ShowAudioSpectrum && service_.IsPlaying();
    // Sync runs only when the wanted state differs from the actual claim, so ordinary updates
    // leave a running capture alone.
    if (spectrumActive != spectrum_->IsClaiming()) {
        spectrum_->SetWanted(spectrumActive);
        spectrum_->Sync();
    }

    UpdateAction(settings.SoloAction, track);
    soundButton_->Set(Glyphs::Volume, model_.SoundDrawerOpen(), true, Strings::Get("SoloAppVolumes"), false);
    LayOut();
}

// Derives every size from the model and the settings, and may be called repeatedly. Lyrics count
// as shown only with a track present, and `expanded` implies `lyrics`, so an empty player always
// falls back to the wide form.
void StandaloneMediaPlayerView::LayOut()
{
    const bool lyrics = model_.LyricsShown() && !service_.Track().IsEmpty();
    const bool expanded = lyrics && model_.LyricsExpanded();
    const bool tall = ShowsProgress();
    const double rowHeight = tall ? TallHeight : ShortHeight;
    const Size2 footprint = model_.Footprint(tall);
    SetWidth(footprint.Width);
    SetHeight(footprint.Height);

    const double playerWidth = lyrics ? NarrowPlayerWidth : PlayerWidth;
    playerStack_->SetWidth(playerWidth);
    // Expanded lyrics take the player's place, so the whole stack goes, including the drawer
    // inside it.
    playerStack_->SetCollapsed(expanded);
    titleText_->SetMaxLines(lyrics ? 1 : 2);
    // What remains beside the artwork, the 12 of column spacing, the badge and the spectrum. At
    // full width with both showing that is 400 - 64 - 12 - 22 - 40 = 262; beside the lyrics it is
    // 132, which is also why the title then gets a single line.
    titleText_->SetMaxWidth(playerWidth - ArtSide - 12 - (lyricsBadge_->IsCollapsed() ? 0 : 22) -
                            (spectrum_->IsCollapsed() ? 0 : 40));
    actionButton_->SetCollapsed(lyrics);
    soundButton_->SetCollapsed(lyrics);
    // Shorter than the row by 44: 130 for the tall form and 84 for the short one.
    divider_->SetHeight(std::max(0.0, rowHeight - 44));
    divider_->SetCollapsed(!lyrics || expanded);

    if (lyrics) {
        // The column is created on first showing and kept while the lyrics stay open; expanding or
        // shrinking only resizes it.
        if (!lyricsView_) {
            lyricsView_ = &body_->Insert(
                *new LyricsColumn(service_, loader_, rowHeight, [this] { model_.ToggleLyricsExpanded(); }));
            lyricsView_->SetGridCell(0, 2);
            lyricsView_->SetAccessibleName(Strings::Get("LyricsPanel"));
        }
        lyricsView_->Resize(expanded ? ExpandedLyricsWidth : LyricsWidth, rowHeight);
        lyricsView_->SetExpanded(expanded);
    } else if (lyricsView_) {
        body_->Remove(*lyricsView_);
        // Must be cleared along with the removal, because the next showing creates a column only
        // when this is null, and Lyrics() hands the pointer out.
        lyricsView_ = nullptr;
    }
    SyncDrawer();
}

bool StandaloneMediaPlayerView::IsDrawerShown() const
{
    return !drawer_->IsCollapsed();
}

// The model may say open while the drawer cannot show, so visibility, closed lyrics and a present
// track are required as well. Called after each layout and visibility change; repeating it without
// a change is harmless.
void StandaloneMediaPlayerView::SyncDrawer()
{
    const bool open =
        visible_ && model_.SoundDrawerOpen() && !model_.LyricsShown() && !service_.Track().IsEmpty();
    drawer_->SetCollapsed(!open);
    if (!open) {
        // Unloading the list lets the mixer stop reading.
        drawerScroller_->SetContent(nullptr);
        return;
    }
    // Set on every call, so the list grows and shrinks with the mixer's rows while its content
    // stays in place.
    drawerScroller_->SetHeight(MusicLayout::MixerListHeight(int(mixer_.Rows().size()), false));
    // One list per opening: creating it on each call would throw away its state at every update.
    if (!drawerScroller_->Content())
        drawerScroller_->SetContent(new VolumePillList(mixer_, PlayerWidth, false, DrawerEmptyState()));
}

Element* StandaloneMediaPlayerView::DrawerEmptyState() const
{
    // Made anew for each list and returned without a parent; the VolumePillList receives it.
    auto* text = new TextBlock(Strings::Get("SoloPlaySomething"));
    text->SetFontFamily(Visuals::TextFont);
    text->SetFontSize(12);
    text->SetFontWeight(QFont::Medium);
    text->SetForeground(Visuals::White(0.5));
    text->SetTextAlignment(TextAlignment::Center);
    text->SetHorizontalAlignment(HorizontalAlignment::Center);
    text->SetHeight(56);
    text->SetMargin({0, 20, 0, 0});
    text->SetHitTestVisible(false);
    return text;
}

// --- The extra action

void StandaloneMediaPlayerView::UpdateAction(SoloMediaAction action, const MediaTrack& track)
{
    // Whether the action works depends on both the player's capabilities and the track, so it is
    // worked out again at each Refresh.
    const bool supported = SoloMedia::Supports(action, service_.Capabilities(), track);
    const QString unavailable = Strings::Format("SoloActionUnavailable", track.AppName());
    // An unsupported action explains itself in the tool tip, naming the application, instead of
    // describing what it would do.
    const auto tip = [&](const char* key) { return supported ? Strings::Get(key) : unavailable; };
    switch (action) {
    case SoloMediaAction::Shuffle: {
        // A player that does not report its shuffle state is shown as off.
        const bool on = service_.Shuffle().value_or(false);
        actionButton_->Set(Glyphs::Shuffle, on, supported, tip("SoloShuffle"), true);
        return;
    }
    case SoloMediaAction::RepeatTrack: {
        const auto mode = service_.Repeat();
        // Both repeat modes light the button. Only One has a glyph of its own; off and unreported
        // share the RepeatAll glyph, unlit.
        const bool on = mode == SoloRepeatMode::All || mode == SoloRepeatMode::One;
        actionButton_->Set(mode == SoloRepeatMode::One ? Glyphs::RepeatOne : Glyphs::RepeatAll, on, supported,
                           tip("SoloRepeat"), true);
        return;
    }
    case SoloMediaAction::CopyLink: {
        const char32_t glyph = copyState_ == LinkCopyState::Resolving ? Glyphs::More
                               : copyState_ == LinkCopyState::Copied  ? Glyphs::CheckMark
                               : copyState_ == LinkCopyState::Failed  ? Glyphs::Error
                                                                      : Glyphs::Link;
        // Lit only while Copied. Disabling it while Resolving makes the button itself ignore
        // further taps.
        actionButton_->Set(glyph, copyState_ == LinkCopyState::Copied,
                           supported && copyState_ != LinkCopyState::Resolving, tip("SoloCopyLink"), false);
        return;
    }
    // Leaves the switch for the disabled star below.
    case SoloMediaAction::Favorite: break;
    }
    actionButton_->Set(Glyphs::FavoriteStarFill, false, false, Strings::Get("SoloFavoriteUnavailable"), false);
}

void StandaloneMediaPlayerView::PerformAction()
{
    // Read at the moment of the tap, so the action always follows the current setting.
    switch (service_.Settings().SoloAction) {
    case SoloMediaAction::Shuffle: service_.ToggleShuffle(); return;
    case SoloMediaAction::RepeatTrack: service_.CycleRepeat(); return;
    case SoloMediaAction::CopyLink: CopyLink(); return;
    case SoloMediaAction::Favorite: return;
    }
}

// Goes from Idle to Resolving, then to Copied or Failed, and after 1600 ms back to Idle. Each step
// calls Update so that the button follows.
void StandaloneMediaPlayerView::CopyLink()
{
    const MediaTrack track = service_.Track();
    // A running lookup is not started twice, but a tap while Copied or Failed is still showing
    // begins a new one.
    if (track.IsEmpty() || copyState_ == LinkCopyState::Resolving)
        return;
    // Also voids the timer of an earlier copy. If copy 1 has finished and a second tap starts copy
    // 2 within the 1600 ms, the timer of copy 1 sees 2 and leaves the new Resolving state alone.
    const int generation = ++copyGeneration_;
    copyState_ = LinkCopyState::Resolving;
    Update();
    TrackLinkService::Resolve(*this, track, service_.Position().Duration, [this, generation](const QUrl& page) {
        if (generation != copyGeneration_)
            return;
        // Failure is assumed first and replaced only when there is a valid page to put on the
        // clipboard.
        copyState_ = LinkCopyState::Failed;
        if (page.isValid()) {
            // Full encoding keeps spaces and non-ASCII characters percent-encoded, so the pasted
            // address stays in one piece.
            QGuiApplication::clipboard()->setText(page.toString(QUrl::FullyEncoded));
            copyState_ = LinkCopyState::Copied;
        }
        Update();
        // With the view as context object, Qt drops the timer if the view is destroyed first.
        QTimer::singleShot(CopyResultShown, this, [this, generation] {
            if (generation != copyGeneration_)
                return;
            copyState_ = LinkCopyState::Idle;
            Update();
        });
    });
}

} // namespace VorleQuib
