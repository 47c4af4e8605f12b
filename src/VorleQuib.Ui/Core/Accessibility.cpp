/*
 * Presents the tree of elements, and the view that shows it, to assistive technology through Qt's
 * accessibility interfaces. Once Install has registered Factory, Qt calls it for an object it
 * needs an interface for, and gets a ViewInterface for a view or an ElementInterface for an
 * element. Neither keeps a copy of the tree: parents, children, text and state are read from the
 * live objects at each call, and the way from one node to the next goes back through Qt's
 * queryAccessibleInterface. IsShown decides which elements count as visible, and both the state
 * and the screen rectangle follow it. A press or toggle asked for from outside ends in
 * ElementView::Invoke.
 */
#include "VorleQuib.Ui/Core/Accessibility.h"

#include "VorleQuib.Ui/Core/ElementView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWindow>

#include <algorithm>

namespace VorleQuib::Accessibility {
namespace {

// The switch has no default, so that a compiler can warn when a new AccessibleRole is not mapped
// here; the return after it only serves values outside the enumerators.
QAccessible::Role RoleOf(AccessibleRole role)
{
    switch (role) {
    case AccessibleRole::None: return QAccessible::Grouping;
    case AccessibleRole::Group: return QAccessible::Grouping;
    case AccessibleRole::Button: return QAccessible::Button;
    case AccessibleRole::Text: return QAccessible::StaticText;
    case AccessibleRole::Image: return QAccessible::Graphic;
    case AccessibleRole::Edit: return QAccessible::EditableText;
    case AccessibleRole::List: return QAccessible::List;
    case AccessibleRole::ListItem: return QAccessible::ListItem;
    case AccessibleRole::Slider: return QAccessible::Slider;
    case AccessibleRole::CheckBox: return QAccessible::CheckBox;
    case AccessibleRole::Menu: return QAccessible::PopupMenu;
    case AccessibleRole::MenuItem: return QAccessible::MenuItem;
    case AccessibleRole::ProgressBar: return QAccessible::ProgressBar;
    case AccessibleRole::ScrollArea: return QAccessible::ScrollBar;
    case AccessibleRole::Window: return QAccessible::Window;
    case AccessibleRole::Dialog: return QAccessible::Dialog;
    case AccessibleRole::ToolTip: return QAccessible::ToolTip;
    case AccessibleRole::Link: return QAccessible::Link;
    case AccessibleRole::TitleBar: return QAccessible::TitleBar;
    case AccessibleRole::Pane: return QAccessible::Pane;
    }
    return QAccessible::Grouping;
}

/// Drawn at less than one step of 255, it draws nothing that can be seen.
bool IsFadedOut(const Element& element)
{
    // The limit is about 0.0039: an opacity of 0.003 counts as faded out, 0.004 does not.
    return element.effectiveOpacity() < 1.0 / 255;
}

// Walks from the element itself up to the root, because one ancestor that is closed to hit testing
// closes everything below it.
bool ReachesPointer(const Element& element)
{
    for (const Element* at = &element; at; at = at->Parent())
        if (!at->IsHitTestVisible())
            return false;
    return true;
}

// Wider than TakesClicks: focus, a bare press or release, and double or right taps count too.
// IsShown uses it to keep an invisible but working element in the tree, not to offer a press.
bool HandlesInput(const Element& element)
{
    return element.IsFocusable() || element.PointerPressed.HasHandlers() ||
           element.PointerReleased.HasHandlers() || element.Tapped.HasHandlers() ||
           element.DoubleTapped.HasHandlers() || element.RightTapped.HasHandlers();
}

/// Whether a person can click it: a role that is clicked, or a tap of its own to act on. Assistive technology
/// is offered a press of it, which does what the click does.
bool TakesClicks(const Element& element)
{
    switch (element.Role()) {
    case AccessibleRole::Button:
    case AccessibleRole::CheckBox:
    case AccessibleRole::Link:
    case AccessibleRole::ListItem:
    case AccessibleRole::MenuItem: return true;
    default: return element.Tapped.HasHandlers();
    }
}

// Speaks for one element without owning it. Assistive technology can hold on to an interface for
// longer than the element lives, so the methods that read the element test element_ first and
// answer with an empty value, null, 0 or -1 once it is gone.
class ElementInterface : public QAccessibleInterface,
                         public QAccessibleActionInterface,
                         public QAccessibleTextInterface {
public:
    explicit ElementInterface(Element* element) : element_(element) {}

    bool isValid() const override { return !element_.isNull(); }
    QObject* object() const override { return element_.data(); }
    QWindow* window() const override
    {
        ElementView* view = element_ ? ElementView::Of(*element_) : nullptr;
        return view ? view->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override
    {
        if (!element_)
            return nullptr;
        // The root element has no parent element, so it names the view's interface instead. This
        // matches ViewInterface, which lists the root as its child, and keeps the way up and the
        // way down consistent.
        if (Element* parent = element_->Parent())
            return QAccessible::queryAccessibleInterface(parent);
        ElementView* view = ElementView::Of(*element_);
        return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
    }

    QAccessibleInterface* child(int index) const override
    {
        if (!element_ || index < 0 || index >= int(element_->Children().size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(element_->Children()[index]);
    }

    int childCount() const override { return element_ ? int(element_->Children().size()) : 0; }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!element_ || !child)
            return -1;
        const auto children = element_->Children();
        const auto found = std::find(children.begin(), children.end(), child->object());
        return found == children.end() ? -1 : int(found - children.begin());
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Goes from the last child to the first, so that where siblings overlap the later one
        // wins. Only direct children are looked at. A child that is not shown has an empty
        // rectangle and cannot match.
        for (int index = childCount() - 1; index >= 0; --index) {
            QAccessibleInterface* candidate = child(index);
            if (candidate && candidate->rect().contains(x, y) && !candidate->state().invisible)
                return candidate;
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        // Focus is kept by the tree, not by the element, so the tree's focused element is reported
        // only if it lies somewhere below this one, at any depth.
        ElementTree* tree = element_ ? element_->Tree() : nullptr;
        Element* focused = tree ? tree->FocusedElement() : nullptr;
        return focused && element_->IsAncestorOf(*focused) ? QAccessible::queryAccessibleInterface(focused)
                                                           : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!element_)
            return {};
        switch (kind) {
        case QAccessible::Name: return element_->AccessibleText();
        case QAccessible::Description: return element_->ToolTipText();
        case QAccessible::Value: return element_->AccessibleValue();
        default: return {};
        }
    }

    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        ElementView* view = element_ ? ElementView::Of(*element_) : nullptr;
        // An element of a hidden window is not on the screen.
        if (!view || !IsShown(*element_) || !view->isVisible())
            return {};
        // From the root's coordinates to the viewport's, then to the screen's. With a view scaled
        // by 2 and its viewport at (300, 100), bounds of 100 x 30 at (10, 20) become 200 x 60 at
        // (20, 40), and so 200 x 60 at (320, 140).
        const QRect local = view->viewportTransform().mapRect(element_->RootBounds()).toRect();
        return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        return element_ ? RoleOf(element_->Role()) : QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!element_)
            return state;
        state.invisible = !IsShown(*element_);
        state.focusable = element_->IsFocusable();
        state.focused = element_->HasKeyboardFocus();
        state.hotTracked = element_->IsPointerOver();
        return state;
    }

