#pragma once

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <optional>

namespace VorleQuib {

/// A ring of download progress. Without a fraction it shows a third of a circle turning, unless the system
/// turned animations off. Setting the value it has changes nothing. Deaf to the pointer.
class DownloadRing final : public Grid {
public:
    DownloadRing(double size, double stroke, bool showArrow);

    void SetProgress(std::optional<double> fraction);
    const std::optional<double>& Progress() const { return progress_; }
    bool IsSpinning() const { return bool(spin_); }
    ActivityVisuals::ProgressRing& Ring() { return *ring_; }

protected:
    void OnLoaded() override { UpdateMotion(); }
    void OnUnloaded() override { StopSpin(); }

private:
    void UpdateMotion();
    void StopSpin();

    ActivityVisuals::ProgressRing* ring_ = nullptr;
    std::optional<double> progress_;
    bool applied_ = false;
    FrameSource::Subscription spin_;
    Stopwatch clock_;
};

/// A bar of download progress, aligned right. Without a fraction a segment slides to and fro, unless animations
/// are off; an empty bar still shows a dot as wide as the bar is tall. Deaf to the pointer.
class DownloadBar final : public Grid {
public:
    DownloadBar(double width, double height);

    void SetProgress(std::optional<double> fraction);
    const std::optional<double>& Progress() const { return progress_; }
    bool IsSliding() const { return bool(slide_); }
    Border& Fill() { return *fill_; }

protected:
    void OnLoaded() override { UpdateMotion(); }
    void OnUnloaded() override { StopSlide(); }

private:
    void UpdateMotion();
    void StopSlide();

    double width_;
    double height_;
    Border* fill_ = nullptr;
    std::optional<double> progress_;
    bool applied_ = false;
    FrameSource::Subscription slide_;
    Stopwatch clock_;
};

} // namespace VorleQuib
