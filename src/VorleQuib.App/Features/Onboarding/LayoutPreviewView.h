#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Motion/AnimatedValue.h"
#include "VorleQuib.Core/Onboarding/LayoutPreview.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class Border;
class Ellipse;
class Path;

/// The tour's animated miniature of the top of a display: the pointer rises to the overlay, opens it in `style`
/// by `opening`, and leaves again, over and over while the view is loaded. With the system's animations off it
/// is a still frame: the open overlay, or with `showsGesture` the pointer on it about to open it.
class LayoutPreviewView : public Grid {
public:
    LayoutPreviewView(VorleLayoutStyle style, LayoutPreviewOpening opening, bool showsGesture);

    /// Starts or stops the frame loop; a stopped preview never starts again.
    void Run(bool run);
    /// Ends the animation for good.
    void Stop();

    bool IsRunning() const { return running_; }
    LayoutPreviewPhase Phase() const { return phase_; }
    /// Steps the scene to `seconds` into the cycle, as a frame at that time does.
    void StepTo(double seconds);

    Border& ShapeElement() const { return *shape_; }
    Border& Content() const { return *content_; }
    Ellipse& ClickRing() const { return *ring_; }
    Path& Pointer() const { return *pointer_; }

private:
    void BuildScene();
    void OnFrame();
    void Draw();

    VorleLayoutStyle style_;
    LayoutPreviewOpening opening_;
    LayoutPreviewPhase phase_ = LayoutPreviewPhase::Closed;
    AnimatedValue width_;
    AnimatedValue height_;
    AnimatedValue top_;
    AnimatedValue pointerX_;
    AnimatedValue pointerY_;
    bool ringShown_ = false;
    bool pointerAtTop_ = false;
    bool running_ = false;
    bool stopped_ = false;
    Stopwatch clock_;
    double previous_ = 0;
    FrameSource::Subscription frame_;

    Border* shape_ = nullptr;
    Border* content_ = nullptr;
    Ellipse* ring_ = nullptr;
    Path* pointer_ = nullptr;
};

} // namespace VorleQuib