    // The caller gets a void pointer and casts it back to the interface it asked for. Each
    // static_cast is needed because the bases lie at different addresses within this object; a
    // plain `this` would point to the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface && element_ && TakesClicks(*element_))
            return static_cast<QAccessibleActionInterface*>(this);
        // What an editable element holds can be read, as assistive technology reads a text box.
        if (type == QAccessible::TextInterface && element_ && element_->Role() == AccessibleRole::Edit)
            return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    // The text, read only: no selection, the caret at its end.
    QString Value() const { return element_ ? element_->AccessibleValue() : QString(); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString value = Value();
        const int from = std::clamp(startOffset, 0, int(value.size()));
        // A negative end means the end of the text. The end is clamped from `from`, not from 0, so
        // it never comes before the start, and std::clamp keeps its bounds in order. For "hello",
        // (1, 3) gives "el", (2, -1) gives "llo", and (3, 1) or (9, 12) give an empty string.
        const int to = endOffset < 0 ? int(value.size()) : std::clamp(endOffset, from, int(value.size()));
        return value.mid(from, to - from);
    }
    int characterCount() const override { return int(Value().size()); }
    QRect characterRect(int) const override { return {}; }
    // -1 says that no character is known at the point, as characterRect gives no places for
    // characters either.
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }

    // A check box is toggled, everything else pressed, as assistive technology names them; both click it.
    QString ClickAction() const
    {
        return element_ && element_->Role() == AccessibleRole::CheckBox ? toggleAction() : pressAction();
    }
    QStringList actionNames() const override { return {ClickAction()}; }

