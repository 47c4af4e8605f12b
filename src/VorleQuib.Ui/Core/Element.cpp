/*
 * Implements the element tree on top of Qt's graphics items: parenting and deferred deletion,
 * two-pass layout, render transforms, clipping, hit testing and the element's side of capture and
 * focus. A setter stores its value and marks the element and its ancestors dirty; the tree is then
 * asked for a layout, in which Measure works out desired sizes and Arrange turns them into
 * positions and actual sizes. Capture, focus and the list of resized elements live in the
 * ElementTree, which an element finds by climbing to its root. Elements taken out wait in one
 * shared list until SweepDetachedElements deletes those that nothing holds.
 */
#include "VorleQuib.Ui/Core/Element.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace VorleQuib {
namespace {

/// Never destroyed: what is taken out as the program ends (quitting rebuilds views) has no later turn to be
/// swept on, and stays listed here rather than in a list that the end of the program has already destroyed.
std::vector<QPointer<Element>>& Detached()
{
    static auto& elements = *new std::vector<QPointer<Element>>;
    return elements;
}

// True while a sweep waits in the event loop, so that many removals in one turn post a single
// timer.
bool sweepPosted = false;

double Clamp(double value, double low, double high)
{
    // Unlike std::clamp this is defined for low above high: low wins.
    return std::max(low, std::min(value, high));
}

/// Snapshot of a subtree, parents before children, so that handlers may change it while it is walked.
void Collect(Element& element, std::vector<QPointer<Element>>& into)
{
    into.emplace_back(&element);
    for (Element* child : element.Children())
        Collect(*child, into);
}

} // namespace

QPointF PointerArgs::PositionIn(const Element& element) const
{
    return element.MapFrom(nullptr, Position);
}

Element::Element()
{
    // Pointer targets are found by HitTest, so Qt's own mouse and hover delivery to items is
    // turned off.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(ItemUsesExtendedStyleOption, false);
}

Element::~Element()
{
    // Children go first, while this object is still whole.
    for (Element* child : std::exchange(children_, {})) {
        // Cleared first, so that the child's destructor does not reach back into this element.
        // Qt's item destructor would delete remaining child items too, but only after the derived
        // parts of this one are gone.
        child->parent_ = nullptr;
        delete child;
    }
    if (parent_)
        std::erase(parent_->children_, this);
    // parent_ must still be set here, because Tree climbs through it.
    if (ElementTree* tree = Tree())
        tree->Forget(*this, false);
}

ElementTree* Element::Tree() const
{
    // Only the topmost element carries the tree pointer, so moving a subtree needs no update of
    // its nodes; the price is a climb on every call.
    const Element* top = this;
    while (top->parent_)
        top = top->parent_;
    return top->ownTree_;
}

// An element is not its own ancestor; callers that mean "this or inside it" test for equality as
// well.
bool Element::IsAncestorOf(const Element& other) const
{
    for (const Element* at = other.parent_; at; at = at->parent_) {
        if (at == this)
            return true;
    }
    return false;
}

void Element::RemoveFromParent()
{
    if (parent_)
        parent_->TakeChild(*this);
}

void Element::InsertChild(Element& child, int index)
{
    // Putting an element into itself or into its own descendant would close a cycle, and the
    // climbs along parent_ would never end.
    if (&child == this || child.IsAncestorOf(*this))
        return;
    const bool moved = child.parent_ == this;
    if (moved) {
        // For a move within the same parent, the index counts positions after the child was taken
        // out: with A, B, C, inserting A at 2 gives B, C, A.
        std::erase(children_, &child);
    } else {
        // TakeChild lists the child for deletion, but the sweep passes over it because it has a
        // parent again by then. The root of a tree is refused, since it must stay the top.
        if (child.parent_)
            child.parent_->TakeChild(child);
        else if (child.ownTree_)
            return;
        child.parent_ = this;
        child.setParentItem(this);
    }
    if (index < 0 || index > int(children_.size()))
        index = int(children_.size());
    children_.insert(children_.begin() + index, &child);
    // Stacking has to follow children_, because HitTest takes the last child for the topmost one.
    if (index + 1 < int(children_.size())) {
        child.stackBefore(children_[index + 1]);
    } else if (moved && index > 0) {
        // Qt keeps a moved item where it stood among its siblings: restack them all in order, from the end.
        for (int i = int(children_.size()) - 2; i >= 0; --i)
            children_[std::size_t(i)]->stackBefore(children_[std::size_t(i) + 1]);
    }
    InvalidateMeasure();
    OnChildrenChanged();
    // Comes after linking and stacking, so that Loaded handlers find the child in its place. A
    // child moved within the same parent is still loaded and gets no second event.
    if (loaded_ && !child.loaded_)
        child.SetLoadedTree(true);
}

