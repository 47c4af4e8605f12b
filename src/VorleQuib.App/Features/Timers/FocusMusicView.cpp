#include "VorleQuib.App/Features/Timers/FocusMusicView.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Timers/FocusMusicPlayer.h"
#include "VorleQuib.App/Kit/SeekTrack.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Net/HttpClient.h"
#include "VorleQuib.Core/Timers/FocusMusicPage.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

const QColor Orange{255, 159, 10};
const QColor Purple{191, 90, 242};
const QColor ErrorRed{255, 69, 58};
const QColor NearWhite{254, 254, 254};
constexpr double TrackWidth = 150;

VorleQuib::Brush OrangeAt(double opacity)
{
    return ActivityVisuals::Brush(Orange, opacity);
}

/// The gradient tile with a glyph that stands for a picture, and the picture above it when there is one.
Grid* Artwork(Image* image, char32_t glyph, double glyphSize, double orangeOpacity, double purpleOpacity,
              double radius)
{
    auto* art = new Grid;
    art->Background(LinearGradient{{0, 0},
                                   {1, 1},
                                   {{0, ActivityVisuals::WithAlpha(Orange, orangeOpacity)},
                                    {0.5, ActivityVisuals::WithAlpha(Purple, purpleOpacity)},
                                    {1, QColor(0, 0, 0, 179)}}});
    art->SetClip(Clip::Rounded(radius));
    auto* icon = ProductivityUI::Icon(glyph, glyphSize, Visuals::White(0.8));
    icon->Centered();
    art->Insert(*icon);
    if (image)
        art->Insert(*image);
    auto& edge = art->Add<Border>();
    edge.SetCornerRadius(radius);
    edge.SetBorderBrush(Visuals::White(0.14));
    edge.SetBorderThickness(1);
    edge.SetHitTestVisible(false);
    return art;
}

} // namespace

FocusMusicView::FocusMusicView(FocusMusicPlaylist playlist)
    : FocusMusicView(std::move(playlist), FocusMusicPlayer::Shared())
{
}

FocusMusicView::FocusMusicView(FocusMusicPlaylist playlist, FocusMusicPlayer& player)
    : player_(player), playlist_(std::move(playlist))
{
    Columns({156, Star}).ColumnSpacing(12);

    artwork_ = new Image;
    artwork_->SetStretch(Stretch::UniformToFill);
    Grid* art = Artwork(artwork_, Glyphs::MusicNote, 30, 0.55, 0.42, 28);
    art->SetHeight(156);
    art->SetVerticalAlignment(VerticalAlignment::Center);
    Insert(*art);

    auto* column = new StackPanel;
    column->Spacing(2).Column(1).VAlign(VerticalAlignment::Center);
    column->Insert(*ProductivityUI::Text(Strings::Get("FocusMusicHeading"), 10, QFont::Bold, OrangeAt(1)));
    const QString title = playlist_.IsBuiltIn
                              ? Strings::Get("FocusMusicBrazilianLofi")
                              : playlist_.CustomTitle.value_or(Strings::Get("FocusMusicCustomTitle"));
    auto* heading = ProductivityUI::Text(title, 14, QFont::DemiBold, NearWhite);
    heading->SetWrapping(TextWrapping::Wrap);
    heading->SetMaxLines(2);
    column->Insert(*heading);
    status_ = ProductivityUI::Text({}, 11, QFont::Medium, Visuals::White(0.48));
    column->Insert(*status_);

    auto* controls = new StackPanel(Orientation::Horizontal);
    controls->Spacing(7).Margin({-4, 0, 0, 0});
    previousButton_ = Skip(Glyphs::Previous, "FocusMusicPrevious", &FocusMusicPlayer::Previous);
    controls->Insert(*previousButton_);
    auto* play = new Border;
    play->Size(38, 38).CornerRadius(19).Background(OrangeAt(0.14));
    playGlyph_ = ProductivityUI::Icon(Glyphs::Play, 17, OrangeAt(1));
    playGlyph_->SetFontWeight(QFont::DemiBold);
    playGlyph_->Centered();
    play->SetChild(playGlyph_);
    play->Role(AccessibleRole::Button);
    ProductivityUI::Clickable(
        *play, 38, 38,
        [this] {
            const FocusMusicState& state = player_.State();
            if (state.HasError)
                player_.Retry();
            else if (state.IsReady)
                player_.TogglePlayback();
        },
        true);
    playButton_ = play;
    controls->Insert(*play);
    nextButton_ = Skip(Glyphs::Next, "FocusMusicNext", &FocusMusicPlayer::Next);
    controls->Insert(*nextButton_);
    column->Insert(*controls);

    track_ = new SeekTrack;
    track_->Size(TrackWidth, 10).Margin({-4, 0, 0, 0}).HAlign(HorizontalAlignment::Left);
    track_->Rail().SetHeight(4);
    track_->Base().CornerRadius(2).Background(Visuals::White(0.12));
    track_->Fill().CornerRadius(2).Background(OrangeAt(1));
    track_->SetMinimumFill(3);
    const QString progress = Strings::Get("FocusMusicProgress");
    track_->AccessibleName(progress).ToolTip(progress).Role(AccessibleRole::Slider);
    track_->DragChanged.Add([this] { ShowProgress(); });
    track_->Seeked.Add([this](double fraction) { player_.Seek(fraction); });
    column->Insert(*track_);
    Insert(*column);

    WhileLoaded(player_, &FocusMusicPlayer::Changed, [this] { Show(); });
    OnLoaded([this] { Show(); });
    Show();
}

