/*
 * Animates a row of bars from one of two sources: levels sent by SpectrumService, or a looping
 * swing when the spectrum is unavailable. Sync picks the source whenever the view becomes active
 * or idle. Both sources work through OnFrame, which computes levels and hands them to Place, and
 * frames are subscribed to only while something moves. All times are seconds on the view's own
 * clock.
 */
#include "VorleQuib.App/Features/Media/Controls/IslandMeterView.h"

#include "VorleQuib.App/Features/Media/Spectrum/SpectrumService.h"
#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Core/Media/AudioSpectrum.h"
#include "VorleQuib.Core/Overlay/IslandLevelMeter.h"
#include "VorleQuib.Ui/Animation/CubicBezier.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

constexpr double BarWidth = 2.4;
// Must stay the sum of BarWidth and BarGap, or the bars no longer fill the width set in the
// constructor. Five bars take 19.6: the last starts at 17.2 and is 2.4 wide.
constexpr double BarStep = 4.3;
constexpr double BarGap = 1.9;
constexpr double Rest = 0.2;
constexpr double EaseSeconds = 0.16;
constexpr double LevelSeconds = 1.0 / 30;
const CubicBezier EaseOut{0.22, 1.0, 0.36, 1.0};
const CubicBezier Swing{0.333, 0, 0.667, 1};

} // namespace

IslandMeterView::IslandMeterView(int bars, double height, std::vector<double> weights)
    : height_(height), weights_(std::move(weights))
{
    SetWidth(bars * BarWidth + (bars - 1) * BarGap);
    SetHeight(height);
    SetHitTestVisible(false);
    clock_.start();
    bars_.resize(bars);
    for (int i = 0; i < bars; ++i) {
        Bar& bar = bars_[i];
        bar.Shape = &Add<Rectangle>().Fill(Brush(tint_)).CornerRadius(BarWidth / 2);
        bar.Shape->SetWidth(BarWidth);
        bar.Shape->SetHitTestVisible(false);
        Place(bar, Rest);
    }
    loopTimer_.setSingleShot(true);
    // In milliseconds, the same span as EaseSeconds, so the loop starts when the bars have reached
    // their low points.
    loopTimer_.setInterval(160);
    QObject::connect(&loopTimer_, &QTimer::timeout, &loopTimer_, [this] { StartLoop(); });
}

// The levels are disconnected first, so that nothing the service sends during Update reaches a
// view being destroyed.
IslandMeterView::~IslandMeterView()
{
    QObject::disconnect(levels_);
    if (active_)
        SpectrumService::Instance().Update(this, false);
}

void IslandMeterView::SetTint(const QColor& tint)
{
    if (tint == tint_)
        return;
    tint_ = tint;
    for (Bar& bar : bars_)
        bar.Shape->SetFill(Brush(tint_));
}

double IslandMeterView::BarHeight(int index) const
{
    return bars_.at(index).Shape->Height();
}

void IslandMeterView::OnLoaded()
{
    loaded_ = true;
    Sync();
}

void IslandMeterView::OnUnloaded()
{
    loaded_ = false;
    Sync();
}

double IslandMeterView::Now() const
{
    return clock_.nsecsElapsed() / 1e9;
}

// Runs only on a change of state, and clears the old source before choosing the new one. An
// unloaded view drops to rest at once, a live one waits for levels, and otherwise the bars ease to
// their low points or to rest. live_ is decided here alone and holds until the next change.
void IslandMeterView::Sync()
{
    const bool active = wanted_ && loaded_;
    if (active == active_)
        return;
    active_ = active;
    loopTimer_.stop();
    // While a loop start is set, OnFrame ignores the eases, so the bars could not settle.
    loopStart_.reset();
    QObject::disconnect(levels_);
    SpectrumService& spectrum = SpectrumService::Instance();
    spectrum.Update(this, active_);
    live_ = active_ && !spectrum.Unavailable();
    if (live_)
        levels_ = QObject::connect(&spectrum, &SpectrumService::LevelsChanged, this, [this] { OnLevels(); });
    if (!loaded_) {
        StopFrames();
        for (Bar& bar : bars_)
            Place(bar, Rest);
        return;
    }
    if (live_)
        return;
    for (int i = 0; i < int(bars_.size()); ++i)
        EaseTo(bars_[i], active_ ? IslandLevelMeter::Low(i, weights_) : Rest, EaseSeconds);
    if (active_)
        loopTimer_.start();
}