void Element::TakeChild(Element& child)
{
    if (child.parent_ != this)
        return;
    ElementTree* tree = Tree();
    std::erase(children_, &child);
    child.parent_ = nullptr;
    child.setParentItem(nullptr);
    // Losing its parent item leaves an item in the scene as a top-level one, where it would go on
    // being drawn.
    if (child.scene())
        child.scene()->removeItem(&child);
    if (tree)
        tree->Forget(child);
    // The child must be unlinked by now: SetLoadedTree unloads only elements that are no longer in
    // a live tree.
    if (child.loaded_)
        child.SetLoadedTree(false);
    InvalidateMeasure();
    OnChildrenChanged();
    // Only schedules, so the child outlives this call and handlers running on it can finish.
    child.ScheduleDeletionIfOrphan();
}

void Element::TakeAllChildren()
{
    // The list is read afresh each round, as the hooks and Unloaded handlers that TakeChild runs
    // may change it.
    while (!children_.empty())
        TakeChild(*children_.back());
}

// Brings the subtree's loaded state in line with the tree: parents before children when loading,
// children before parents when unloading.
void Element::SetLoadedTree(bool loaded)
{
    std::vector<QPointer<Element>> elements;
    Collect(*this, elements);
    if (!loaded)
        std::reverse(elements.begin(), elements.end());
    for (const QPointer<Element>& element : elements) {
        if (!element || element->loaded_ == loaded)
            continue;
        ElementTree* tree = element->Tree();
        // Asked again for each element, because an earlier handler may have moved it in or out of
        // a live tree since the snapshot.
        const bool live = tree && tree->IsLive();
        if (live != loaded)
            continue;
        // Set before the hook runs, so that a nested call skips this element and does not raise
        // the event twice.
        element->loaded_ = loaded;
        if (loaded) {
            element->OnLoaded();
            // The hook may have deleted the element; the QPointer is null then.
            if (element)
                element->Loaded.Raise();
        } else {
            element->OnUnloaded();
            if (element)
                element->Unloaded.Raise();
        }
    }
}

void Element::ScheduleDeletionIfOrphan()
{
    // A parent, a tree of its own or a Pin each keep an element alive.
    if (parent_ || ownTree_ || pins_ > 0)
        return;
    Detached().emplace_back(this);
    if (!sweepPosted) {
        sweepPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), &SweepDetachedElements);
    }
}

void SweepDetachedElements()
{
    // Cleared first, so that a removal during the sweep can post another one.
    sweepPosted = false;
    // A deleted element lets go of what it pinned, which then waits too: those go in the same sweep, so that
    // one sweep at the end of the program leaves nothing behind.
    while (!Detached().empty()) {
        // Takes the whole batch out of the shared list, since destructors run below may append to
        // it while this loop walks.
        std::vector<QPointer<Element>> elements = std::exchange(Detached(), {});
        for (const QPointer<Element>& element : elements) {
            // The holds are checked again, as the element may have been put back or pinned since
            // it was listed. One listed twice is null the second time.
            if (element && !element->parent_ && !element->ownTree_ && element->pins_ == 0)
                delete element.data();
        }
    }
}

Pin::Pin(Element* element) : element_(element)
{
    if (element)
        ++element->pins_;
}

