/*
 * Works out where pop-ups go on the screen and records which ones are open over which window.
 * ScreenPoint and ScreenRect turn element coordinates into screen coordinates, AvailableScreenArea
 * gives the limits, and PlacePopup picks a side and clamps the result through KeepOnScreen. The
 * record in OpenPopups is separate from placement: callers must report both opening and closing
 * with the same window and pop-up pointers.
 */
#include "VorleQuib.Ui/Popups/PopupAnchor.h"

#include "VorleQuib.Ui/Core/ElementView.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace VorleQuib {
namespace {

/// Keeps [start, start + length) inside [low, high), preferring the low edge when it does not fit at all.
double KeepInside(double start, double length, double low, double high)
{
    // The outer max lets the low edge win: a length of 300 from 50 within 0 to 200 gives min(50,
    // -100) = -100, then 0. std::clamp would not do, as it requires its lower bound not to exceed
    // the upper.
    return std::max(low, std::min(start, high - length));
}

} // namespace

QPointF PlacePopup(const QRectF& target, QSizeF size, PopupPlacement placement, double gap,
                   const QRectF& screen)
{
    const double w = size.width(), h = size.height();
    const bool vertical = placement == PopupPlacement::Below || placement == PopupPlacement::Above;
    QPointF at;
    if (vertical) {
        // For a target from y 700 to 740, a gap of 4, a height of 200 and a screen from 0 to 900,
        // below is 744 and would end at 944, so the pop-up flips to above, at 496. When neither
        // side has room, the asked side is kept and KeepOnScreen pushes the pop-up back, possibly
        // over the target.
        const double below = target.bottom() + gap;
        const double above = target.top() - gap - h;
        const bool roomBelow = below + h <= screen.bottom();
        const bool roomAbove = above >= screen.top();
        double y = placement == PopupPlacement::Below ? (roomBelow || !roomAbove ? below : above)
                                                      : (roomAbove || !roomBelow ? above : below);
        at = QPointF(target.center().x() - w / 2, y);
    } else {
        const double right = target.right() + gap;
        const double left = target.left() - gap - w;
        const bool roomRight = right + w <= screen.right();
        const bool roomLeft = left >= screen.left();
        double x = placement == PopupPlacement::Right ? (roomRight || !roomLeft ? right : left)
                                                      : (roomLeft || !roomRight ? left : right);
        at = QPointF(x, target.center().y() - h / 2);
    }
    return KeepOnScreen(at, size, screen);
}

QPointF KeepOnScreen(QPointF topLeft, QSizeF size, const QRectF& screen)
{
    return QPointF(KeepInside(topLeft.x(), size.width(), screen.left(), screen.right()),
                   KeepInside(topLeft.y(), size.height(), screen.top(), screen.bottom()));
}

ElementView* ViewOf(const Element& element)
{
    return ElementView::Of(element);
}

QWidget* WindowOf(const Element& element)
{
    ElementView* view = ViewOf(element);
    return view ? view->window() : nullptr;
}

QPointF ScreenPoint(const Element& element, QPointF point)
{
    // Without a view the point comes back unconverted, so a caller must check WindowOf before
    // relying on it, as MenuFlyout::Show does.
    ElementView* view = ViewOf(element);
    if (!view)
        return point;
    const QPointF inView = view->viewportTransform().map(element.MapTo(nullptr, point));
    // Only the viewport's origin goes through the integer mapping; adding the offset afterwards
    // keeps its fraction.
    return QPointF(view->viewport()->mapToGlobal(QPoint(0, 0))) + inView;
}

QRectF ScreenRect(const Element& element)
{
    return QRectF(ScreenPoint(element, QPointF()), element.ActualSize());
}

QRectF AvailableScreenArea(QPointF point)
{
    // No screen holds a point that lies in a gap between monitors or beyond their edges.
    QScreen* screen = QGuiApplication::screenAt(point.toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, 1e6, 1e6);
}

} // namespace VorleQuib

#include <QHash>
#include <QSet>

namespace VorleQuib::OpenPopups {
namespace {

QHash<const QWidget*, QSet<const void*>>& Open()
{
    // A window has an entry only while its set is not empty; AnyOver relies on this and only looks
    // for the key.
    static QHash<const QWidget*, QSet<const void*>> open;
    return open;
}

} // namespace

// Both pointers serve as identities and are not dereferenced, so any stable address will do;
// MenuFlyout passes its session's. Noting the same pop-up twice counts once, and closing one that
// was never noted has no effect.
void Note(const QWidget* window, const void* popup, bool open)
{
    if (open) {
        Open()[window].insert(popup);
        return;
    }
    auto found = Open().find(window);
    if (found == Open().end())
        return;
    found->remove(popup);
    if (found->isEmpty())
        Open().erase(found);
}

bool AnyOver(const QWidget* window)
{
    return Open().contains(window);
}

} // namespace VorleQuib::OpenPopups
