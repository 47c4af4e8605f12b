/*
 * Shows an element tree's scene in a viewport and turns Qt's mouse, wheel and key events into
 * events raised on the tree's elements. Mouse input goes to the captured element, or else to the
 * one hit, and bubbles up through the parents until a handler sets Handled. Keys first run down
 * from the root as previews, then bubble up from the focused element. Where an element hosts a
 * widget, the raw event is also handed to QGraphicsView so that the widget gets it. A press leaves
 * state behind that later moves and the release read to tell a tap from a drag, and a cancelled
 * press drops it. Capture, focus and the pointer-over chain live in the tree, not here.
 */
#include "VorleQuib.Ui/Core/ElementView.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Diagnostics/FrameTrace.h"
#include "VorleQuib.Ui/Core/Accessibility.h"
#include "VorleQuib.Ui/Popups/ToolTips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <optional>

namespace VorleQuib {
namespace {

/// The element and its parents, deepest first, held weakly: handlers may rebuild any of them.
std::vector<QPointer<Element>> RouteOf(Element* element)
{
    std::vector<QPointer<Element>> route;
    for (Element* at = element; at; at = at->Parent())
        route.emplace_back(at);
    return route;
}

// Raises one event on `source` and then on each parent, until a handler sets Handled. The
// arguments are shared along the way, so callers can read afterwards what handlers decided, as
// Press does with DecidesDrag.
template <class Args>
void Bubble(Element* source, Event<Args&> Element::*event, Args& args)
{
    if (!source)
        return;
    args.Source = source;
    // The route is fixed before the first handler runs. An element deleted on the way is skipped,
    // and the parents after it still get the event.
    for (const QPointer<Element>& element : RouteOf(source)) {
        if (!element)
            continue;
        Guarded("ui: input handler failed: ", [&] { ((*element).*event).Raise(args); });
        if (args.Handled)
            return;
    }
}

KeyArgs KeyArgsOf(const QKeyEvent& event)
{
    KeyArgs args;
    args.Key = event.key();
    args.Modifiers = event.modifiers();
    args.Text = event.text();
    args.IsAutoRepeat = event.isAutoRepeat();
    args.NativeKey = event.nativeVirtualKey();
    return args;
}

} // namespace

// Finds the view through the scene, so the result is null for an element that is in no scene or
// whose scene has no view of this class.
ElementView* ElementView::Of(const Element& element)
{
    QGraphicsScene* scene = element.scene();
    if (!scene)
        return nullptr;
    for (QGraphicsView* view : scene->views()) {
        if (auto* elementView = qobject_cast<ElementView*>(view))
            return elementView;
    }
    return nullptr;
}

// The view keeps a reference to the tree and shows its scene, so the tree must outlive the view.
ElementView::ElementView(ElementTree& tree, QWidget* parent) : QGraphicsView(&tree.Scene(), parent), tree_(tree)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Top-left alignment, no scroll bars and no anchors keep the scene's origin at the viewport's
    // corner when the view is resized.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // Qt no longer widens exposed areas for antialiasing, so an item's bounding rectangle has to
    // cover its soft edges too.
    setOptimizationFlags(QGraphicsView::DontAdjustForAntialiasing);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    // Without tracking, moves arrive only while a button is down, and hover would not follow the
    // pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    Accessibility::Install();
    ToolTips::Attach(*this);
}

// Hit-tests the last known position anew, so it reflects the present layout, and it ignores
// capture.
Element* ElementView::Hovered() const
{
    return tree_.HitTest(lastPosition_);
}

// Compares counts: an element with 3 child items but 2 element children has one item that is no
// element, and gives true. No target gives false.
bool ElementView::ForwardsToScene(const Element* target) const
{
    // Elements that host a widget have no element children; the widget inside takes the raw events.
    return target && std::size_t(target->childItems().size()) > target->Children().size();
}

bool ElementView::WidgetHasFocus(const Element& focused) const
{
    // The keyboard goes to a widget hosted inside the focused element, such as a text box's editor.
    QGraphicsItem* item = scene() ? scene()->focusItem() : nullptr;
    // The focus item must be something other than an element and lie below `focused`; an element
    // that holds the scene's focus itself does not count.
    return item && !dynamic_cast<Element*>(item) && focused.isAncestorOf(item);
}