Pin::~Pin()
{
    if (Element* element = element_.data()) {
        --element->pins_;
        // Letting go of the last Pin does not delete at once, so a handle may be dropped inside a
        // handler of its own element. An element that was put into a parent meanwhile stays.
        element->ScheduleDeletionIfOrphan();
    }
}

// --- Layout

void Element::SetWidth(double width)
{
    // NaN never equals itself, so without the second test setting an automatic width again would
    // cause a needless layout.
    if (width_ == width || (std::isnan(width) && std::isnan(width_)))
        return;
    width_ = width;
    InvalidateMeasure();
}

void Element::SetHeight(double height)
{
    if (height_ == height || (std::isnan(height) && std::isnan(height_)))
        return;
    height_ = height;
    InvalidateMeasure();
}

void Element::SetMinWidth(double width)
{
    if (std::exchange(minWidth_, width) != width)
        InvalidateMeasure();
}

void Element::SetMinHeight(double height)
{
    if (std::exchange(minHeight_, height) != height)
        InvalidateMeasure();
}

void Element::SetMaxWidth(double width)
{
    if (std::exchange(maxWidth_, width) != width)
        InvalidateMeasure();
}

void Element::SetMaxHeight(double height)
{
    if (std::exchange(maxHeight_, height) != height)
        InvalidateMeasure();
}

void Element::SetMargin(Thickness margin)
{
    if (std::exchange(margin_, margin) != margin)
        InvalidateMeasure();
}

void Element::SetHorizontalAlignment(HorizontalAlignment alignment)
{
    // Alignment affects only the place within the slot, not the desired size, so the measurement
    // stays valid.
    if (std::exchange(horizontal_, alignment) != alignment)
        InvalidateArrange();
}

void Element::SetVerticalAlignment(VerticalAlignment alignment)
{
    if (std::exchange(vertical_, alignment) != alignment)
        InvalidateArrange();
}

void Element::SetCollapsed(bool collapsed)
{
    if (collapsed_ == collapsed)
        return;
    collapsed_ = collapsed;
    setVisible(!collapsed);
    // An element that takes no input must not keep the capture, whether it holds it itself or
    // something inside it does.
    if (ElementTree* tree = collapsed ? Tree() : nullptr) {
        if (tree->capture_ && (tree->capture_ == this || IsAncestorOf(*tree->capture_)))
            tree->SetCapture(nullptr);
    }
    InvalidateMeasure();
}

void Element::SetGridCell(int row, int column)
{
    if (row_ == row && column_ == column)
        return;
    // Negative cells become 0, and SetGridSpan raises spans to at least 1.
    row_ = std::max(0, row);
    column_ = std::max(0, column);
    // The cell matters only to the parent that lays out the grid, so the parent is invalidated and
    // not this element.
    if (parent_)
        parent_->InvalidateMeasure();
}

void Element::SetGridSpan(int rowSpan, int columnSpan)
{
    if (rowSpan_ == rowSpan && columnSpan_ == columnSpan)
        return;
    rowSpan_ = std::max(1, rowSpan);
    columnSpan_ = std::max(1, columnSpan);
    if (parent_)
        parent_->InvalidateMeasure();
}

void Element::SetCanvasPosition(QPointF position)
{
    // The position does not enter into any desired size, so the parent only needs to arrange
    // again.
    if (std::exchange(canvasPosition_, position) != position && parent_)
        parent_->InvalidateArrange();
}

void Element::InvalidateMeasure()
{
    repaintOnArrange_ = true;
    // Every ancestor has to be marked: Measure and Arrange return early at a clean element given
    // the same input, and one clean ancestor would keep the pass from reaching this element.
    for (Element* at = this; at; at = at->parent_) {
        at->measureDirty_ = true;
        at->arrangeDirty_ = true;
    }
    if (ElementTree* tree = Tree())
        tree->ScheduleLayout();
}

void Element::InvalidateArrange()
{
    repaintOnArrange_ = true;
    // Leaves measureDirty_ alone, so the next pass can reuse the desired size and only place
    // things anew.
    for (Element* at = this; at; at = at->parent_)
        at->arrangeDirty_ = true;
    if (ElementTree* tree = Tree())
        tree->ScheduleLayout();
}

