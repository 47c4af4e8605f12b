#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

class QWidget;

namespace VorleQuib {

class Element;
class ElementView;

/// Where a pop-up goes beside the element it is anchored to. It is centred along that side and flips to the
/// opposite side when the screen has no room on the asked one.
enum class PopupPlacement { Below, Above, Left, Right };

/// The top left corner, in screen coordinates, of a pop-up of `size` beside `target` with `gap` between them,
/// kept inside `screen` (the screen's available area). Pure, so that placement is tested without a screen.
QPointF PlacePopup(const QRectF& target, QSizeF size, PopupPlacement placement, double gap,
                   const QRectF& screen);

/// `topLeft` moved just enough for a pop-up of `size` to lie inside `screen`.
QPointF KeepOnScreen(QPointF topLeft, QSizeF size, const QRectF& screen);

/// The view that shows `element`, or nothing while it is not in a shown tree.
ElementView* ViewOf(const Element& element);
/// The top-level window that shows `element`, or nothing.
QWidget* WindowOf(const Element& element);
/// `point`, in the element's coordinates, on the screen (in device-independent pixels).
QPointF ScreenPoint(const Element& element, QPointF point);
/// The element's rectangle on the screen.
QRectF ScreenRect(const Element& element);
/// The available area of the screen that holds `point`, or of the primary screen.
QRectF AvailableScreenArea(QPointF point);

} // namespace VorleQuib

namespace VorleQuib {

/// Which pop-ups (menus, flyouts, dialogs) are open over which top-level window, so that a window can tell
/// whether one of its pop-ups holds it open. Tool tips are never noted.
namespace OpenPopups {
void Note(const QWidget* window, const void* popup, bool open);
bool AnyOver(const QWidget* window);
} // namespace OpenPopups

} // namespace VorleQuib
