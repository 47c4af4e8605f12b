/*
 * Shows download progress as a ring or a bar, each taking an optional fraction. A known fraction
 * sets the length of the arc or fill, while a missing one gives it a fixed share that a frame
 * callback keeps moving. SetProgress and loading both lead to UpdateMotion, which starts or stops
 * the callback, and unloading stops it directly. Stopping also undoes the rotation or offset, so a
 * known fraction is drawn from its resting place.
 */
#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadProgress.h"

#include "VorleQuib.Ui/Text/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VorleQuib {
namespace {

constexpr double SpinSeconds = 1.1;
constexpr double SlideSeconds = 0.7;
constexpr double IndeterminateShare = 0.3;
/// The opacity of the tracks under the ring's arc and the bar's fill.
constexpr double TrackOpacity = 0.25;

} // namespace

DownloadRing::DownloadRing(double size, double stroke, bool showArrow)
{
    SetWidth(size);
    SetHeight(size);
    SetHitTestVisible(false);
    ring_ = &Add<ActivityVisuals::ProgressRing>(size, stroke, ActivityVisuals::Blue, TrackOpacity);
    ring_->SetCenterPoint(QPointF(size / 2, size / 2));
    if (showArrow)
        Insert(*ActivityVisuals::Icon(Glyphs::Down, size * 0.42,
                                      ActivityVisuals::Brush(ActivityVisuals::Blue, 1)));
    // A new ring has no fraction yet, so it turns from the start.
    SetProgress(std::nullopt);
}

void DownloadRing::SetProgress(std::optional<double> fraction)
{
    // progress_ starts out empty, so without applied_ the constructor's own call would look like a
    // repeat and leave the ring without its share.
    if (applied_ && fraction == progress_)
        return;
    applied_ = true;
    progress_ = fraction;
    ring_->SetFraction(fraction ? *fraction : IndeterminateShare);
    UpdateMotion();
}

void DownloadRing::UpdateMotion()
{
    if (progress_ || !IsLoaded() || !ActivityVisuals::AnimationsEnabled()) {
        StopSpin();
        return;
    }
    // A running spin keeps its clock; restarting it would make the ring jump back to zero.
    if (spin_)
        return;
    clock_.Restart();
    spin_ = FrameSource::Subscribe([this] {
        // After 1.375 s the remainder is 0.275 s, a quarter of SpinSeconds, so the ring stands at
        // 90 degrees.
        const double turn = std::fmod(clock_.Elapsed().count(), SpinSeconds) / SpinSeconds;
        ring_->SetRotation(turn * 360);
    });
}

void DownloadRing::StopSpin()
{
    spin_.Reset();
    ring_->SetRotation(0);
}

DownloadBar::DownloadBar(double width, double height) : width_(width), height_(height)
{
    SetWidth(width);
    SetHeight(height);
    SetHorizontalAlignment(HorizontalAlignment::Right);
    SetHitTestVisible(false);
    Add<Border>()
        .CornerRadius(height / 2)
        .Background(ActivityVisuals::Brush(ActivityVisuals::Blue, TrackOpacity));
    fill_ = &Add<Border>()
                 .CornerRadius(height / 2)
                 .Background(ActivityVisuals::Brush(ActivityVisuals::Blue, 1))
                 .HAlign(HorizontalAlignment::Left)
                 .Height(height);
    SetProgress(std::nullopt);
}

void DownloadBar::SetProgress(std::optional<double> fraction)
{
    if (applied_ && fraction == progress_)
        return;
    applied_ = true;
    progress_ = fraction;
    // With a bar 100 wide and 4 tall, 0.01 gives 4 rather than 1, 1.5 gives 100, and no fraction
    // gives 30.
    fill_->SetWidth(fraction ? std::max(height_, width_ * std::clamp(*fraction, 0.0, 1.0))
                             : width_ * IndeterminateShare);
    UpdateMotion();
}

void DownloadBar::UpdateMotion()
{
    if (progress_ || !IsLoaded() || !ActivityVisuals::AnimationsEnabled()) {
        StopSlide();
        return;
    }
    if (slide_)
        return;
    clock_.Restart();
    slide_ = FrameSource::Subscribe([this] {
        // There and back again, eased in and out like a sine.
        const double phase = std::fmod(clock_.Elapsed().count(), 2 * SlideSeconds) / SlideSeconds;
        // phase runs from 0 to 2 and the second half is mirrored: at 1.05 s it is 1.5, so t and
        // eased are both 0.5.
        const double t = phase <= 1 ? phase : 2 - phase;
        const double eased = (1 - std::cos(t * std::numbers::pi)) / 2;
        // The factor 0.7 is what IndeterminateShare leaves free, so at the far end the segment
        // just touches the bar's right edge. Change the two together.
        fill_->SetTranslation(eased * width_ * 0.7, 0);
    });
}

void DownloadBar::StopSlide()
{
    slide_.Reset();
    fill_->SetTranslation(0, 0);
}

} // namespace VorleQuib