Element::SizeLimits Element::Limits() const
{
    // The minimum beats a smaller maximum: 100 and 50 give 100 for both. An explicit size
    // collapses the range to one value, so a width of 300 under a maximum of 200 yields 200 as
    // both minimum and maximum.
    SizeLimits limits{minWidth_, std::max(minWidth_, maxWidth_), minHeight_, std::max(minHeight_, maxHeight_)};
    // An explicit size wins within the limits.
    if (!std::isnan(width_))
        limits.MinWidth = limits.MaxWidth = Clamp(width_, limits.MinWidth, limits.MaxWidth);
    if (!std::isnan(height_))
        limits.MinHeight = limits.MaxHeight = Clamp(height_, limits.MinHeight, limits.MaxHeight);
    return limits;
}

void Element::Measure(QSizeF available)
{
    if (collapsed_) {
        // A collapsed element gives up its margin as well, so the parent reserves nothing for it.
        desired_ = {0, 0};
        measureDirty_ = false;
        return;
    }
    if (!measureDirty_ && available == lastAvailable_)
        return;
    lastAvailable_ = available;
    measureDirty_ = false;
    // New content sizes can need new places even if the slot stays the same, so Arrange must not
    // take its early return.
    arrangeDirty_ = true;

    const auto [minW, maxW, minH, maxH] = Limits();

    // With 200 available and margins of 20 in all, the content is offered 180. If it wants 50 and
    // the minimum is 80, the desired width is 80 + 20 = 100.
    QSizeF inner(std::max(0.0, available.width() - margin_.Horizontal()),
                 std::max(0.0, available.height() - margin_.Vertical()));
    inner = QSizeF(Clamp(inner.width(), minW, maxW), Clamp(inner.height(), minH, maxH));
    const QSizeF content = MeasureOverride(inner);
    const double w = Clamp(content.width(), minW, maxW);
    const double h = Clamp(content.height(), minH, maxH);
    desired_ = QSizeF(std::max(0.0, w + margin_.Horizontal()), std::max(0.0, h + margin_.Vertical()));
}

void Element::Arrange(const QRectF& slot)
{
    if (collapsed_) {
        arrangeDirty_ = false;
        return;
    }
    // lastAvailable_ starts at -1, which marks an element that was never measured; the slot's size
    // then stands in.
    if (measureDirty_)
        Measure(lastAvailable_.width() >= 0 ? lastAvailable_ : slot.size());
    if (!arrangeDirty_ && slot == lastSlot_)
        return;
    lastSlot_ = slot;
    arrangeDirty_ = false;

    const QRectF inner(slot.x() + margin_.Left, slot.y() + margin_.Top,
                       std::max(0.0, slot.width() - margin_.Horizontal()),
                       std::max(0.0, slot.height() - margin_.Vertical()));
    const auto [minW, maxW, minH, maxH] = Limits();
    const double desiredW = std::max(0.0, desired_.width() - margin_.Horizontal());
    const double desiredH = std::max(0.0, desired_.height() - margin_.Vertical());
    double w = horizontal_ == HorizontalAlignment::Stretch ? inner.width() : std::min(desiredW, inner.width());
    double h = vertical_ == VerticalAlignment::Stretch ? inner.height() : std::min(desiredH, inner.height());
    // An element that is not stretched keeps its desired size even when the slot is smaller:
    // centred, 150 wide in a slot of 100, it starts at -25 and sticks out equally on both sides.
    if (horizontal_ != HorizontalAlignment::Stretch && desiredW > inner.width())
        w = desiredW;
    if (vertical_ != VerticalAlignment::Stretch && desiredH > inner.height())
        h = desiredH;
    w = Clamp(w, minW, maxW);
    h = Clamp(h, minH, maxH);

    const QSizeF used = ArrangeOverride(QSizeF(w, h));
    // The size comes from the slot, the desired size and the limits; what ArrangeOverride returns
    // has no influence on it.
    const QSizeF size(Clamp(std::max(w, 0.0), minW, maxW), Clamp(std::max(h, 0.0), minH, maxH));
    Q_UNUSED(used);

    double x = inner.x(), y = inner.y();
    switch (horizontal_) {
    case HorizontalAlignment::Center: x += (inner.width() - size.width()) / 2; break;
    case HorizontalAlignment::Right: x += inner.width() - size.width(); break;
    // A stretched element held back by its maximum stays at the left, and likewise at the top.
    default: break;
    }
    switch (vertical_) {
    case VerticalAlignment::Center: y += (inner.height() - size.height()) / 2; break;
    case VerticalAlignment::Bottom: y += inner.height() - size.height(); break;
    default: break;
    }
    bool repaint = std::exchange(repaintOnArrange_, false);
    if (size != actual_) {
        // Qt must hear of the change before actual_ is altered, because boundingRect is computed
        // from it.
        prepareGeometryChange();
        actual_ = size;
        // Without a centre point of its own, the element scales and rotates about its middle,
        // which has just moved.
        UpdateTransform();
        // Only listed here, so that no SizeChanged handler runs in the middle of the layout pass.
        if (ElementTree* tree = Tree())
            tree->sizeChanged_.emplace_back(this);
        repaint = true;
    }
    // A move repaints both places by itself; the children that changed repaint themselves.
    setPos(x, y);
    if (repaint)
        update();
}