    void doAction(const QString& name) override
    {
        // The name must be the very one that actionNames gives: a check box answers to the toggle
        // action and ignores a press, other roles the reverse.
        if (element_ && name == ClickAction())
            ElementView::Invoke(*element_);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Cleared by Qt when the element is destroyed, which is what isValid reports.
    QPointer<Element> element_;
};

/// The view itself, whose one child is the root element.
class ViewInterface : public QAccessibleWidget {
public:
    explicit ViewInterface(ElementView* view) : QAccessibleWidget(view, QAccessible::Pane) {}

    ElementView* View() const { return static_cast<ElementView*>(widget()); }
    Element* Root() const { return View()->Tree().Root(); }

    // Qt leaves pop-up windows out of the application's accessible tree, so the flyouts open over this view's
    // window are offered after its root: assistive technology and the journeys find their content there.
    std::vector<QWidget*> Popups() const
    {
        std::vector<QWidget*> popups;
        // Collected anew at each call, so an index into the pop-ups holds only until one of them
        // opens or closes. Only direct children of the window are searched, and the exact
        // comparison of the window type leaves out other kinds of window, such as tool tips.
        for (QWidget* child : View()->window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() && child->windowType() == Qt::Popup && child->isVisible())
                popups.push_back(child);
        }
        return popups;
    }

    int childCount() const override { return (Root() ? 1 : 0) + int(Popups().size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0 && Root())
            return QAccessible::queryAccessibleInterface(Root());
        const auto popups = Popups();
        // Pop-ups are numbered after the root: with a root and two pop-ups, indices 1 and 2 give
        // pop-ups 0 and 1; without a root, 0 and 1 do. indexOfChild adds the same offset back, so
        // the two must change together.
        const int popup = index - (Root() ? 1 : 0);
        return popup >= 0 && popup < int(popups.size()) ? QAccessible::queryAccessibleInterface(popups[popup])
                                                        : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == Root())
            return 0;
        const auto popups = Popups();
        const auto found = std::ranges::find(popups, child->object());
        return found != popups.end() ? int(found - popups.begin()) + (Root() ? 1 : 0) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* root = child(0);
        return root && root->rect().contains(x, y) ? root : nullptr;
    }
};

// Goes by the object's type, not by the class name Qt passes in, so classes derived from
// ElementView or Element are served too. Null leaves other objects to Qt's other factories. Qt
// takes over the interface that is returned.
QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<ElementView*>(object))
        return new ViewInterface(view);
    if (auto* element = qobject_cast<Element*>(object))
        return new ElementInterface(element);
    return nullptr;
}

} // namespace

// Hidden or collapsed elements are never shown, and others are if they can be seen. A faded-out
// one still counts when it can be used: a button at opacity 0 with a Tapped handler is shown as
// long as no ancestor is closed to hit testing, while faded-out text is not, whatever handlers it
// has.
bool IsShown(const Element& element)
{
    if (!element.isVisible() || element.IsCollapsed())
        return false;
    if (!IsFadedOut(element))
        return true;
    return element.Role() != AccessibleRole::Text && ReachesPointer(element) && HandlesInput(element);
}

void Install()
{
    // The initializer of a local static runs once, on the first call, so calling Install again
    // does not register the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace VorleQuib::Accessibility
