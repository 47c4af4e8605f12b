/*
 * Hosts an element tree in a native window: the constructor turns the style into Qt flags and
 * attributes and lets one view fill the client area. Showing the window makes the tree live and
 * lays it out at once, and closing first asks the handlers of Closing.
 */
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace VorleQuib {

ElementWindow::ElementWindow(WindowStyle style, QWidget* parent) : QWidget(parent)
{
    Qt::WindowFlags flags = Qt::Window;
    if (style.Frameless)
        flags |= Qt::FramelessWindowHint;
    if (style.Topmost)
        flags |= Qt::WindowStaysOnTopHint;
    if (style.Tool)
        flags |= Qt::Tool;
    if (style.NoActivate)
        flags |= Qt::WindowDoesNotAcceptFocus;
    setWindowFlags(flags);
    if (style.Translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    if (style.NoActivate)
        setAttribute(Qt::WA_ShowWithoutActivating);

    view_ = new ElementView(tree_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

ElementWindow::~ElementWindow()
{
    // Runs while tree_ still exists, since members are destroyed only after this body.
    tree_.SetLive(false);
}

void ElementWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    tree_.SetLive(true);
    tree_.UpdateLayout();
}

void ElementWindow::closeEvent(QCloseEvent* event)
{
    // Handlers get this flag by reference.
    bool cancel = false;
    Closing.Raise(cancel);
    if (cancel)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace VorleQuib