PointerArgs ElementView::MakeArgs(const QMouseEvent& event, Element* source) const
{
    PointerArgs args;
    args.Source = source;
    // mapToScene takes whole pixels, so the rounding remainder is added back: 10.6 maps as 11, and
    // then -0.4 restores the fraction.
    args.Position = mapToScene(event.position().toPoint()) + (event.position() - event.position().toPoint());
    args.Button = event.button();
    args.Buttons = event.buttons();
    args.Modifiers = event.modifiers();
    return args;
}

// Capture wins even when the pointer is outside the capturing element.
Element* ElementView::Target(QPointF position) const
{
    if (Element* capture = tree_.PointerCapture())
        return capture;
    return tree_.HitTest(position);
}

void ElementView::UpdatePointerOver(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    lastPosition_ = position;
    Element* hit = tree_.HitTest(position);
    std::vector<QPointer<Element>> now;
    for (Element* at = hit; at; at = at->Parent())
        now.emplace_back(at);
    // Root first, which is the order pointerOver_ is kept in: entering runs from the root inwards,
    // leaving runs backwards from the deepest element.
    std::reverse(now.begin(), now.end());

    PointerArgs args;
    args.Position = position;
    args.Buttons = buttons;
    args.Modifiers = modifiers;
    const auto contains = [](const std::vector<QPointer<Element>>& list, Element* element) {
        return std::any_of(list.begin(), list.end(),
                           [&](const QPointer<Element>& item) { return item == element; });
    };
    // The new chain is in place before any handler runs. Going from root, A to root, B raises
    // PointerExited on A and PointerEntered on B, and nothing on the root, which is in both.
    const std::vector<QPointer<Element>> before = std::exchange(tree_.pointerOver_, now);
    for (auto element = before.rbegin(); element != before.rend(); ++element) {
        // The flag is checked as well because an earlier handler may have made the tree forget
        // this element, which clears its mark.
        if (*element && !contains(now, element->data()) && (*element)->IsPointerOver()) {
            (*element)->MarkPointerOver(false);
            args.Source = *element;
            args.Handled = false;
            Guarded("ui: input handler failed: ", [&] { (*element)->PointerExited.Raise(args); });
        }
    }
    for (const QPointer<Element>& element : now) {
        if (element && !element->IsPointerOver()) {
            element->MarkPointerOver(true);
            args.Source = element;
            args.Handled = false;
            Guarded("ui: input handler failed: ", [&] { element->PointerEntered.Raise(args); });
        }
    }

    std::optional<Qt::CursorShape> cursor;
    // The nearest element upwards that names a cursor decides. The search starts at the captured
    // element, so its cursor stays during a drag.
    for (Element* at = Target(position); at && !cursor; at = at->Parent())
        cursor = at->CursorShape();
    if (cursor)
        viewport()->setCursor(*cursor);
    else
        viewport()->unsetCursor();
}

// Raises Tapped as a left tap at the element's centre, bubbling like a real one but with no press
// or release events around it.
void ElementView::Invoke(Element& element)
{
    TapArgs tap;
    tap.Position = element.RootBounds().center();
    tap.Button = Qt::LeftButton;
    Bubble(&element, &Element::Tapped, tap);
}

void ElementView::PointerLeft()
{
    PointerArgs args;
    args.Position = lastPosition_;
    const std::vector<QPointer<Element>> before = std::exchange(tree_.pointerOver_, {});
    for (auto element = before.rbegin(); element != before.rend(); ++element) {
        if (*element && (*element)->IsPointerOver()) {
            (*element)->MarkPointerOver(false);
            args.Source = *element;
            Guarded("ui: input handler failed: ", [&] { (*element)->PointerExited.Raise(args); });
        }
    }
    // Far outside any usual layout, so a later Hovered does not report the element the pointer has
    // left.
    lastPosition_ = {-1e9, -1e9};
}

void ElementView::Press(QMouseEvent* event, bool second)
{
    const PointerArgs base = MakeArgs(*event, nullptr);
    UpdatePointerOver(base.Position, event->buttons(), event->modifiers());
    Element* target = Target(base.Position);
    // Decided once per press: moves and the release go on to the scene until all buttons are up,
    // even if the pointer leaves the hosting element.
    forwarding_ = ForwardsToScene(target);
    if (forwarding_) {
        if (second)
            QGraphicsView::mouseDoubleClickEvent(event);
        else
            QGraphicsView::mousePressEvent(event);
    } else if (scene() && scene()->focusItem() && !tree_.FocusedElement()) {
        scene()->setFocusItem(nullptr);
    }
    // Set before the handlers run, so a press cancelled from within one finds its element.
    pressed_ = target;
    pressPosition_ = base.Position;
    pressButton_ = event->button();
    // Qt sends a double-click in place of the second press, so the release that follows raises
    // DoubleTapped instead of Tapped.
    secondPress_ = second;
    movedFar_ = false;
    PointerArgs args = base;
    Bubble(target, &Element::PointerPressed, args);
    // A handler that decides about drags itself turns off the distance check in mouseMoveEvent;
    // then only StartsDrag rules out the tap.
    decidesDrag_ = args.DecidesDrag;
    event->accept();
}

