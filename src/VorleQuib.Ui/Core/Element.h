#pragma once

#include "VorleQuib.Ui/Core/Brush.h"
#include "VorleQuib.Ui/Core/Event.h"
#include "VorleQuib.Ui/Core/Geometry.h"
#include "VorleQuib.Ui/Core/Input.h"

#include <QGraphicsObject>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace VorleQuib {

class ElementTree;

/// How an element clips what it and its children draw. A clip also bounds where the pointer hits them.
struct Clip {
    enum class Kind { None, Bounds, Rounded, Continuous, Path };
    Kind Shape = Kind::None;
    CornerRadius Radius;
    double ContinuousRadius = 0;
    /// In the element's own coordinates.
    QPainterPath Outline;

    static Clip None() { return {}; }
    static Clip Bounds() { return {.Shape = Kind::Bounds}; }
    static Clip Rounded(CornerRadius radius) { return {.Shape = Kind::Rounded, .Radius = radius}; }
    /// A rounded rectangle whose corners flow into the edges without a kink.
    static Clip Continuous(double radius) { return {.Shape = Kind::Continuous, .ContinuousRadius = radius}; }
    static Clip ToPath(QPainterPath outline) { return {.Shape = Kind::Path, .Outline = std::move(outline)}; }
};

/// What assistive technology is told an element is.
enum class AccessibleRole {
    None,
    Group,
    Button,
    Text,
    Image,
    Edit,
    List,
    ListItem,
    Slider,
    CheckBox,
    Menu,
    MenuItem,
    ProgressBar,
    ScrollArea,
    Window,
    Dialog,
    ToolTip,
    Link,
    TitleBar,
    Pane
};

/// The base of every element of a view: a node of the tree with layout (measure and arrange in fractional
/// device-independent pixels), drawing, a render transform that is apart from layout, and routed input.
///
/// A parent owns its children. A child taken out of its parent is deleted on a later turn, unless it was put
/// into a parent again by then or is held by a Pinned handle; so a handler may rebuild the tree that holds the
/// element it runs for. UI thread only.
class Element : public QGraphicsObject {
    Q_OBJECT
public:
    Element();
    ~Element() override;

    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // --- The tree

    Element* Parent() const { return parent_; }
    std::span<Element* const> Children() const { return children_; }
    /// The tree this element is part of, or nothing while it is detached.
    ElementTree* Tree() const;
    /// In a live tree, between Loaded and Unloaded.
    bool IsLoaded() const { return loaded_; }
    /// Takes the element out of its parent. It is deleted on a later turn unless it is put back or pinned.
    void RemoveFromParent();
    bool IsAncestorOf(const Element& other) const;

    // --- Layout

    /// NaN means that the content decides.
    double Width() const { return width_; }
    double Height() const { return height_; }
    void SetWidth(double width);
    void SetHeight(double height);
    void SetMinWidth(double width);
    void SetMinHeight(double height);
    void SetMaxWidth(double width);
    void SetMaxHeight(double height);
    double MinWidth() const { return minWidth_; }
    double MinHeight() const { return minHeight_; }
    double MaxWidth() const { return maxWidth_; }
    double MaxHeight() const { return maxHeight_; }
    void SetMargin(Thickness margin);
    Thickness Margin() const { return margin_; }
    void SetHorizontalAlignment(HorizontalAlignment alignment);
    void SetVerticalAlignment(VerticalAlignment alignment);
    HorizontalAlignment HorizontalAlign() const { return horizontal_; }
    VerticalAlignment VerticalAlign() const { return vertical_; }
    /// A collapsed element takes no room, draws nothing and takes no input.
    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const { return collapsed_; }

    /// Where a Grid places it.
    int Row() const { return row_; }
    int Column() const { return column_; }
    int RowSpan() const { return rowSpan_; }
    int ColumnSpan() const { return columnSpan_; }
    void SetGridCell(int row, int column);
    void SetGridSpan(int rowSpan, int columnSpan);
    /// Where a Canvas places it.
    QPointF CanvasPosition() const { return canvasPosition_; }
    void SetCanvasPosition(QPointF position);

    void InvalidateMeasure();
    void InvalidateArrange();
    /// Asks for the size the element wants within `available`, margins included.
    void Measure(QSizeF available);
    /// Places the element in `slot` (in its parent's coordinates), margins included.
    void Arrange(const QRectF& slot);
    QSizeF DesiredSize() const { return desired_; }
    /// The size the last arrange gave it.
    QSizeF ActualSize() const { return actual_; }
    double ActualWidth() const { return actual_.width(); }
    double ActualHeight() const { return actual_.height(); }
    /// Its own rectangle, from (0, 0).
    QRectF Bounds() const { return QRectF(QPointF(), actual_); }

    /// `point` in this element's coordinates, given in `other`'s (or the root's, without `other`).
    QPointF MapFrom(const Element* other, QPointF point) const;
    QPointF MapTo(const Element* other, QPointF point) const;
    /// Its rectangle in the root element's coordinates.
    QRectF RootBounds() const;

