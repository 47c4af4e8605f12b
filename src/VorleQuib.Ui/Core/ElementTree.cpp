#include "VorleQuib.Ui/Core/ElementTree.h"

#include "VorleQuib.Core/Basics/Errors.h"

#include <QCoreApplication>
#include <QEvent>

namespace VorleQuib {

ElementTree::ElementTree()
{
    scene_.setItemIndexMethod(QGraphicsScene::NoIndex);
}

ElementTree::~ElementTree()
{
    SetLive(false);
    if (Element* root = root_.data()) {
        scene_.removeItem(root);
        root->ownTree_ = nullptr;
        delete root;
    }
}

void ElementTree::SetRoot(Element& root)
{
    if (root_ == &root)
        return;
    if (Element* old = root_.data()) {
        if (old->loaded_)
            old->SetLoadedTree(false);
        scene_.removeItem(old);
        old->ownTree_ = nullptr;
        Forget(*old);
        old->ScheduleDeletionIfOrphan();
    }
    root.RemoveFromParent();
    root_ = &root;
    root.ownTree_ = this;
    scene_.addItem(&root);
    root.InvalidateMeasure();
    if (live_)
        root.SetLoadedTree(true);
}

void ElementTree::SetLive(bool live)
{
    if (live_ == live)
        return;
    live_ = live;
    if (Element* root = root_.data())
        root->SetLoadedTree(live);
}

void ElementTree::SetAvailableSize(QSizeF size)
{
    if (available_ == size)
        return;
    available_ = size;
    ScheduleLayout();
}

namespace {

/// The event that runs a scheduled layout pass.
const QEvent::Type LayoutEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

void ElementTree::ScheduleLayout()
{
    if (layoutPosted_ || inLayout_)
        return;
    layoutPosted_ = true;
    // Ahead of what was posted before: the scene's own handling of changed items, posted as the change began,
    // paints the view at once, and new elements would show where no layout has put them yet.
    QCoreApplication::postEvent(this, new QEvent(LayoutEvent), Qt::HighEventPriority);
}

bool ElementTree::event(QEvent* event)
{
    if (event->type() != LayoutEvent)
        return QObject::event(event);
    UpdateLayout();
    return true;
}

void ElementTree::UpdateLayout()
{
    layoutPosted_ = false;
    Element* root = root_.data();
    if (!root || inLayout_)
        return;
    inLayout_ = true;
    // A SizeChanged handler may change the layout again; a few rounds settle every sane view.
    for (int round = 0; round < 8; ++round) {
        root->Measure(available_);
        root->Arrange(QRectF(QPointF(), available_));
        if (sizeChanged_.empty())
            break;
        for (const QPointer<Element>& element : std::exchange(sizeChanged_, {})) {
            if (element)
                Guarded("ui: size changed handler failed: ", [&] { element->SizeChanged.Raise(); });
        }
        if (!root_ || (!root->measureDirty_ && !root->arrangeDirty_))
            break;
    }
    inLayout_ = false;
    LayoutUpdated.Raise();
}

Element* ElementTree::HitTest(QPointF point) const
{
    Element* root = root_.data();
    return root ? root->HitTest(root->mapFromScene(point)) : nullptr;
}

void ElementTree::SetCapture(Element* element)
{
    if (capture_ == element)
        return;
    QPointer<Element> old = std::exchange(capture_, element);
    if (old) {
        PointerArgs args;
        args.Source = old;
        old->PointerCaptureLost.Raise(args);
    }
}

void ElementTree::SetFocused(Element* element)
{
    if (focused_ == element) {
        // Moving an element between parents can take the scene's focus from it while the tree still names
        // it: focusing it again gives the keys back.
        if (element) {
            if (!element->hasFocus())
                element->setFocus(Qt::OtherFocusReason);
            element->OnFocusAgain();
        }
        return;
    }
    if (element) {
        FocusArgs args;
        args.Source = element;
        const QPointer<Element> target = element;
        for (QPointer<Element> at = element; at && !args.Handled; at = at->Parent())
            at->GettingFocus.Raise(args);
        if (args.Cancel || !target)
            return;
    }
    QPointer<Element> old = std::exchange(focused_, element);
    if (old) {
        old->clearFocus();
        old->LostFocus.Raise();
    }
    if (element && focused_ == element) {
        element->setFocus(Qt::OtherFocusReason);
        element->GotFocus.Raise();
    }
}

void ElementTree::Forget(Element& element, bool raise)
{
    const auto inside = [&](Element* other) {
        return other && (other == &element || element.IsAncestorOf(*other));
    };
    if (inside(capture_.data()))
        SetCapture(nullptr);
    if (inside(focused_.data())) {
        QPointer<Element> old = std::exchange(focused_, nullptr);
        if (old && raise)
            old->LostFocus.Raise();
    }
    for (QPointer<Element>& over : pointerOver_) {
        if (inside(over.data())) {
            over->MarkPointerOver(false);
            over = nullptr;
        }
    }
}

} // namespace VorleQuib
