#pragma once

#include "VorleQuib.Ui/Core/Element.h"

#include <QGraphicsScene>
#include <QObject>
#include <QPointer>

#include <memory>

namespace VorleQuib {

/// One tree of elements with its scene: the content of a window or a pop-up. It runs the layout pass on a later
/// turn after something changed, keeps the pointer capture and the pointer-over chain, and raises Loaded and
/// Unloaded as elements join and leave it while it is live.
class ElementTree : public QObject {
    Q_OBJECT
public:
    ElementTree();
    ~ElementTree() override;

    QGraphicsScene& Scene() { return scene_; }
    Element* Root() const { return root_.data(); }
    /// Puts `root` in place of the old root, which is deleted on a later turn unless pinned.
    void SetRoot(Element& root);

    /// A live tree's elements are loaded. A window's tree turns live when the window is first shown.
    void SetLive(bool live);
    bool IsLive() const { return live_; }

    /// The size the root is laid out in.
    void SetAvailableSize(QSizeF size);
    QSizeF AvailableSize() const { return available_; }

    /// Runs the layout pass now if one is pending.
    void UpdateLayout();
    void ScheduleLayout();

    Element* PointerCapture() const { return capture_.data(); }
    Element* FocusedElement() const { return focused_.data(); }

    /// The deepest element hit at `point` in the root's coordinates.
    Element* HitTest(QPointF point) const;

    /// Raised after each layout pass.
    Event<> LayoutUpdated;

protected:
    bool event(QEvent* event) override;

private:
    friend class Element;
    friend class ElementView;

    void SetCapture(Element* element);
    void SetFocused(Element* element);
    /// Lets go of capture, focus and pointer-over inside `element`, which leaves the tree or dies.
    void Forget(Element& element, bool raise = true);

    QGraphicsScene scene_;
    QPointer<Element> root_;
    bool live_ = false;
    QSizeF available_{0, 0};
    bool layoutPosted_ = false;
    bool inLayout_ = false;
    QPointer<Element> capture_;
    QPointer<Element> focused_;
    std::vector<QPointer<Element>> pointerOver_;
    std::vector<QPointer<Element>> sizeChanged_;
};

} // namespace VorleQuib