    // --- Drawing

    /// Opacity, scale, translation and rotation change what is drawn, never the layout.
    void SetOpacity(double opacity);
    double Opacity() const { return opacity(); }
    void SetScale(double x, double y);
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    /// The point that scale and rotation keep in place, in the element's coordinates. Without one, its centre.
    void SetCenterPoint(std::optional<QPointF> point);
    void SetTranslation(double x, double y);
    double TranslationX() const { return translateX_; }
    double TranslationY() const { return translateY_; }
    /// Degrees, clockwise, in the plane.
    void SetRotation(double degrees);
    double RotationAngle() const { return rotation_; }
    /// Degrees about the vertical axis, seen in perspective: an element turning over like a card.
    void SetRotationY(double degrees);
    double RotationY() const { return rotationY_; }
    void SetClip(Clip clip);
    const Clip& ClipShape() const { return clip_; }
    /// The outline its clip cuts, in its own coordinates; empty without a clip.
    QPainterPath ClipPath() const;

    /// Repaints the element's own drawing.
    void Repaint() { update(); }

    // --- Input

    /// False: neither the element nor anything inside it is hit by the pointer.
    void SetHitTestVisible(bool visible) { hitTestVisible_ = visible; }
    bool IsHitTestVisible() const { return hitTestVisible_; }
    void SetCursorShape(std::optional<Qt::CursorShape> cursor) { cursor_ = cursor; }
    std::optional<Qt::CursorShape> CursorShape() const { return cursor_; }
    /// A tip shown while the pointer rests on it. Empty: none.
    void SetToolTip(QString text) { toolTip_ = std::move(text); }
    const QString& ToolTipText() const { return toolTip_; }
    /// How wide the tip's text may grow before it wraps. 0: the width all tips share.
    void SetToolTipMaxWidth(double width) { toolTipMaxWidth_ = width; }
    double ToolTipMaxWidth() const { return toolTipMaxWidth_; }

    /// Sends all pointer input to this element until it is released or the button goes up.
    bool CapturePointer();
    void ReleasePointerCapture();
    bool HasPointerCapture() const;
    bool IsPointerOver() const { return pointerOver_; }

    /// Whether it can take the keyboard focus.
    void SetFocusable(bool focusable);
    bool IsFocusable() const { return focusable_; }
    /// Takes the keyboard focus within its window (which may not be the active window).
    bool Focus();
    bool HasKeyboardFocus() const;
    /// Whether the focus lies on it or inside it.
    bool ContainsFocus() const;

    // --- Accessibility

    void SetAccessibleName(QString name);
    const QString& AccessibleName() const { return accessibleName_; }
    void SetAccessibleRole(AccessibleRole role) { role_ = role; }
    AccessibleRole Role() const { return role_; }
    /// The accessible name, or the element's text where it shows one.
    virtual QString AccessibleText() const { return accessibleName_; }
    /// What it holds, for elements that hold a value: the text typed into a box, a progress.
    virtual QString AccessibleValue() const { return {}; }

    /// Whether it animates on its own while on screen (an active progress ring, a caret).
    virtual bool IsSelfAnimating() const { return false; }
    /// How the program's self-audit names that animation: "ProgressRing", "caret in TextBox".
    virtual QString SelfAnimationName() const;
    /// Whether its class is one of the element layer's own (a Grid, a TextBlock) rather than a view of the
    /// program built from them. Every concrete class of the layer is listed in LayerClasses.cpp.
    bool IsLayerClass() const;

    // --- Events (raised on the UI thread)

    Event<PointerArgs&> PointerPressed;
    Event<PointerArgs&> PointerReleased;
    Event<PointerArgs&> PointerMoved;
    /// Not routed: raised on each element that the pointer comes over or leaves.
    Event<PointerArgs&> PointerEntered;
    Event<PointerArgs&> PointerExited;
    Event<PointerArgs&> PointerCaptureLost;
    /// A press that will never be released here: the window lost the pointer to another program or a pop-up.
    Event<PointerArgs&> PointerCanceled;
    Event<WheelArgs&> PointerWheel;
    Event<TapArgs&> Tapped;
    Event<TapArgs&> DoubleTapped;
    Event<TapArgs&> RightTapped;
    /// Raised from the root down to the focused element before KeyDown bubbles up from it.
    Event<KeyArgs&> PreviewKeyDown;
    Event<KeyArgs&> KeyDown;
    /// Raised from the root down to the focused element before KeyUp bubbles up from it.
    Event<KeyArgs&> PreviewKeyUp;
    Event<KeyArgs&> KeyUp;
    /// Before the element or one inside it takes the focus; routed up from the element that would take it.
    Event<FocusArgs&> GettingFocus;
    Event<> GotFocus;
    Event<> LostFocus;
    Event<> Loaded;
    Event<> Unloaded;
    /// After a layout pass that changed its actual size.
    Event<> SizeChanged;

    // --- QGraphicsItem
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QPainterPath shape() const override;

