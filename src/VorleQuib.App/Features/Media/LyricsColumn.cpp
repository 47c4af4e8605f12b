/*
 * Shows the synced lyrics and moves their lines as the song plays. While the column is loaded, a
 * 100 ms timer calls RenderLines, which looks up the line for the service's position and returns
 * early when neither the line nor the lyrics changed. Otherwise it builds, measures and places the
 * lines in range and sets targets, towards which OnFrame steps them until nothing moves. Changes
 * in the loader go through Render, which chooses between lines, ring and message and forces a
 * rebuild through the marker in lastIndex_.
 */
#include "VorleQuib.App/Features/Media/LyricsColumn.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Core/Media/LyricsLookup.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QTimer>

#include <cmath>

namespace VorleQuib {
namespace {

constexpr double SideMargin = 30;
constexpr int Radius = 2;
constexpr double LineGap = 10;
/// Lines change a little before their time stamps, so that the eye arrives with the voice.
constexpr double LeadSeconds = 0.25;
constexpr double DimOpacity = 0.36;
// The longest step in seconds given to the animations: after a stall of 0.3 s the lines move on by
// 0.05 s instead of jumping.
constexpr double MaxFrameStep = 0.05;
constexpr auto LineTick = std::chrono::milliseconds(100);
const QString Note = QString::fromUtf8("\u266A");

// With animations off only the opacities follow the ease, since RenderLines then snaps the tops.
Motion LineMotion()
{
    if (ActivityVisuals::AnimationsEnabled())
        return SpringMotion{0.5, 0.85};
    return EaseInOutMotion{0.2};
}

} // namespace

void LyricsColumn::LineVisual::Apply() const
{
    Block->SetTranslation(0, Top.Value());
    // A spring can overshoot its target, so the value may briefly leave the range from 0 to 1.
    Block->SetOpacity(std::clamp(Opacity.Value(), 0.0, 1.0));
}

// The service and the loader are held by reference, so both must outlive the column.
LyricsColumn::LyricsColumn(MediaService& service, LyricsLoader& loader, double height,
                           std::function<void()> expand)
    : service_(service), loader_(loader)
{
    linesCanvas_ = &Add<Canvas>().Margin({SideMargin, 0, SideMargin, 0}).HitTestVisible(false);
    // The clip starts 30 units left of the canvas, which cancels the canvas margin, so only what
    // rises above the top is cut here; Resize sets the clip for the column as a whole.
    linesCanvas_->SetClip(Clip::ToPath([] {
        QPainterPath path;
        path.addRect(QRectF(-SideMargin, 0, 100000, 100000));
        return path;
    }()));
    spinner_ = &Add<ProgressRing>().Size(16, 16).Foreground(Visuals::White(0.6));
    spinner_->Centered();

    statusPanel_ = &Add<StackPanel>(Orientation::Vertical).Spacing(8).HitTestVisible(false);
    statusPanel_->SetMargin({SideMargin, 0, SideMargin, 0});
    statusPanel_->SetVerticalAlignment(VerticalAlignment::Center);
    statusIcon_ = &statusPanel_->Add<FontIcon>(Glyphs::Message, 18).Foreground(Visuals::White(0.42));
    statusIcon_->SetHorizontalAlignment(HorizontalAlignment::Center);
    statusText_ = &statusPanel_->Add<TextBlock>()
                       .Family(Visuals::TextFont)
                       .Size(13)
                       .SemiBold()
                       .Wrap()
                       .TextAlign(TextAlignment::Center)
                       .Foreground(Visuals::White(0.42));

    // The fades go in after the lines so that they cover them, and before the expand button so
    // that they don't cover it. For a height of 200 each is 48 tall.
    Insert(*Fade(true, 0.24 * height));
    Insert(*Fade(false, 0.24 * height));
    BuildExpandButton(std::move(expand));

    SetHeight(height);
    // Has to follow BuildExpandButton, because it writes to the icon and the button made there.
    SetExpanded(false);
}

LyricsColumn::~LyricsColumn() = default;

// Solid black for the outer third, then thinning out towards the middle of the column. The bottom
// fade runs its axis upwards, so one list of stops serves both.
Border* LyricsColumn::Fade(bool top, double height)
{
    const QColor black(0, 0, 0);
    LinearGradient gradient{top ? QPointF(0, 0) : QPointF(0, 1),
                            top ? QPointF(0, 1) : QPointF(0, 0),
                            {{0, black}, {0.33, black}, {1, QColor(0, 0, 0, 0)}}};
    auto* fade = new Border();
    fade->SetHeight(height);
    fade->SetVerticalAlignment(top ? VerticalAlignment::Top : VerticalAlignment::Bottom);
    fade->SetHitTestVisible(false);
    fade->SetBackground(gradient);
    return fade;
}

void LyricsColumn::BuildExpandButton(std::function<void()> expand)
{
    expandButton_ = &Add<Grid>().Size(24, 24).Margin({0, 4, 0, 0}).Background(Visuals::Clear);
    expandButton_->Align(HorizontalAlignment::Right, VerticalAlignment::Top);
    expandButton_->SetAccessibleRole(AccessibleRole::Button);
    expandDisc_ = &expandButton_->Add<Border>().CornerRadius(12).Background(Visuals::White(0.1));
    expandIcon_ = &expandButton_->Add<FontIcon>(Glyphs::FullScreen, 10).Foreground(Visuals::White(0.55));
    expandIcon_->Centered();
    expandIcon_->SetHitTestVisible(false);
    expandDisc_->SetHitTestVisible(false);
    Visuals::ShrinkOnPress(*expandButton_, QSizeF(24, 24), 0.85);
    Visuals::OnHover(*expandButton_, [this](bool hovered) {
        expandDisc_->SetBackground(Visuals::White(hovered ? 0.16 : 0.1));
        expandIcon_->SetForeground(Visuals::White(hovered ? 0.9 : 0.55));
    });
    // An empty function is allowed: the tap is still taken, but nothing runs.
    expandButton_->Tapped.Add([expand = std::move(expand)](TapArgs& tap) {
        tap.Handled = true;
        if (expand)
            expand();
    });
}

void LyricsColumn::Resize(double width, double height)
{
    SetWidth(width);
    SetHeight(height);
    QPainterPath clip;
    clip.addRect(QRectF(0, 0, width, height));
    SetClip(Clip::ToPath(clip));
}

void LyricsColumn::SetExpanded(bool expanded)
{
    expanded_ = expanded;
    expandIcon_->SetGlyph(expanded ? Glyphs::BackToWindow : Glyphs::FullScreen);
    const QString tip = Strings::Get(expanded ? "LyricsShowPlayer" : "LyricsExpand");
    expandButton_->SetToolTip(tip);
    expandButton_->SetAccessibleName(tip);
    // Blocks keep the font size they were made with, 20 or 24, so they have to be remade and not
    // just moved.
    lastIndex_ = RebuildMarker;
    RenderLines();
}

void LyricsColumn::Render()
{
    const LyricsStatus status = loader_.Status();
    // Synced without lyrics isn't ready, so it ends in the last branch below with the not-found
    // message.
    const bool ready = status == LyricsStatus::Synced && loader_.Lyrics();
    const bool loading = status == LyricsStatus::Idle || status == LyricsStatus::Loading;
    linesCanvas_->SetCollapsed(!ready);
    spinner_->SetActive(loading);
    spinner_->SetCollapsed(!loading);
    statusPanel_->SetCollapsed(ready || loading);
    if (status == LyricsStatus::Instrumental) {
        statusIcon_->SetGlyph(Glyphs::MusicNote);
        statusText_->SetText(Strings::Get("LyricsInstrumental"));
    } else if (status == LyricsStatus::Failed) {
        statusIcon_->SetGlyph(Glyphs::WifiError4);
        statusText_->SetText(Strings::Get("LyricsFailed"));
    } else {
        // Also runs while the lines or the ring show; the panel is collapsed then, so the text
        // isn't seen.
        statusIcon_->SetGlyph(Glyphs::Message);
        statusText_->SetText(Strings::Get("LyricsNotFound"));
    }
    lastIndex_ = RebuildMarker;
    RenderLines();
}

QString LyricsColumn::Text(const SyncedLyrics& lyrics, int index)
{
    if (index < 0 || index >= int(lyrics.Lines.size()) || lyrics.Lines[std::size_t(index)].Text.isEmpty())
        return Note;
    return lyrics.Lines[std::size_t(index)].Text;
}

TextBlock* LyricsColumn::Line(double fontSize, double width, const QString& text)
{
    auto* block = new TextBlock(text);
    block->SetFontFamily(Visuals::TextFont);
    block->SetFontWeight(QFont::Bold);
    block->SetFontSize(fontSize);
    block->SetWidth(width);
    block->SetTextAlignment(TextAlignment::Center);
    block->SetWrapping(TextWrapping::Wrap);
    block->SetTrimming(TextTrimming::CharacterEllipsis);
    // Side lines are full white too: their dimming is done with opacity, which can be animated.
    block->SetForeground(Visuals::White(1));
    return block;
}

// Works in passes: find the current line, add the missing lines in range and measure them, work
// out how far the column moves, set the targets, then send off the lines out of range. It runs on
// each timer tick, so the unchanged case has to leave early.
void LyricsColumn::RenderLines()
{
    const SharedLyrics lyrics = loader_.Lyrics();
    if (loader_.Status() != LyricsStatus::Synced || !lyrics) {
        ClearLines();
        return;
    }
    // At 9.8 s the lookup is made for 10.05 s, so a line stamped 10 s is already current.
    const auto found = lyrics->LineIndexAt(service_.CurrentElapsed() + LeadSeconds);
    const std::optional<int> index = found ? std::optional(int(*found)) : std::nullopt;
    if (index == lastIndex_ && lyrics == lastLyrics_)
        return;
    // Old lines serve as a starting point only within the same lyrics and when no rebuild was
    // asked for.
    const bool keep = lyrics == lastLyrics_ && lastIndex_ != RebuildMarker && !lines_.empty();
    if (!keep)
        ClearLines();
    lastIndex_ = index;
    lastLyrics_ = lyrics;

    const int current = index.value_or(-1);
    const double fontSize = expanded_ ? 24 : 20;
    // A width of NaN means that none was set; the fallback of 340 leaves 340 - 60 = 280 for the
    // text.
    const double width = std::isnan(Width()) ? 340 : Width();
    const double lineWidth = std::max(0.0, width - 2 * SideMargin);
    const auto [first, last] = LyricsScroll::Range(current, int(lyrics->Lines.size()), Radius);

    std::vector<double> heights;
    std::vector<bool> existed;
    for (int i = first; i <= last; ++i) {
        auto it = lines_.find(i);
        // Noted before the missing line is added, because afterwards every line in range has an
        // entry.
        existed.push_back(it != lines_.end());
        if (it == lines_.end()) {
            LineVisual visual;
            visual.Block = Line(fontSize, lineWidth, Text(*lyrics, i));
            linesCanvas_->Insert(*visual.Block);
            it = lines_.emplace(i, visual).first;
        }
        LineVisual& visual = it->second;
        // A line still fading out that comes back into range is taken up again, so no second block
        // is made for it.
        visual.Leaving = false;
        // The line limit must be set before measuring, as it bounds the height; a change of the
        // current line can thus change the height of a block that stays.
        visual.Block->SetMaxLines(i == current ? 3 : 2);
        visual.Block->Measure(QSizeF(lineWidth, std::numeric_limits<double>::infinity()));
        heights.push_back(std::ceil(visual.Block->DesiredSize().height()));
    }
    const double viewport = std::isnan(Height()) ? ActualHeight() : Height();
    const std::vector<double> tops = LyricsScroll::Tops(heights, current - first, viewport, LineGap);

    // How far the lines that stay move, taken from the current line when it was shown, else the first shown.
    double shift = 0;
    // Stays false when no old line is in range any more, as after a long seek; the new lines then
    // snap into place and the old ones are dropped at once.
    bool animate = false;
    if (keep) {
        const int reference = current >= first && existed[std::size_t(current - first)] ? current - first : -1;
        for (int p = 0; p < int(existed.size()); ++p)
            if (existed[std::size_t(p)] && (reference < 0 || p == reference)) {
                // If the reference line's target was 120 and its new top is 80, the shift is 40: a
                // new line bound for 200 starts at 240, and a leaving one with target 20 heads for
                // -20, so the column glides as one. Using the target and not the present value
                // keeps the distance whole when a change comes in mid-glide.
                shift = lines_.at(first + p).Top.Target() - tops[std::size_t(p)];
                animate = true;
                break;
            }
    }

    const bool motions = ActivityVisuals::AnimationsEnabled();
    const Motion motion = LineMotion();
    for (int p = 0; p < int(tops.size()); ++p) {
        LineVisual& visual = lines_.at(first + p);
        const double opacity = first + p == current ? 1 : DimOpacity;
        if (animate) {
            if (!existed[std::size_t(p)]) {
                visual.Top.Snap(tops[std::size_t(p)] + (motions ? shift : 0));
                visual.Opacity.Snap(0);
            }
            if (motions)
                visual.Top.AnimateTo(tops[std::size_t(p)], motion);
            else
                visual.Top.Snap(tops[std::size_t(p)]);
            visual.Opacity.AnimateTo(opacity, motion);
        } else {
            visual.Top.Snap(tops[std::size_t(p)]);
            visual.Opacity.Snap(opacity);
        }
        visual.Apply();
    }

    // Collected first, because Drop erases from the map and would invalidate the iterator of this
    // loop.
    std::vector<int> outside;
    for (auto& [i, visual] : lines_)
        if (i < first || i > last)
            outside.push_back(i);
    for (const int i : outside) {
        LineVisual& visual = lines_.at(i);
        if (!animate) {
            Drop(i);
            continue;
        }
        // A line on its way out keeps its targets; shifting it again would change its course at
        // each new line.
        if (visual.Leaving)
            continue;
        visual.Leaving = true;
        if (motions)
            visual.Top.AnimateTo(visual.Top.Target() - shift, motion);
        visual.Opacity.AnimateTo(0, motion);
    }

    if (animate)
        StartFrames();
    // Without a subscription, as when the column isn't loaded, nothing would step the lines, so
    // they go straight to their targets.
    if (!frames_)
        SettleLines();
}

void LyricsColumn::Drop(int index)
{
    const auto it = lines_.find(index);
    if (it == lines_.end())
        return;
    linesCanvas_->Remove(*it->second.Block);
    lines_.erase(it);
}

void LyricsColumn::ClearLines()
{
    StopFrames();
    lines_.clear();
    linesCanvas_->Clear();
}

void LyricsColumn::StartFrames()
{
    // While a subscription runs, the next frame picks up the new targets by itself, and the frame
    // clock isn't disturbed.
    if (frames_ || !IsLoaded())
        return;
    firstFrame_ = true;
    frames_ = FrameSource::Subscribe([this] { OnFrame(); });
}

void LyricsColumn::StopFrames()
{
    frames_.Reset();
}

void LyricsColumn::OnFrame()
{
    const auto audit = FrameAudit::Time("lyrics");
    // The first frame of a glide has no earlier one to measure from, as the clock may still count
    // from the last glide, so it assumes 60 frames a second.
    double dt = 1.0 / 60;
    if (!firstFrame_)
        dt = std::clamp(double(frameClock_.nsecsElapsed()) / 1e9, 0.0, MaxFrameStep);
    firstFrame_ = false;
    frameClock_.start();

    bool moving = false;
    std::vector<int> done;
    for (auto& [index, visual] : lines_) {
        const bool top = visual.Top.Step(dt);
        const bool opacity = visual.Opacity.Step(dt);
        visual.Apply();
        // A leaving line goes as soon as its fade is done, even if its top would still move.
        if (visual.Leaving && !opacity)
            done.push_back(index);
        else if (top || opacity)
            moving = true;
    }
    for (const int index : done)
        Drop(index);
    if (!moving)
        StopFrames();
}

// Ends all motion at once: leaving lines are dropped and the others take their targets. It may
// only run without waiting for frames, since it doesn't animate.
void LyricsColumn::SettleLines()
{
    std::vector<int> leaving;
    for (auto& [index, visual] : lines_) {
        if (visual.Leaving) {
            leaving.push_back(index);
            continue;
        }
        visual.Top.Snap(visual.Top.Target());
        visual.Opacity.Snap(visual.Opacity.Target());
        visual.Apply();
    }
    for (const int index : leaving)
        Drop(index);
}

std::map<int, const TextBlock*> LyricsColumn::ShownLines() const
{
    std::map<int, const TextBlock*> shown;
    for (const auto& [index, visual] : lines_)
        shown.emplace(index, visual.Block);
    return shown;
}

void LyricsColumn::OnLoaded()
{
    // The connection is kept so that OnUnloaded can cut it; otherwise loading again would make
    // Render run twice for each change.
    loaderChanged_ = QObject::connect(&loader_, &LyricsLoader::Changed, this, [this] { Render(); });
    lineTimer_ = new QTimer(this);
    lineTimer_->setInterval(LineTick);
    QObject::connect(lineTimer_, &QTimer::timeout, this, [this] { RenderLines(); });
    lineTimer_->start();
    // Catches up with loader changes that came while the column was unloaded.
    Render();
}

void LyricsColumn::OnUnloaded()
{
    QObject::disconnect(loaderChanged_);
    delete lineTimer_;
    lineTimer_ = nullptr;
    StopFrames();
    // Stopping the frames can leave lines halfway, so they are settled afterwards.
    SettleLines();
}

} // namespace VorleQuib
