/*
 * Turns Qt's drag events on a window and its child widgets into calls on one handler. Enter
 * decides the whole drag: its result is kept in accepting_, and later moves and the drop reach the
 * handler only while that is true. Each enter, move and drop is also answered to the system with
 * an effect chosen from what the source offers. Calls to the handler go through Guarded, so a
 * standard exception is logged and ends there.
 */
#include "VorleQuib.App/Features/Tray/DropTarget.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace VorleQuib {

namespace {

// A call that returns nothing counts as true once it ends without throwing; a call with a result
// passes that result on. An exception gives false, which on enter means refusal.
template <class Call>
bool Guarded(Call call)
{
    try {
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            return true;
        } else {
            return call();
        }
    } catch (const std::exception& error) {
        Log::Info("drop area: handler failed: {0}", Describe(error));
    }
    return false;
}

unsigned Offered(const QDropEvent& event)
{
    const Qt::DropActions actions = event.possibleActions();
    return (actions.testFlag(Qt::CopyAction) ? DropEffects::Copy : 0) |
           (actions.testFlag(Qt::MoveAction) ? DropEffects::Move : 0) |
           (actions.testFlag(Qt::LinkAction) ? DropEffects::Link : 0);
}

/// Answers with the effect that the rules grant.
void Answer(QDropEvent& event, bool accepting)
{
    const unsigned effect = DropEffects::Choose(accepting, Offered(event));
    if (effect == DropEffects::None) {
        event.ignore();
        return;
    }
    // Whatever is granted and is not a copy is answered as a link, so a move is never reported
    // back to the source.
    event.setDropAction(effect == DropEffects::Copy ? Qt::CopyAction : Qt::LinkAction);
    event.accept();
}

/// The window and every widget in it on which drops arrive.
std::vector<QWidget*> Surfaces(QWidget& window)
{
    std::vector<QWidget*> surfaces{&window};
    for (QWidget* child : window.findChildren<QWidget*>()) {
        surfaces.push_back(child);
        // The viewport is itself a child widget and can be listed twice. That does no harm, as Qt
        // runs a filter installed again on the same object once per event.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(child))
            surfaces.push_back(area->viewport());
    }
    return surfaces;
}

} // namespace

DropTarget::DropTarget(QWidget& window, IDropHandler& handler) : window_(&window), handler_(handler)
{
    const std::vector<QWidget*> surfaces = Surfaces(window);
    for (QWidget* surface : surfaces) {
        surface->setAcceptDrops(true);
        surface->installEventFilter(this);
    }
    Log::Info("drop area: drop target on {0} of {0} window(s)", surfaces.size());
}

DropTarget::~DropTarget()
{
    // The guarded pointer is null when the window went first; its widgets went with it and nothing
    // is left to undo.
    if (!window_)
        return;
    for (QWidget* surface : Surfaces(*window_)) {
        surface->removeEventFilter(this);
        surface->setAcceptDrops(false);
    }
}

DraggedData DropTarget::Read(const QMimeData& data)
{
    DraggedData dragged;
    if (data.hasUrls()) {
        // Links that are not local files are skipped here; they can still arrive as the drag's
        // text.
        for (const QUrl& url : data.urls())
            if (url.isLocalFile() && !url.toLocalFile().isEmpty())
                dragged.Files << url.toLocalFile();
    }
    if (data.hasText()) {
        const QString text = data.text();
        // Trimming serves the blank test alone. The text is kept with its outer spaces, while a
        // text of three spaces leaves the field unset.
        if (!text.trimmed().isEmpty())
            dragged.Text = text;
    }
    return dragged;
}

QPointF DropTarget::ToWindow(QObject* watched, QPointF position) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || widget == window_)
        return position;
    // Only the widget's origin is mapped, in whole units, and the position is added after, which
    // keeps its fraction: origin (30, 40) and position (5.5, 6) give (35.5, 46).
    return QPointF(widget->mapTo(window_.data(), QPoint(0, 0))) + position;
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto& enter = static_cast<QDragEnterEvent&>(*event);
        // Cleared first, so a source that offers no usable effect is refused without the handler
        // being asked.
        accepting_ = false;
        if (DropEffects::CanAccept(Offered(enter))) {
            entered_ = Read(*enter.mimeData());
            const QPointF at = ToWindow(watched, enter.position());
            accepting_ = Guarded([&] { return handler_.DragEnter(entered_, at); });
        }
        Answer(enter, accepting_);
        return true;
    }
    case QEvent::DragMove: {
        auto& move = static_cast<QDragMoveEvent&>(*event);
        if (accepting_) {
            const QPointF at = ToWindow(watched, move.position());
            // The result is dropped on purpose: a handler that fails on a move does not end a drag
            // it has accepted.
            Guarded([&] { handler_.DragOver(at); });
        }
        Answer(move, accepting_);
        return true;
    }
    case QEvent::DragLeave:
        if (accepting_)
            Guarded([&] { handler_.DragLeave(); });
        accepting_ = false;
        return true;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        if (accepting_) {
            // Some sources hand out their data at the drop no more (seen on X11): what came in stands then.
            DraggedData data = Read(*drop.mimeData());
            if (data.Content().IsEmpty())
                data = entered_;
            const QPointF at = ToWindow(watched, drop.position());
            Guarded([&] { handler_.Drop(data, at); });
        }
        Answer(drop, accepting_);
        accepting_ = false;
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}

} // namespace VorleQuib