    /// The deepest element at `point` (in this element's coordinates) that the pointer hits, or nothing.
    Element* HitTest(QPointF point);

protected:
    /// The size the content wants within `available` (margins already taken off). By default the largest
    /// desired size of the children, each measured with all of `available`.
    virtual QSizeF MeasureOverride(QSizeF available);
    /// Arranges the content in `size` and returns the size used. By default every child fills it.
    virtual QSizeF ArrangeOverride(QSizeF size);
    /// Draws the element's own content below its children, in `box` (its own rectangle).
    virtual void Render(QPainter& painter, const QRectF& box);
    /// Whether the pointer hits the element itself (not its children) at `point`. By default where Render
    /// draws a background: see HitsBackground.
    virtual bool HitsSelf(QPointF point) const;
    /// How far its drawing reaches beyond its own rectangle (a shadow, a stroke).
    virtual Thickness Overhang() const { return {}; }

    /// Whether its own rectangle takes the pointer; elements that draw a background say yes when they have a
    /// brush.
    virtual bool HitsBackground() const { return false; }

    /// Puts `child` among the children at `index` (the end when negative), taking it out of its old parent.
    void InsertChild(Element& child, int index = -1);
    void TakeChild(Element& child);
    void TakeAllChildren();
    /// Called with the child that was added or removed.
    virtual void OnChildrenChanged() {}

    virtual void OnLoaded() {}
    virtual void OnUnloaded() {}
    /// Focus is asked for the element that already has it: what hosts a system control hands it on again.
    virtual void OnFocusAgain() {}

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    friend class ElementTree;
    friend class ElementView;
    friend class Pin;
    friend void SweepDetachedElements();

    struct SizeLimits {
        double MinWidth, MaxWidth, MinHeight, MaxHeight;
    };
    SizeLimits Limits() const;
    void UpdateTransform();
    void SetLoadedTree(bool loaded);
    void ScheduleDeletionIfOrphan();
    void MarkPointerOver(bool over) { pointerOver_ = over; }

    Element* parent_ = nullptr;
    std::vector<Element*> children_;
    ElementTree* ownTree_ = nullptr;

    double width_ = NAN, height_ = NAN;
    double minWidth_ = 0, minHeight_ = 0, maxWidth_ = Infinite, maxHeight_ = Infinite;
    Thickness margin_;
    HorizontalAlignment horizontal_ = HorizontalAlignment::Stretch;
    VerticalAlignment vertical_ = VerticalAlignment::Stretch;
    bool collapsed_ = false;
    int row_ = 0, column_ = 0, rowSpan_ = 1, columnSpan_ = 1;
    QPointF canvasPosition_;

    bool measureDirty_ = true;
    bool arrangeDirty_ = true;
    // Set on the element whose own layout was invalidated, not on the ancestors that only pass it on: only such
    // an element, or one whose size changed, is repainted by the next arrangement.
    bool repaintOnArrange_ = true;
    QSizeF lastAvailable_{-1, -1};
    QRectF lastSlot_{0, 0, -1, -1};
    QSizeF desired_;
    QSizeF actual_;

    double scaleX_ = 1, scaleY_ = 1;
    std::optional<QPointF> centerPoint_;
    double translateX_ = 0, translateY_ = 0;
    double rotation_ = 0, rotationY_ = 0;
    Clip clip_;

    bool hitTestVisible_ = true;
    std::optional<Qt::CursorShape> cursor_;
    QString toolTip_;
    double toolTipMaxWidth_ = 0;
    bool pointerOver_ = false;
    bool focusable_ = false;

    QString accessibleName_;
    AccessibleRole role_ = AccessibleRole::None;

    bool loaded_ = false;
    int pins_ = 0;
};

/// Keeps an element alive while no parent holds it: a cached view that moves between parents, a preview.
/// Copies share the hold.
class Pin {
public:
    Pin() = default;
    explicit Pin(Element* element);
    Pin(const Pin& other) : Pin(other.element_.data()) {}
    Pin& operator=(Pin other) noexcept
    {
        std::swap(element_, other.element_);
        return *this;
    }
    ~Pin();

    Element* Get() const { return element_.data(); }
    explicit operator bool() const { return !element_.isNull(); }

private:
    QPointer<Element> element_;
};

/// A typed Pin.
template <class T>
class Pinned {
public:
    Pinned() = default;
    explicit Pinned(T* element) : pin_(element), element_(element) {}

    T* Get() const { return pin_ ? element_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return bool(pin_); }
    void Reset() { *this = {}; }

private:
    Pin pin_;
    T* element_ = nullptr;
};

/// Makes an element that no parent holds yet.
template <class T, class... Arguments>
Pinned<T> MakePinned(Arguments&&... arguments)
{
    return Pinned<T>(new T(std::forward<Arguments>(arguments)...));
}

/// Deletes the elements that were taken out of their parents and not put back, and those that their deletion
/// lets go of. Runs by itself on a later turn; the program calls it once its event loop has ended, when no
/// later turn comes, and tests call it to be sure.
void SweepDetachedElements();

} // namespace VorleQuib
