/*
 * Shows a video with play, copy and save buttons above a timeline on which a range is chosen.
 * Loading goes in steps, from the length to the player to the strip's pictures, and success and
 * failure both end in FinishLoading, which frees the controls and starts the ticker. After that,
 * timeline events go through Seek, while ticks carry the player's position back to the timeline.
 * duration_, selection_ and playhead_ are the shared state, and DrawTimeline hands them to the
 * view. Dispose ends it all, and callbacks that arrive later must check disposed_ first.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoTrimPanel.h"

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimRender.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimTimelineView.h"
#include "VorleQuib.App/Features/Tray/TrayWidget.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Tray/FileNaming.h"
#include "VorleQuib.Platform/Video/VideoPlayback.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <algorithm>

namespace VorleQuib {

namespace {

/// The one boundary for having reached the selection's end.
constexpr double EndTolerance = 0.001;
// Fifty looks a second at the player's position, so playback may run up to about 20 ms past the
// selection's end before it is paused.
constexpr Seconds TickInterval{0.02};
const QSize ThumbnailSize(180, 110);
constexpr double BarWidth = 170;
const ShadowStyle TextHalo{.Color = QColor(0, 0, 0, 190), .BlurRadius = 6, .Offset = {0, 0}};

QColor Black(int alpha)
{
    return QColor(0, 0, 0, alpha);
}

TextBlock& Label(const QString& text, double size, QFont::Weight weight, double opacity)
{
    return *ProductivityUI::Text(text, size, weight, Visuals::White(opacity));
}

} // namespace

// BuildView has to come first: the handlers, the overlay and the controls below use the child
// pointers it sets.
QuibVideoTrimPanel::QuibVideoTrimPanel(QString path, SavedHandler onSaved)
    : path_(std::move(path)), onSaved_(std::move(onSaved))
{
    BuildView();

    // The new range is stored before Seek, because Seek redraws the timeline from selection_; with
    // the old range the view would jump back.
    timeline_->SelectionChanged.Add([this](const QuibVideoTrimSelection& selection, double preview) {
        selection_ = selection;
        Seek(preview);
        UpdateLabels();
        if (playing_)
            KeepPlaybackInside();
    });
    timeline_->PlayheadChanged.Add([this](double time) { Seek(time); });

    ShowOverlay(Strings::Get("TrimPreparing"), Strings::Get("TrimPreparingInfo"), std::nullopt);
    UpdateControls();
    Load();
}

// Does nothing more when the owner has called Dispose already.
QuibVideoTrimPanel::~QuibVideoTrimPanel()
{
    Dispose();
}

void QuibVideoTrimPanel::BuildView()
{
    MinWidth(680).MinHeight(500);
    SetBackground(QColor(0, 0, 0));
    SetCornerRadius(16);

    Visuals::ClipContinuous(*this, 16);
    // The picture goes in first, and the shade, the buttons, the overlay and the header follow, so
    // that they lie above it.
    video_ = &Add<Image>().Stretch(Stretch::Uniform);

    auto& shade = Add<Border>().Height(170).VAlign(VerticalAlignment::Bottom);
    shade.SetHitTestVisible(false);
    // Clear down to the middle, then darker to 107 of 255, about 42 percent black, at the lower
    // edge. Of the 170 units of height, the lower 85 are shaded.
    shade.Background(LinearGradient{{0, 0}, {0, 1}, {{0.5, Black(0)}, {1.0, Black(107)}}});

    // The bottom margin of 100 keeps the buttons clear of the header and the timeline, which sit
    // at the same edge.
    controls_ = &Add<Grid>().VAlign(VerticalAlignment::Bottom).Margin({16, 0, 16, 100});
    controls_->Insert(OverlayButton(
        Glyphs::Play, Strings::Get("TrimPlay"), [this] { TogglePlayback(); }, HorizontalAlignment::Left, false,
        &playIcon_));
    auto& actions =
        controls_->Add<StackPanel>(Orientation::Horizontal).Spacing(8).HAlign(HorizontalAlignment::Right);
    actions.Insert(OverlayButton(
        Glyphs::Copy, Strings::Get("TrimCopy"), [this] { CopyTrim(); }, HorizontalAlignment::Left, true,
        &copyIcon_));
    actions.Insert(OverlayButton(
        Glyphs::Save, Strings::Get("TrimSave"), [this] { SaveTrim(); }, HorizontalAlignment::Left, true,
        nullptr));

    overlay_ = &Add<Grid>();
    overlay_->SetHitTestVisible(false);

    auto& bottom = Add<StackPanel>().Spacing(8).VAlign(VerticalAlignment::Bottom).Margin({20, 0, 20, 12});
    feedback_ = &bottom.Insert(Label({}, 12, QFont::Normal, 0.72));
    feedback_->Collapsed(true);
    // The header's light texts lie on the picture just above the shade: each keeps a dark halo of its own, so
    // that it reads over a bright frame too.
    auto& header = bottom.Add<Grid>().Columns({Auto, Auto, Star}).ColumnSpacing(8);
    header.Insert(Label(Strings::Get("TrimTitle"), 10, QFont::DemiBold, 0.82)).Halo(TextHalo);
    rangeLabel_ = &header.Insert(Label({}, 10, QFont::Medium, 0.72));
    rangeLabel_->Family("Cascadia Mono, Consolas").Column(1).Halo(TextHalo);
    auto& hint = header.Insert(Label(Strings::Get("TrimHint"), 9, QFont::Medium, 0.52));
    hint.HAlign(HorizontalAlignment::Right).Column(2).Halo(TextHalo);
    timeline_ = &bottom.Add<QuibVideoTrimTimelineView>();

    Add<Border>().CornerRadius(16).BorderBrush(Visuals::White(0.08)).BorderThickness(1).HitTestVisible(false);
}

// Makes a button that the caller must insert, as it has no parent yet. With showsLabel the text
// stands beside the glyph; without it the button is a 34 unit square and the text becomes its tip.
// The accessible name is set either way. A caller that wants to change the glyph later passes
// `icon`; null is allowed.
Grid& QuibVideoTrimPanel::OverlayButton(char32_t glyph, const QString& label, std::function<void()> action,
                                        HorizontalAlignment alignment, bool showsLabel, FontIcon** icon)
{
    auto& button = *new Grid();
    button.Height(34).MinWidth(34).HAlign(alignment).AccessibleName(label).Role(AccessibleRole::Button);
    button.SetCornerRadius(10);
    button.SetBackground(Black(showsLabel ? 150 : 107));
    FontIcon* glyphIcon = ProductivityUI::Icon(glyph, 15, Visuals::White(1));
    if (showsLabel) {
        auto& row = button.Add<StackPanel>(Orientation::Horizontal)
                        .Spacing(7)
                        .Margin({11, 0, 12, 0})
                        .VAlign(VerticalAlignment::Center);
        row.Insert(*glyphIcon);
        row.Insert(Label(label, 12, QFont::DemiBold, 1.0));
    } else {
        button.Width(34);
        button.Insert(*glyphIcon);
        TrayTips::Attach(button, label);
    }
    if (icon)
        *icon = glyphIcon;
    // Asks exporting_ at the moment of the tap, so a button made long before an export still does
    // nothing while one runs.
    button.OnTap([this, action = std::move(action)] {
        if (!exporting_)
            action();
    });
    return button;
}

// Loading: the length first, then the player, then the strip's frames; a failure leaves the panel open with
// an empty picture and the reason under it.

void QuibVideoTrimPanel::Load()
{
    // Copied for the worker thread, which must not read the panel's members.
    const QString path = path_;
    // LoadFrames later puts its own stop source into the same member, so Dispose stops whichever
    // step is under way.
    loading_stop_ = RunInBackground(
        *this, [path] { return VideoFrames::Duration(path); }, [this](double duration) { Loaded(duration); },
        [this](const std::exception& failure) {
            Log::Info("quib video: cannot open {0} in the editor: {1}", FileNaming::LastSegment(path_),
                      QString::fromUtf8(failure.what()));
            ShowFeedback(Strings::Get("TrimOpenFailed"));
            FinishLoading();
        });
}

// Runs once the length is known. The length, range and playhead are set before the timeline is
// drawn, and the player is opened inside the try, so that a failure to open still ends the
// loading.
void QuibVideoTrimPanel::Loaded(double duration)
{
    if (disposed_)
        return;
    try {
        // A negative length becomes 0, and so does NaN, because std::max returns its first
        // argument when the comparison is false. Seek, Tick and TogglePlayback each do nothing for
        // an empty length.
        duration_ = std::max(0.0, duration);
        selection_ = {0, duration_};
        playhead_ = 0;
        player_ = VideoPlayer::Open(path_);
        // Writes to video_ without a null check, so Dispose must cut this connection before it
        // clears the pointer.
        QObject::connect(player_.get(), &VideoPlayer::FrameChanged, this, [this](const QImage& frame) {
            video_->SetSource(frame);
            pictureShown_ = true;
        });
        // A player that has shown the picture keeps it; a later complaint of its decoders is only logged.
        QObject::connect(player_.get(), &VideoPlayer::Failed, this, [this](const QString& message) {
            Log::Info("quib video: cannot open {0} in the editor: {1}", FileNaming::LastSegment(path_),
                      message);
            if (!pictureShown_)
                ShowFeedback(Strings::Get("TrimOpenFailed"));
        });
        DrawTimeline();
        UpdateLabels();
    } catch (const std::exception& failure) {
        Log::Info("quib video: cannot open {0} in the editor: {1}", FileNaming::LastSegment(path_),
                  QString::fromUtf8(failure.what()));
        ShowFeedback(Strings::Get("TrimOpenFailed"));
        FinishLoading();
        return;
    }
    LoadFrames();
}

// Reads the strip's small pictures in the background. The editor works without them: an error is
// caught inside the task and logged, and the pictures read up to then are still returned and
// shown.
void QuibVideoTrimPanel::LoadFrames()
{
    const QString path = path_;
    const std::vector<double> times =
        QuibVideoTrimTimeline::FrameTimes(duration_, QuibVideoTrimTimeline::FrameCount);
    loading_stop_ = RunInBackground(
        *this,
        [path, times](std::stop_token stop) {
            std::vector<QImage> pictures;
            try {
                VideoFrames::Thumbnails(path, times, ThumbnailSize, stop,
                                        [&](QImage picture) { pictures.push_back(std::move(picture)); });
            } catch (const std::exception& failure) {
                Log::Info("quib video: no timeline frames: {0}", QString::fromUtf8(failure.what()));
            }
            return pictures;
        },
        [this](std::vector<QImage> pictures) {
            if (!pictures.empty())
                timeline_->SetFrames(pictures);
            FinishLoading();
        });
}

// The common end of loading, whether it worked or not. The check keeps a late callback from
// starting the ticker again after Dispose has stopped it. The ticker may run without a video,
// since Tick returns at once when the length is 0.
void QuibVideoTrimPanel::FinishLoading()
{
    if (disposed_)
        return;
    loading_ = false;
    HideOverlay();
    UpdateControls();
    ticker_.Repeat(TickInterval, [this] { Tick(); });
}

// Playback stays inside the selection: play starts at its start unless the position is already inside, and
// reaching its end pauses there.

double QuibVideoTrimPanel::Position() const
{
    // Without an open player the position counts as 0.
    return player_ ? player_->Position() : 0;
}

void QuibVideoTrimPanel::TogglePlayback()
{
    if (playing_) {
        PausePlayback();
        return;
    }
    const QuibVideoTrimSelection selection = Selection();
    if (selection.End <= selection.Start)
        return;
    const double position = Position();
    // With a selection from 2 to 5 seconds, a position of 3 plays on from 3, while 1 and 4.9995
    // both start at 2. Without the tolerance, play at the very end would be paused again by the
    // next tick.
    const double from =
        selection.Start <= position && position < selection.End - EndTolerance ? position : selection.Start;
    playhead_ = from;
    MovePlayer(from);
    if (player_)
        player_->Play();
    playing_ = true;
    ShowPlayGlyph(true);
}

void QuibVideoTrimPanel::Tick()
{
    if (disposed_ || duration_ <= 0 || !playing_)
        return;
    const QuibVideoTrimSelection selection = Selection();
    const double position = Position();
    // Tested before the clamp below, which would hide how far the player has run past the end.
    if (position >= selection.End - EndTolerance) {
        StopAtSelectionEnd();
        return;
    }
    playhead_ = std::clamp(position, selection.Start, selection.End);
    DrawTimeline();
}

// Moves back to the exact end, as the player may have run a little past it. The next play then
// starts at the selection's beginning, because the end itself does not count as inside.
void QuibVideoTrimPanel::StopAtSelectionEnd()
{
    PausePlayback();
    playhead_ = Selection().End;
    MovePlayer(playhead_);
    DrawTimeline();
}

// Moves the playhead, the player and the timeline together and keeps the target in the selection:
// for 2 to 5 seconds, a wish for 1 goes to 2 and one for 7 to 5. Reaching the end pauses; any
// other target lets running playback go on from there.
void QuibVideoTrimPanel::Seek(double seconds)
{
    if (disposed_ || duration_ <= 0)
        return;
    const QuibVideoTrimSelection selection = Selection();
    // std::clamp needs a lower bound no greater than the upper one, hence the max for a selection
    // whose end lies before its start.
    const double to = std::clamp(seconds, selection.Start, std::max(selection.Start, selection.End));
    if (playing_ && to >= selection.End - EndTolerance)
        PausePlayback();
    playhead_ = to;
    MovePlayer(to);
    DrawTimeline();
}

// Called after the range has changed during playback: a player beyond the new end stops there, and
// one before the new start jumps to it.
void QuibVideoTrimPanel::KeepPlaybackInside()
{
    const QuibVideoTrimSelection selection = Selection();
    const double position = Position();
    if (position >= selection.End - EndTolerance)
        StopAtSelectionEnd();
    else if (position < selection.Start)
        Seek(selection.Start);
}

// Sets playing_ and the glyph even without a player, so that the button and the flag stay in step.
void QuibVideoTrimPanel::PausePlayback()
{
    if (player_)
        player_->Pause();
    playing_ = false;
    ShowPlayGlyph(false);
}

void QuibVideoTrimPanel::ShowPlayGlyph(bool playing)
{
    playIcon_->SetGlyph(playing ? Glyphs::Pause : Glyphs::Play);
}

// For example, 1.23456789 seconds is rounded to 12345679 ticks and set as 1.2345679. Without a
// player the call does nothing.
void QuibVideoTrimPanel::MovePlayer(double seconds)
{
    // The player counts in 100-nanosecond ticks on Windows; the position is kept to that grain.
    if (player_)
        player_->SetPosition(std::round(seconds * 1e7) / 1e7);
}

void QuibVideoTrimPanel::DrawTimeline()
{
    timeline_->Update(duration_, selection_, playhead_);
}

// Shows the chosen range, not the playhead, so it is needed after a change of the selection but
// not on each tick.
void QuibVideoTrimPanel::UpdateLabels()
{
    const QuibVideoTrimSelection selection = Selection();
    rangeLabel_->SetText(QuibVideoTrimExport::FormattedTime(selection.Start) + " – " +
                         QuibVideoTrimExport::FormattedTime(selection.End));
}

// Has to be called after each change of exporting_ or loading_, as nothing watches the two flags.
void QuibVideoTrimPanel::UpdateControls()
{
    const bool enabled = !exporting_ && !loading_;
    Visuals::FadeTo(*controls_, enabled ? 1.0 : 0.45, 0.18);
    controls_->SetHitTestVisible(enabled);
}

// No text and an empty text both hide the line, so that it takes no room above the header.
void QuibVideoTrimPanel::ShowFeedback(const std::optional<QString>& text)
{
    feedback_->SetText(text.value_or(QString()));
    feedback_->SetCollapsed(feedback_->Text().isEmpty());
}

// Replaces any card already shown, so it can be called again with new texts. Without a percentage
// the card has just the ring and the texts, and later calls of SetOverlayProgress do nothing.
void QuibVideoTrimPanel::ShowOverlay(const QString& title, const QString& info, std::optional<double> percent)
{
    HideOverlay();
    auto& card = overlay_->Add<Border>().CornerRadius(18).Background(Black(107)).Centered();
    auto& stack = card.Set<StackPanel>().Spacing(10);
    card.Padding({18, 16, 18, 16});
    stack.Add<ProgressRing>()
        .Active(true)
        .Size(30, 30)
        .HAlign(HorizontalAlignment::Center)
        .SetForeground(Visuals::White(0.9));
    stack.Insert(Label(title, 14, QFont::DemiBold, 0.92)).HAlign(HorizontalAlignment::Center);
    auto& infoText = stack.Insert(Label(info, 12, QFont::Normal, 0.68));
    infoText.Wrap().TextAlign(TextAlignment::Center).MaxWidth(220).HAlign(HorizontalAlignment::Center);
    if (percent) {
        percentText_ = &stack.Insert(Label({}, 12, QFont::DemiBold, 0.86));
        percentText_->HAlign(HorizontalAlignment::Center);
        auto& track = stack.Add<Grid>().Size(BarWidth, 6).HAlign(HorizontalAlignment::Center);
        track.SetCornerRadius(3);
        track.SetBackground(Visuals::White(0.16));
        progressFill_ = &track.Add<Border>()
                             .Height(6)
                             .CornerRadius(3)
                             .Background(Visuals::White(0.88))
                             .HAlign(HorizontalAlignment::Left);
        SetOverlayProgress(*percent);
    }
}

void QuibVideoTrimPanel::SetOverlayProgress(double percent)
{
    if (!percentText_ || !progressFill_)
        return;
    // NaN is turned into 0 first, because std::clamp would let it through.
    const double p = std::clamp(std::isnan(percent) ? 0.0 : percent, 0.0, 100.0);
    percentText_->SetText(QString::number(RoundEvenToInt(p)) + "%");
    // The bar is 170 wide, so 50 percent gives 85. The fill never gets narrower than 10: 2 percent
    // would be 3.4 and is drawn as 10, while the text still says 2%.
    progressFill_->SetWidth(std::max(10.0, p * BarWidth / 100));
}

// The two pointers lead into the card that Clear takes out, so they are reset with it;
// SetOverlayProgress relies on null to know that no bar is shown.
void QuibVideoTrimPanel::HideOverlay()
{
    overlay_->Clear();
    overlay_->SetHitTestVisible(false);
    percentText_ = nullptr;
    progressFill_ = nullptr;
}

// Lets go of everything that could still call back into the panel. The flag is set first, so that
// whatever arrives during or after the release returns early; a second call does nothing.
void QuibVideoTrimPanel::Dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    ticker_.Stop();
    copiedMark_.Stop();
    loading_stop_.request_stop();
    export_.reset();
    Guarded("quib video: releasing the editor's player: ", [this] {
        if (player_) {
            player_->Pause();
            // Comes before video_ is cleared: a frame delivered in between would otherwise be
            // written through a null pointer.
            QObject::disconnect(player_.get(), nullptr, this, nullptr);
        }
        if (video_) {
            Remove(*video_);
            video_ = nullptr;
        }
    });
    // The player's own threads wind down after the panel has let go of it, never on this thread.
    VideoPlayer::Release(std::move(player_));
}

} // namespace VorleQuib
