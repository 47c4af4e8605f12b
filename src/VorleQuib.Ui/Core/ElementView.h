#pragma once

#include "VorleQuib.Ui/Core/ElementTree.h"

#include <QGraphicsView>
#include <QPointer>

namespace VorleQuib {

/// Shows an element tree and routes the pointer and the keyboard into it: the deepest element hit gets the
/// event first and it bubbles up through its parents until a handler marks it handled. Elements that host a
/// widget of their own (a text box) get the raw input through the scene instead.
class ElementView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ElementView(ElementTree& tree, QWidget* parent = nullptr);

    ElementTree& Tree() const { return tree_; }

    /// The view that shows `element`, or nothing while it is in no shown tree.
    static ElementView* Of(const Element& element);

    /// The element under the pointer's last known position.
    Element* Hovered() const;

    /// Forgets the pointer: every element it was over is told that it left.
    void PointerLeft();

    /// What a click on `element` does, without the pointer: Tapped raised on it and bubbled up through its
    /// parents as a click's is. Assistive technology presses elements this way, so an element that acts on a
    /// click acts on Tapped, never on a raw release.
    static void Invoke(Element& element);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PointerArgs MakeArgs(const QMouseEvent& event, Element* source) const;
    Element* Target(QPointF position) const;
    void UpdatePointerOver(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void Press(QMouseEvent* event, bool second);
    /// Tells the pressed element that its press ends without a release.
    void CancelPress();
    bool ForwardsToScene(const Element* target) const;
    bool WidgetHasFocus(const Element& focused) const;

    ElementTree& tree_;
    QPointer<Element> pressed_;
    QPointF pressPosition_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    bool secondPress_ = false;
    bool movedFar_ = false;
    bool decidesDrag_ = false;
    bool forwarding_ = false;
    QPointF lastPosition_{-1e9, -1e9};
};

} // namespace VorleQuib
