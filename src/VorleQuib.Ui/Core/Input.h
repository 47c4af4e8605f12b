#pragma once

#include <QPointF>
#include <QString>
#include <Qt>

namespace VorleQuib {

class Element;

/// What every routed event carries. A handler that sets Handled stops the event from bubbling further up.
struct RoutedArgs {
    /// The element the event was first raised on.
    Element* Source = nullptr;
    bool Handled = false;
};

struct PointerArgs : RoutedArgs {
    /// In the coordinates of the tree's root element.
    QPointF Position;
    /// The button that changed; Qt::NoButton for moves, entering and leaving.
    Qt::MouseButton Button = Qt::NoButton;
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Modifiers;
    /// Set by a handler of a move that took the press for a drag of its own, as a card picked up after a few
    /// pixels: the press then ends without a tap, however short the move, so that the drop and a click never
    /// both act on one release.
    bool StartsDrag = false;
    /// Set by a handler of a press whose element picks itself up after a move of its own measure: the press
    /// then ends without a tap only once a move sets StartsDrag, not after the system's drag distance, so that
    /// a click that wobbles short of the element's own measure is still a click.
    bool DecidesDrag = false;

    /// The position in `element`'s own coordinates.
    QPointF PositionIn(const Element& element) const;
};

using TapArgs = PointerArgs;

struct WheelArgs : PointerArgs {
    /// In eighths of a degree, as the system reports it; 120 is one notch.
    QPoint AngleDelta;
    QPointF PixelDelta;
};

struct KeyArgs : RoutedArgs {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    bool IsAutoRepeat = false;
    /// The system's code of the physical key (a virtual-key code on Windows, a key code on X11).
    quint32 NativeKey = 0;
};

/// Raised before an element takes the keyboard focus, bubbling from it up to the root; Cancel keeps the focus
/// where it is.
struct FocusArgs : RoutedArgs {
    bool Cancel = false;
};

} // namespace VorleQuib
