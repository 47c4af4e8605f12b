#pragma once

#include "VorleQuib.Core/Tray/DropPlanning.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMimeData;
class QWidget;

namespace VorleQuib {

/// What a window's drop target tells. Positions are in DIP from the window's top left corner. UI thread.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    /// Whether the drag is taken.
    virtual bool DragEnter(const DraggedData& data, QPointF position) = 0;
    virtual void DragOver(QPointF position) = 0;
    virtual void DragLeave() = 0;
    virtual void Drop(const DraggedData& data, QPointF position) = 0;
};

/// Takes drags of files and text from other programs over a window (the system's drag and drop: OLE on
/// Windows, XDND on X11) and hands them to a handler. It grants copy, else link, and never move, so what is
/// dropped stays where it was. A failing handler is logged and never reaches the system; one that fails on
/// enter refuses the whole drag.
class DropTarget : public QObject {
public:
    DropTarget(QWidget& window, IDropHandler& handler);
    ~DropTarget() override;

    /// The files and text of a drag; text that is empty or blank is none.
    static DraggedData Read(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF ToWindow(QObject* watched, QPointF position) const;

    QPointer<QWidget> window_;
    IDropHandler& handler_;
    bool accepting_ = false;
    /// What the drag offered as it came in.
    DraggedData entered_;
};

} // namespace VorleQuib
