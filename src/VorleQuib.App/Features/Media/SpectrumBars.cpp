/*
 * Draws the spectrum service's levels as bars and claims the service while they are needed.
 * Loading and unloading go through Follow, which connects or drops the level signal and then calls
 * Sync to update the claim.
 */
#include "VorleQuib.App/Features/Media/SpectrumBars.h"

#include "VorleQuib.App/Features/Media/Spectrum/SpectrumService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

constexpr double Side = 28;
constexpr double Reach = 20;
constexpr double Least = 3;

} // namespace

SpectrumBars::SpectrumBars()
{
    Size(Side, Side).HitTestVisible(false);
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        bars_[i] = &Add<Rectangle>().Fill(Visuals::White(1)).CornerRadius(1.3);
        bars_[i]->SetWidth(2.6);
        bars_[i]->SetHitTestVisible(false);
        // The last bar starts at 5 * 4.2 + 2.2 = 23.2 and ends at 25.8, which leaves the same 2.2
        // margin on the right of the 28 wide square.
        bars_[i]->SetCanvasPosition({i * 4.2 + 2.2, 0});
    }
    Draw({});
}

SpectrumBars::~SpectrumBars()
{
    QObject::disconnect(levels_);
    // The service keeps this address as an owner, so a claim left behind would keep the capture
    // running.
    if (claiming_)
        SpectrumService::Instance().Update(this, false);
}

double SpectrumBars::BarHeight(int index) const
{
    return bars_.at(std::size_t(index))->Height();
}

void SpectrumBars::OnLoaded()
{
    Follow(true);
}

void SpectrumBars::OnUnloaded()
{
    Follow(false);
}

void SpectrumBars::Follow(bool loaded)
{
    // A repeated load or unload changes nothing, so the signal is never connected twice.
    if (loaded == loaded_)
        return;
    loaded_ = loaded;
    QObject::disconnect(levels_);
    if (loaded_)
        levels_ = QObject::connect(&SpectrumService::Instance(), &SpectrumService::LevelsChanged, this,
                                   [this] { Draw(SpectrumService::Instance().Levels()); });
    Sync();
}

void SpectrumBars::Sync()
{
    const bool claiming = loaded_ && wanted_;
    claiming_ = claiming;
    SpectrumService::Instance().Update(this, claiming);
}

void SpectrumBars::Draw(const SpectrumLevels& levels)
{
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        const double raw = i < levels.size() ? levels[i] : 0;
        // Clamping does not remove NaN, so non-finite levels are drawn as zero.
        const double level = std::isfinite(raw) ? std::clamp(raw, 0.0, 1.0) : 0;
        const double height = level * Reach + Least;
        bars_[i]->SetHeight(height);
        // A level of 0.5 gives a height of 13 and a top of 7.5, which centres the bar.
        bars_[i]->SetCanvasPosition({i * 4.2 + 2.2, (Side - height) / 2});
    }
}

} // namespace VorleQuib
