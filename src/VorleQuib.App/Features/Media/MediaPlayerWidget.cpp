#include "VorleQuib.App/Features/Media/MediaPlayerWidget.h"

#include "VorleQuib.App/Features/Media/MediaProgressBar.h"

#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QDesktopServices>
#include <QUrl>

namespace VorleQuib {
namespace {

constexpr double ArtSide = 101;
const char* const VideoHomePage = "https://www.youtube.com/";

/// A round glyph button that shrinks while pressed and sends its command on a tap.
Grid& GlyphButton(Panel& parent, char32_t glyph, double size, const QString& name, std::function<void()> action,
                  FontIcon** icon = nullptr)
{
    auto& button = parent.Add<Grid>().Size(34, 34).Background(Visuals::Clear);
    button.SetVerticalAlignment(VerticalAlignment::Center);
    button.SetAccessibleName(name);
    const auto glyphIcon = WidgetParts::Icon(glyph, size, Visuals::White(0.92));
    glyphIcon->SetHorizontalAlignment(HorizontalAlignment::Center);
    if (icon)
        *icon = glyphIcon.Get();
    button.Insert(*glyphIcon);
    Visuals::ShrinkOnPress(button, QSizeF(34, 34), 0.85);
    button.Tapped.Add([action = std::move(action)](TapArgs& tap) {
        tap.Handled = true;
        action();
    });
    return button;
}

/// One centred line, put into `parent`.
TextBlock* Line(Panel& parent, double size, QFont::Weight weight, double opacity, const QString& text = {})
{
    const auto line = WidgetParts::Text(text, size, Visuals::White(opacity), false, weight);
    line->SetTextAlignment(TextAlignment::Center);
    parent.Insert(*line);
    return line.Get();
}

} // namespace

MediaPlayerWidget::MediaPlayerWidget(MediaService& service) : service_(service)
{
    BuildPlayer();
    BuildNoMedia();
    player_->SetOpacity(0);
    noMedia_->SetOpacity(0);
}

void MediaPlayerWidget::BuildPlayer()
{
    player_ = &Add<Grid>().Columns({Auto, Star}).ColumnSpacing(14);

    auto& artHost = player_->Add<Grid>().Size(ArtSide, ArtSide).Background(Visuals::Clear);
    artHost.SetVerticalAlignment(VerticalAlignment::Center);
    artHost.Add<Border>().Background(Visuals::White(0.1)).CornerRadius(22);
    const auto placeholder = WidgetParts::Icon(Glyphs::MusicNote, 36, Visuals::White(0.5));
    placeholder->SetHorizontalAlignment(HorizontalAlignment::Center);
    artHost.Insert(*placeholder);
    artPlaceholder_ = placeholder.Get();
    art_ = &artHost.Add<Image>().Stretch(Stretch::UniformToFill);
    Visuals::ClipContinuous(artHost, 22);
    Visuals::ShrinkOnPress(artHost, QSizeF(ArtSide, ArtSide), 0.85);
    artHost.Tapped.Add([this](TapArgs& tap) {
        tap.Handled = true;
        service_.OpenApp();
    });

    auto& info = player_->Add<StackPanel>(Orientation::Vertical).Spacing(8).Column(1);
    info.SetVerticalAlignment(VerticalAlignment::Center);
    auto& texts = info.Add<StackPanel>(Orientation::Vertical).Spacing(1).HitTestVisible(false);
    title_ = Line(texts, 14, QFont::DemiBold, 1);
    subtitle_ = Line(texts, 12, QFont::Medium, 0.55);
    progress_ = &info.Add<MediaProgressBar>(service_, true);
    progress_->SetCollapsed(true);

    auto& buttons = info.Add<StackPanel>(Orientation::Horizontal).Spacing(12).Height(34);
    buttons.SetHorizontalAlignment(HorizontalAlignment::Center);
    previous_ = &GlyphButton(buttons, Glyphs::Previous, 15, Strings::Get("MediaPrevious"),
                             [this] { service_.SkipPrevious(); });
    playButton_ = &GlyphButton(
        buttons, Glyphs::Play, 20, Strings::Get("Play"), [this] { service_.TogglePlayPause(); }, &playGlyph_);
    next_ = &GlyphButton(buttons, Glyphs::Next, 15, Strings::Get("MediaNext"), [this] { service_.SkipNext(); });
    dismiss_ =
        &GlyphButton(buttons, Glyphs::Cancel, 13, Strings::Get("MediaDismiss"), [this] { service_.Dismiss(); });
}

void MediaPlayerWidget::BuildNoMedia()
{
    auto& stack = Add<StackPanel>(Orientation::Vertical).Spacing(6);
    stack.SetHorizontalAlignment(HorizontalAlignment::Center);
    stack.SetVerticalAlignment(VerticalAlignment::Center);
    Line(stack, 11, QFont::Medium, 0.75, Strings::Get("NoAppRunning"));
    Line(stack, 13, QFont::DemiBold, 1, Strings::Get("WannaOpenOne"));
    auto& tiles = stack.Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    tiles.SetHorizontalAlignment(HorizontalAlignment::Center);
    tiles.SetMargin({0, 2, 0, 0});
    auto& video = GlyphButton(tiles, Glyphs::Play, 18, Strings::Get("MediaOpenVideos"), [] {
        if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(VideoHomePage))))
            Log::Info("media: cannot open {0}: no program opens web pages", QString::fromLatin1(VideoHomePage));
    });
    video.SetWidth(38);
    video.SetHeight(38);
    noMedia_ = &stack;
}