void IslandMeterView::OnLevels()
{
    if (!live_)
        return;
    const std::vector<double> levels =
        AudioSpectrumDsp::Grouped(SpectrumService::Instance().Levels(), int(bars_.size()));
    for (int i = 0; i < int(bars_.size()); ++i) {
        // A weight caps its bar: at 0.6, a value of 0.5 gives 0.5 × 0.5 + 0.1 = 0.35, and a full
        // value gives 0.6. The lower bound of 0.12 keeps the factor positive. Bars without a
        // weight count as 1.
        const double weight = i < int(weights_.size()) ? std::clamp(weights_[i], 0.12, 1.0) : 1.0;
        const double value = i < int(levels.size()) ? levels[i] : 0;
        EaseTo(bars_[i], value * (weight - 0.1) + 0.1, LevelSeconds);
    }
}

// Starts from the level drawn now, not from the old target, so a new level arriving mid-ease
// causes no jump.
void IslandMeterView::EaseTo(Bar& bar, double level, double seconds)
{
    bar.From = bar.Level;
    bar.To = level;
    bar.Start = Now();
    bar.Duration = seconds;
    if (!frames_)
        frames_ = FrameSource::Subscribe([this] { OnFrame(); });
}

void IslandMeterView::StartLoop()
{
    if (!active_ || live_)
        return;
    loopStart_ = Now();
    if (!frames_)
        frames_ = FrameSource::Subscribe([this] { OnFrame(); });
}

void IslandMeterView::OnFrame()
{
    const auto audit = FrameAudit::Time("media meter");
    const double now = Now();
    bool moving = false;
    for (int i = 0; i < int(bars_.size()); ++i) {
        Bar& bar = bars_[i];
        if (loopStart_) {
            // Each bar swings low, high, low again with a period and a delay of its own.
            const double low = IslandLevelMeter::Low(i, weights_);
            const double high = IslandLevelMeter::High(i, weights_);
            const double period = IslandLevelMeter::Period(i);
            // Negative until the bar's own delay has passed; the bar waits at its low point until
            // then.
            const double t = now - *loopStart_ - IslandLevelMeter::Phase(i) * period;
            double level = low;
            if (t > 0) {
                // With low 0.3, high 0.9 and a period of 1 s, the bar is at 0.6 after 0.25 s, at
                // 0.9 after 0.5 s and back at 0.6 after 0.75 s.
                const double phase = std::fmod(t, period) / period;
                level = phase < 0.5 ? low + (high - low) * Swing.At(phase * 2)
                                    : high + (low - high) * Swing.At((phase - 0.5) * 2);
            }
            Place(bar, level);
            moving = true;
            continue;
        }
        // A bar that has never been eased has a duration of 0; it counts as finished, which also
        // avoids dividing by zero.
        const double progress = bar.Duration > 0 ? std::clamp((now - bar.Start) / bar.Duration, 0.0, 1.0) : 1.0;
        Place(bar, bar.From + (bar.To - bar.From) * EaseOut.At(progress));
        moving = moving || progress < 1;
    }
    if (!moving)
        StopFrames();
}

// Records the level and draws it. At height 20, a level of 0.5 is 10 high with its top at 5, and a
// level of 0.1 would be 2 but is drawn 2.4 high.
void IslandMeterView::Place(Bar& bar, double level)
{
    bar.Level = level;
    // The bar grows from its middle; at its smallest it is one round dot.
    const double drawn = std::max(std::clamp(level, 0.0, 1.0) * height_, BarWidth);
    // The index comes from the bar's address, so `bar` must be an element of bars_, never a copy.
    const int index = int(&bar - bars_.data());
    bar.Shape->SetHeight(drawn);
    bar.Shape->SetCanvasPosition({index * BarStep, (height_ - drawn) / 2});
}

void IslandMeterView::StopFrames()
{
    frames_.Reset();
}

} // namespace VorleQuib
