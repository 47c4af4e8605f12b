#pragma once

#include "VorleQuib.Core/Tray/QuibVideoTrim.h"
#include "VorleQuib.Ui/Core/Event.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QImage>
#include <QPointF>

#include <optional>
#include <vector>

namespace VorleQuib {

class Border;
class Canvas;
class Rectangle;

/// The strip under the trim editor's picture: thumbnails, the selection framed in yellow with a handle at each
/// end, the rest darkened, and a red playhead inside. It keeps a copy of what it draws; the editor owns the
/// real values and feeds them back through Update.
class QuibVideoTrimTimelineView : public ElementOf<QuibVideoTrimTimelineView, Grid> {
public:
    QuibVideoTrimTimelineView();

    void Update(double duration, const QuibVideoTrimSelection& selection, double playhead);
    /// An empty list shows grey placeholders.
    void SetFrames(const std::vector<QImage>& images);
    void Draw();

    /// A handle pressed or dragged: the selection and the edge being moved, in seconds.
    Event<const QuibVideoTrimSelection&, double> SelectionChanged;
    /// The strip pressed or dragged elsewhere: the playhead's time.
    Event<double> PlayheadChanged;

    double Duration() const { return duration_; }
    const QuibVideoTrimSelection& Selection() const { return selection_; }
    double Playhead() const { return playhead_; }
    /// The drawn parts (tests).
    const Rectangle& LeftMask() const { return *leftMask_; }
    const Rectangle& RightMask() const { return *rightMask_; }
    const Rectangle& PlayheadLine() const { return *playheadLine_; }
    const Border& FrameBorder() const { return *frameBorder_; }
    const Border& EndHandle() const { return *endHandle_; }
    const Grid& Frames() const { return *frames_; }

private:
    void OnPressed(PointerArgs& args);
    void OnMoved(PointerArgs& args);
    void OnReleased();
    void EndDrag();
    void PreviewEdge(double time);
    void Drag(double x);
    Border* Handle(bool start);

    Grid* frames_ = nullptr;
    Canvas* marks_ = nullptr;
    Rectangle* leftMask_ = nullptr;
    Rectangle* rightMask_ = nullptr;
    Rectangle* playheadLine_ = nullptr;
    Border* frameBorder_ = nullptr;
    Border* startHandle_ = nullptr;
    Border* endHandle_ = nullptr;

    double duration_ = 0;
    QuibVideoTrimSelection selection_;
    double playhead_ = 0;
    std::optional<QuibVideoTrimTimeline::Target> dragTarget_;
    double dragOffset_ = 0;
    bool dragStarted_ = false;
    QPointF pressPoint_;
};

} // namespace VorleQuib