QSizeF Element::MeasureOverride(QSizeF available)
{
    QSizeF size;
    for (Element* child : children_) {
        child->Measure(available);
        // Width and height grow separately: children of 100 by 20 and 50 by 60 give 100 by 60.
        size = size.expandedTo(child->DesiredSize());
    }
    return size;
}

QSizeF Element::ArrangeOverride(QSizeF size)
{
    for (Element* child : children_)
        child->Arrange(QRectF(QPointF(), size));
    return size;
}

QPointF Element::MapFrom(const Element* other, QPointF point) const
{
    return other ? mapFromItem(other, point) : mapFromScene(point);
}

QPointF Element::MapTo(const Element* other, QPointF point) const
{
    return other ? mapToItem(other, point) : mapToScene(point);
}

QRectF Element::RootBounds() const
{
    // For a rotated element this is the upright rectangle around its corners, so it can be larger
    // than ActualSize.
    return mapRectToScene(Bounds());
}

// --- Drawing

void Element::SetOpacity(double value)
{
    setOpacity(Clamp(value, 0, 1));
}

void Element::SetScale(double x, double y)
{
    if (scaleX_ == x && scaleY_ == y)
        return;
    scaleX_ = x;
    scaleY_ = y;
    UpdateTransform();
}

void Element::SetCenterPoint(std::optional<QPointF> point)
{
    centerPoint_ = point;
    UpdateTransform();
}

void Element::SetTranslation(double x, double y)
{
    if (translateX_ == x && translateY_ == y)
        return;
    translateX_ = x;
    translateY_ = y;
    UpdateTransform();
}

void Element::SetRotation(double degrees)
{
    if (std::exchange(rotation_, degrees) != degrees)
        UpdateTransform();
}

void Element::SetRotationY(double degrees)
{
    if (std::exchange(rotationY_, degrees) != degrees)
        UpdateTransform();
}

void Element::UpdateTransform()
{
    const QPointF center = centerPoint_.value_or(QPointF(actual_.width() / 2, actual_.height() / 2));
    QTransform transform;
    // QTransform applies the last call first: the centre moves to the origin, then come scale,
    // turn, rotation and the way back plus the translation. At scale 2, a 100 by 40 element has
    // its corner (0, 0) taken to (-50, -20), while (50, 20) stays put.
    transform.translate(translateX_ + center.x(), translateY_ + center.y());
    if (rotation_ != 0)
        transform.rotate(rotation_);
    if (rotationY_ != 0)
        transform.rotate(rotationY_, Qt::YAxis);
    transform.scale(scaleX_, scaleY_);
    transform.translate(-center.x(), -center.y());
    setTransform(transform);
}