void ElementView::mousePressEvent(QMouseEvent* event)
{
    Press(event, false);
}

void ElementView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Press(event, true);
}

void ElementView::mouseReleaseEvent(QMouseEvent* event)
{
    PointerArgs args = MakeArgs(*event, nullptr);
    Element* target = Target(args.Position);
    if (forwarding_)
        QGraphicsView::mouseReleaseEvent(event);
    Bubble(target, &Element::PointerReleased, args);

    // A tap is a press and a release on the same element without moving away in between.
    Element* hit = tree_.HitTest(args.Position);
    QPointer<Element> pressed = std::exchange(pressed_, nullptr);
    // Uses the plain hit, not Target, so capture cannot turn a release elsewhere into a tap.
    // Releasing over a child of the pressed element counts; pressing a child and releasing over
    // its parent does not.
    const bool sameElement = pressed && hit && (hit == pressed || pressed->IsAncestorOf(*hit));
    if (sameElement && !movedFar_ && event->button() == pressButton_) {
        TapArgs tap = MakeArgs(*event, pressed);
        if (event->button() == Qt::LeftButton)
            Bubble(pressed.data(), secondPress_ ? &Element::DoubleTapped : &Element::Tapped, tap);
        else if (event->button() == Qt::RightButton)
            Bubble(pressed.data(), &Element::RightTapped, tap);
    }
    // With several buttons down, capture and forwarding last until the final one is released.
    if (event->buttons() == Qt::NoButton) {
        if (Element* capture = tree_.PointerCapture())
            capture->ReleasePointerCapture();
        forwarding_ = false;
    }
    UpdatePointerOver(args.Position, event->buttons(), event->modifiers());
    event->accept();
}

void ElementView::mouseMoveEvent(QMouseEvent* event)
{
    PointerArgs args = MakeArgs(*event, nullptr);
    // With a drag distance of 10, a move of 6 across and 4 down already counts as far. The mark
    // stays until the next press, so coming back does not restore the tap.
    if (pressed_ && !decidesDrag_ &&
        (args.Position - pressPosition_).manhattanLength() >= QApplication::startDragDistance())
        movedFar_ = true;
    UpdatePointerOver(args.Position, event->buttons(), event->modifiers());
    // Hovering with no button down is forwarded too, so a hosted widget can follow the pointer
    // before it is pressed.
    if (forwarding_ || (event->buttons() == Qt::NoButton && ForwardsToScene(tree_.HitTest(args.Position))))
        QGraphicsView::mouseMoveEvent(event);
    Bubble(Target(args.Position), &Element::PointerMoved, args);
    if (args.StartsDrag && pressed_)
        movedFar_ = true;
    event->accept();
}

void ElementView::wheelEvent(QWheelEvent* event)
{
    WheelArgs args;
    args.Position = mapToScene(event->position().toPoint()) + (event->position() - event->position().toPoint());
    args.Buttons = event->buttons();
    args.Modifiers = event->modifiers();
    args.AngleDelta = event->angleDelta();
    args.PixelDelta = event->pixelDelta();
    Element* target = Target(args.Position);
    if (ForwardsToScene(target)) {
        QGraphicsView::wheelEvent(event);
        // A hosted widget that uses the wheel keeps it; otherwise the elements get their turn, for
        // example to scroll a parent.
        if (event->isAccepted())
            return;
    }
    Bubble(target, &Element::PointerWheel, args);
    event->accept();
}

static bool Preview(Event<KeyArgs&> Element::*preview, Element* start, KeyArgs& args)
{
    // Preview runs from the root down to the focused element.
    std::vector<QPointer<Element>> route = RouteOf(start);
    for (auto element = route.rbegin(); element != route.rend(); ++element) {
        if (!*element)
            continue;
        Guarded("ui: key handler failed: ", [&] { ((**element).*preview).Raise(args); });
        if (args.Handled)
            return true;
    }
    return false;
}