void MediaPlayerWidget::OnLoaded()
{
    subscriptions_ = {
        connect(&service_, &MediaService::Changed, this, [this] { Update(); }),
        connect(&service_, &MediaService::SettingsChanged, this, [this] { Update(); }),
    };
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
    const MediaTrack& track = service_.Track();
    ShowPlayer(!track.IsEmpty());
    if (track.IsEmpty())
        return;
    title_->SetText(track.Title);
    subtitle_->SetText(track.Subtitle());
    subtitle_->SetCollapsed(track.Subtitle().trimmed().isEmpty());
    // The expanded layout adds the position in the track.
    progress_->SetCollapsed(!service_.Settings().ShowPlaybackProgress);
    art_->SetSource(service_.Artwork());
    artPlaceholder_->SetCollapsed(!service_.Artwork().isNull());

    // A web page offers play/pause and dismissal; an application the whole row.
    const bool browser = MediaTrack::IsBrowserAppId(track.AppId);
    previous_->SetCollapsed(browser);
    next_->SetCollapsed(browser);
    dismiss_->SetCollapsed(!browser);
    previous_->SetOpacity(service_.CanGoPrevious() ? 1 : 0.35);
    next_->SetOpacity(service_.CanGoNext() ? 1 : 0.35);
    playGlyph_->Glyph(service_.IsPlaying() ? Glyphs::Pause : Glyphs::Play);
    playButton_->SetAccessibleName(Strings::Get(service_.IsPlaying() ? "Pause" : "Play"));
}

void MediaPlayerWidget::ShowPlayer(bool show)
{
    if (showingPlayer_ == show)
        return;
    const bool first = !showingPlayer_;
    showingPlayer_ = show;
    Element* incoming = show ? static_cast<Element*>(player_) : noMedia_;
    Element* outgoing = show ? noMedia_ : static_cast<Element*>(player_);
    incoming->SetHitTestVisible(true);
    outgoing->SetHitTestVisible(false);
    if (first) {
        incoming->SetOpacity(1);
        return;
    }
    Visuals::FadeTo(*outgoing, 0, 0.18);
    Visuals::FadeTo(*incoming, 1, 0.25);
}

} // namespace VorleQuib