FocusMusicView::~FocusMusicView()
{
    thumbnail_.request_stop();
}

Element* FocusMusicView::Skip(char32_t glyph, const char* key, void (FocusMusicPlayer::*action)())
{
    auto* button = new Grid;
    button->Size(34, 34).Background(Brush::Transparent());
    auto* icon = ProductivityUI::Icon(glyph, 13, OrangeAt(1));
    icon->SetFontWeight(QFont::DemiBold);
    icon->Centered();
    button->Insert(*icon);
    const QString name = Strings::Get(key);
    button->AccessibleName(name).ToolTip(name).Role(AccessibleRole::Button);
    ProductivityUI::Clickable(
        *button, 34, 34, [this, action] { (player_.*action)(); }, true);
    return button;
}

void FocusMusicView::Show()
{
    const FocusMusicState& s = player_.State();
    if (s.HasError) {
        status_->SetText(Strings::Get("FocusMusicError"));
        status_->SetForeground(ActivityVisuals::Brush(ErrorRed, 0.82));
    } else {
        if (s.IsReady && s.PlaylistCount >= 2)
            status_->SetText(Strings::Format("FocusMusicTrack", s.PlaylistIndex + 1, s.PlaylistCount));
        else if (s.IsReady)
            status_->SetText(Strings::Get(s.IsPlaying ? "FocusMusicPlaying" : "FocusMusicPaused"));
        else
            status_->SetText(Strings::Get("FocusMusicLoading"));
        status_->SetForeground(Visuals::White(s.IsReady ? 0.48 : 0.42));
    }

    playGlyph_->SetGlyph(s.HasError ? Glyphs::Refresh : s.IsPlaying ? Glyphs::Pause : Glyphs::Play);
    playButton_->SetOpacity(s.IsReady || s.HasError ? 1 : 0.45);
    const QString name = Strings::Get(s.HasError    ? "FocusMusicRetry"
                                      : s.IsPlaying ? "FocusMusicPause"
                                                    : "FocusMusicPlay");
    playButton_->SetAccessibleName(name);
    playButton_->SetToolTip(name);

    const double skipOpacity = s.PlaylistCount < 2 ? 0.24 : 0.85;
    previousButton_->SetOpacity(skipOpacity);
    nextButton_->SetOpacity(skipOpacity);
    ShowProgress();
    ShowArtwork(s.VideoId ? s.VideoId : playlist_.Source.VideoId());
}

void FocusMusicView::ShowProgress()
{
    const FocusMusicState& s = player_.State();
    track_->SetCollapsed(!(s.Duration > 0));
    track_->SetShare(track_->IsDragging() ? track_->DragFraction() : s.Progress());
}

void FocusMusicView::ShowArtwork(const std::optional<QString>& videoId)
{
    if (shownOnce_ && videoId == shownVideoId_)
        return;
    shownOnce_ = true;
    shownVideoId_ = videoId;
    thumbnail_.request_stop();
    artwork_->ClearSource();
    if (!videoId)
        return;
    HttpRequest request;
    request.Url = FocusMusicPage::Thumbnail(*videoId);
    request.MaxBytes = 4 * 1024 * 1024;
    thumbnail_ = Http::Send(*this, std::move(request), [this](HttpResponse response) {
        if (!response.Succeeded()) {
            Log::Info("focus music: no thumbnail: {0}",
                      response.Error.isEmpty() ? QString::number(response.Status) : response.Error);
            return;
        }
        // A picture of some megabytes takes a while to decode, which the pool does; a newer video stops it.
        thumbnail_ = RunInBackground(
            *this, [body = std::move(response.Body)] { return QImage::fromData(body); },
            [this](QImage image) {
                if (!image.isNull())
                    artwork_->SetSource(std::move(image));
            });
    });
}

Grid* FocusMusicView::Unavailable()
{
    auto* panel = new Grid;
    panel->Columns({102, Star}).ColumnSpacing(15).VAlign(VerticalAlignment::Center);
    Grid* art = Artwork(nullptr, Glyphs::MusicInfo, 28, 0.4, 0.3, 18);
    art->Size(102, 102);
    panel->Insert(*art);
    auto* texts = new StackPanel;
    texts->Spacing(5).Column(1).VAlign(VerticalAlignment::Center);
    texts->Insert(*ProductivityUI::Text(Strings::Get("FocusMusicCustomHeading"), 10, QFont::Bold, OrangeAt(1)));
    auto* message = ProductivityUI::Text(Strings::Get("FocusMusicCustomMissing"), 15, QFont::DemiBold,
                                         Visuals::White(0.68));
    message->SetWrapping(TextWrapping::Wrap);
    texts->Insert(*message);
    panel->Insert(*texts);
    return panel;
}

} // namespace VorleQuib