namespace {

/// A key's way through the tree: it starts at the focused element, or the root when none has the focus.
struct KeyRoute {
    // Null when no element has the focus; Start is then the root, and is null only if there is no
    // root either.
    Element* Focused;
    Element* Start;
    KeyArgs Args;
};

/// The key's route once its preview from the root down has run; none when a preview took the key, which is then
/// accepted.
std::optional<KeyRoute> RouteKey(ElementTree& tree, QKeyEvent& event, Event<KeyArgs&> Element::*preview)
{
    KeyRoute route{tree.FocusedElement(), nullptr, KeyArgsOf(event)};
    route.Start = route.Focused ? route.Focused : tree.Root();
    route.Args.Source = route.Start;
    if (Preview(preview, route.Start, route.Args)) {
        event.accept();
        return std::nullopt;
    }
    return route;
}

} // namespace

void ElementView::keyPressEvent(QKeyEvent* event)
{
    std::optional<KeyRoute> route = RouteKey(tree_, *event, &Element::PreviewKeyDown);
    if (!route)
        return;
    auto& [focused, start, args] = *route;
    const bool widget = focused && WidgetHasFocus(*focused);
    if (widget) {
        // Cleared first so that the accepted flag afterwards tells whether the hosted widget took
        // the key.
        event->ignore();
        QGraphicsView::keyPressEvent(event);
        if (event->isAccepted())
            return;
    }
    Bubble(start, &Element::KeyDown, args);
    event->setAccepted(args.Handled);
    // What nobody took goes to the scene once, for its own focus keys; a hosted widget has had it already.
    if (!args.Handled && !widget)
        QGraphicsView::keyPressEvent(event);
}

void ElementView::keyReleaseEvent(QKeyEvent* event)
{
    std::optional<KeyRoute> route = RouteKey(tree_, *event, &Element::PreviewKeyUp);
    if (!route)
        return;
    auto& [focused, start, args] = *route;
    // Unlike a key press, a release goes to both the hosted widget and the KeyUp handlers,
    // whatever the widget made of it.
    if (focused && WidgetHasFocus(*focused))
        QGraphicsView::keyReleaseEvent(event);
    Bubble(start, &Element::KeyUp, args);
    event->accept();
}

void ElementView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A scene rectangle of the viewport's size, starting at zero, makes scene and viewport
    // coordinates agree.
    setSceneRect(QRectF(QPointF(), QSizeF(viewport()->size())));
    tree_.SetAvailableSize(QSizeF(viewport()->size()));
    // Lays out at once rather than waiting for the posted pass, so the next paint has the new
    // size.
    tree_.UpdateLayout();
}

void ElementView::leaveEvent(QEvent* event)
{
    QGraphicsView::leaveEvent(event);
    // While an element holds the capture, the pointer-over chain is kept even though the pointer
    // is outside the view.
    if (!tree_.PointerCapture())
        PointerLeft();
}

void ElementView::paintEvent(QPaintEvent* event)
{
    if (!FrameTrace::Enabled()) {
        QGraphicsView::paintEvent(event);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    QGraphicsView::paintEvent(event);
    // Nanoseconds become milliseconds: 2,500,000 is written as 2.5.
    FrameTrace::Write("paint", double(timer.nsecsElapsed()) / 1e6, window()->windowTitle());
}

void ElementView::focusOutEvent(QFocusEvent* event)
{
    QGraphicsView::focusOutEvent(event);
    // Only losing the window's activation or a pop-up opening ends the press; focus moving within
    // the window leaves it alone.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        CancelPress();
}

void ElementView::CancelPress()
{
    // Cleared before handlers run, so a second cancel for the same press does nothing and a late
    // release finds no element to tap.
    QPointer<Element> pressed = std::exchange(pressed_, nullptr);
    if (!pressed)
        return;
    PointerArgs args;
    args.Position = lastPosition_;
    Bubble(pressed.data(), &Element::PointerCanceled, args);
    if (Element* capture = tree_.PointerCapture())
        capture->ReleasePointerCapture();
    forwarding_ = false;
}

bool ElementView::viewportEvent(QEvent* event)
{
    // The system took the pointer away in the middle of a press: no release will come.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        CancelPress();
    return QGraphicsView::viewportEvent(event);
}

} // namespace VorleQuib