void Element::SetClip(Clip clip)
{
    clip_ = std::move(clip);
    const bool clips = clip_.Shape != Clip::Kind::None;
    prepareGeometryChange();
    // Both flags make Qt clip to shape(), which returns ClipPath, so drawing and hit testing are
    // cut by the same outline. The element's own overhang is cut too.
    setFlag(ItemClipsChildrenToShape, clips);
    setFlag(ItemClipsToShape, clips);
    update();
}

QPainterPath Element::ClipPath() const
{
    switch (clip_.Shape) {
    case Clip::Kind::None: return {};
    case Clip::Kind::Bounds: {
        QPainterPath path;
        path.addRect(Bounds());
        return path;
    }
    case Clip::Kind::Rounded: return Outlines::RoundedRect(Bounds(), clip_.Radius);
    case Clip::Kind::Continuous: return Outlines::ContinuousRect(Bounds(), clip_.ContinuousRadius);
    // A path clip is used as given and does not follow the element's size, while the other kinds
    // are built from the current Bounds.
    case Clip::Kind::Path: return clip_.Outline;
    }
    return {};
}

QRectF Element::boundingRect() const
{
    const Thickness overhang = Overhang();
    // Qt repaints only within this rectangle, so whatever Render draws beyond Bounds has to be
    // covered by Overhang.
    return Bounds().adjusted(-overhang.Left, -overhang.Top, overhang.Right, overhang.Bottom);
}

QPainterPath Element::shape() const
{
    if (clip_.Shape != Clip::Kind::None)
        return ClipPath();
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void Element::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                            QPainter::SmoothPixmapTransform);
    Render(*painter, Bounds());
}

void Element::Render(QPainter&, const QRectF&) {}

bool Element::HitsSelf(QPointF point) const
{
    return HitsBackground() && Bounds().contains(point);
}

Element* Element::HitTest(QPointF point)
{
    // Opacity plays no part here: an element faded out completely is still hit.
    if (collapsed_ || !hitTestVisible_ || !isVisible())
        return nullptr;
    if (clip_.Shape != Clip::Kind::None && !ClipPath().contains(point))
        return nullptr;
    // Later children are drawn on top, so they are asked first. Without a clip, a child is hit
    // even where it lies outside this element's bounds.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        if (Element* hit = (*child)->HitTest((*child)->mapFromParent(point)))
            return hit;
    }
    return HitsSelf(point) ? this : nullptr;
}

// --- Input

bool Element::CapturePointer()
{
    ElementTree* tree = Tree();
    if (!tree || collapsed_)
        return false;
    tree->SetCapture(this);
    return true;
}

void Element::ReleasePointerCapture()
{
    // Does nothing unless this element holds the capture, so a late release cannot take it from
    // another one.
    if (ElementTree* tree = Tree(); tree && tree->capture_ == this)
        tree->SetCapture(nullptr);
}

bool Element::HasPointerCapture() const
{
    const ElementTree* tree = Tree();
    return tree && tree->capture_ == this;
}

void Element::SetFocusable(bool focusable)
{
    focusable_ = focusable;
    setFlag(ItemIsFocusable, focusable);
}

bool Element::Focus()
{
    ElementTree* tree = Tree();
    if (!tree || !focusable_ || collapsed_)
        return false;
    // The tree decides what happens next; the true returned below says only that the request was
    // passed on.
    tree->SetFocused(this);
    return true;
}

bool Element::HasKeyboardFocus() const
{
    const ElementTree* tree = Tree();
    return tree && tree->focused_ == this;
}

bool Element::ContainsFocus() const
{
    const ElementTree* tree = Tree();
    return tree && tree->focused_ && (tree->focused_ == this || IsAncestorOf(*tree->focused_));
}

QString Element::SelfAnimationName() const
{
    // typeid sees the dynamic type, so a subclass without an override is still named after its own
    // class.
    return TypeName(typeid(*this));
}

void Element::SetAccessibleName(QString name)
{
    accessibleName_ = std::move(name);
}

QVariant Element::itemChange(GraphicsItemChange change, const QVariant& value)
{
    return QGraphicsObject::itemChange(change, value);
}

} // namespace VorleQuib
