/*
 * Animates three bars from the audio spectrum and asks for frames only while there is something to
 * move. Sync alone decides, from the loaded and playing state, whether the view claims the shared
 * spectrum service and whether it is subscribed to frames. Frame turns elapsed time into whole
 * model steps and lays out the bars from the model's heights. After playback stops, frames go on
 * until the model rests.
 */
#include "VorleQuib.App/Features/Media/MiniSpectrographView.h"

#include "VorleQuib.App/Features/Media/Spectrum/SpectrumService.h"
#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include <algorithm>

namespace VorleQuib {

MiniSpectrographView::MiniSpectrographView(double rowHeight) : rowHeight_(rowHeight)
{
    SetHitTestVisible(false);
    SetWidth(35);
    SetHeight(rowHeight);
    // The bars stand at x 14, 17.5 and 21, with gaps of 1.5 between them. Frame uses the same
    // formula, so change both together.
    for (int i = 0; i < 3; ++i)
        bars_.push_back(&Add<Border>()
                             .Width(2)
                             .Height(2)
                             .CornerRadius(1)
                             .Background(Brush(tint_))
                             .At(i * 3.5 + 14, (rowHeight - 2) / 2));
}

MiniSpectrographView::~MiniSpectrographView()
{
    // The service was given this pointer, so a claim still held is returned before the view goes.
    if (claiming_)
        SpectrumService::Instance().Update(this, false);
}

void MiniSpectrographView::SetTint(const QColor& tint)
{
    if (tint == tint_)
        return;
    tint_ = tint;
    for (Border* bar : bars_)
        bar->SetBackground(Brush(tint_));
}

void MiniSpectrographView::SetPlaying(bool playing)
{
    if (playing == playing_)
        return;
    playing_ = playing;
    Sync();
}

void MiniSpectrographView::OnLoaded()
{
    Sync();
}

void MiniSpectrographView::OnUnloaded()
{
    Sync();
}

void MiniSpectrographView::Sync()
{
    const bool claiming = IsLoaded() && playing_;
    if (claiming != claiming_) {
        claiming_ = claiming;
        SpectrumService::Instance().Update(this, claiming_);
    }
    const bool framing = IsLoaded() && (playing_ || !model_.IsResting());
    if (framing == bool(framing_))
        return;
    if (framing) {
        // The first frame after a pause then counts as 1/60 s, not as the whole time since the
        // last one.
        sinceFrame_.invalidate();
        steps_ = 0;
        framing_ = FrameSource::Subscribe([this] { Frame(); });
    } else {
        framing_.Reset();
    }
}

void MiniSpectrographView::Frame()
{
    const auto audit = FrameAudit::Time("media bars");
    // The cap limits a stalled frame to 6 new steps, so the bars do not leap.
    const double elapsed =
        sinceFrame_.isValid() ? std::clamp(sinceFrame_.nsecsElapsed() / 1e9, 0.0, 0.1) : 1.0 / 60;
    sinceFrame_.restart();
    // Fractions carry over, which keeps the speed independent of the refresh rate: at 144 Hz a
    // frame adds about 0.42, so the third reaches 1.25, runs one step and leaves 0.25.
    steps_ += elapsed * 60;
    const int steps = int(steps_);
    if (steps <= 0)
        return;
    steps_ -= steps;
    const SpectrumService& spectrum = SpectrumService::Instance();
    std::optional<std::vector<double>> levels;
    if (claiming_ && !spectrum.Unavailable())
        levels = AudioSpectrumDsp::Grouped(spectrum.Levels(), 3);
    model_.Step(playing_, steps, levels);
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        const double height = model_.Height(int(i));
        bars_[i]->SetHeight(height);
        bars_[i]->SetCanvasPosition({i * 3.5 + 14, (rowHeight_ - height) / 2});
    }
    if (!playing_ && model_.IsResting())
        Sync();
}

} // namespace VorleQuib
