#include "VorleQuib.Ui/Popups/Flyout.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Ui/Core/ElementView.h"
#include "VorleQuib.Ui/Popups/PopupStyle.h"

#include <QHideEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <utility>

namespace VorleQuib {

/// The pop-up window of a flyout: translucent, frameless, and either a popup of the system (which takes the
/// keyboard and closes on a press outside) or, without light dismiss, a tool window that is activated.
class FlyoutSurface : public QWidget {
public:
    FlyoutSurface(Flyout& flyout, QWidget* owner, bool lightDismiss)
        : QWidget(owner, (lightDismiss ? Qt::Popup : Qt::Tool | Qt::WindowStaysOnTopHint) |
                             Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
          flyout_(flyout)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        view_ = new ElementView(flyout.Tree(), this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        setFocusProxy(view_);
    }

    ElementView& View() { return *view_; }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (!event->spontaneous())
            flyout_.OnSurfaceHidden();
    }

private:
    Flyout& flyout_;
    ElementView* view_;
};

Flyout::Flyout(QObject* parent) : QObject(parent), presenter_(new Border)
{
    presenter_->Background(PopupStyle::Surface)
        .Outline(PopupStyle::Edge, 1)
        .CornerRadius(PopupStyle::Radius)
        .Padding(12)
        .Role(AccessibleRole::Pane);
    presenter_->SetHorizontalAlignment(HorizontalAlignment::Left);
    presenter_->SetVerticalAlignment(VerticalAlignment::Top);
    tree_.SetRoot(*presenter_);
    presenter_->KeyDown.Add([this](KeyArgs& args) {
        if (args.Key == Qt::Key_Escape && !args.Handled) {
            args.Handled = true;
            Hide();
        }
    });
    tree_.LayoutUpdated.Add(*this, [this] {
        if (IsOpen() && !sizing_)
            Reposition();
    });
}

Flyout::~Flyout()
{
    const bool wasShown = IsOpen() || closing_;
    if (surface_) {
        OpenPopups::Note(owner_, this, false);
        delete surface_.data();
    }
    tree_.SetLive(false);
    // Whoever locked its window for the flyout unlocks on Closed, so a flyout destroyed while open (its
    // owner was rebuilt) or before its queued Closed still raises it, here and now.
    if (wasShown)
        Guarded("ui: flyout closed handler failed: ", [&] { Closed.Raise(); });
}

QWidget* Flyout::Window() const
{
    return surface_.data();
}

bool Flyout::IsOpen() const
{
    return surface_ && surface_->isVisible();
}

bool Flyout::ShowAt(const Element& target)
{
    return Open(target, std::nullopt);
}

bool Flyout::ShowAt(const Element& target, QPointF point)
{
    return Open(target, ScreenPoint(target, point));
}

void Flyout::Hide()
{
    if (IsOpen())
        surface_->hide();
}

QSizeF Flyout::ContentSize()
{
    const QRectF screen = AvailableScreenArea(targetRect_.center());
    presenter_->Measure(screen.size());
    const QSizeF desired = presenter_->DesiredSize();
    return QSizeF(std::ceil(desired.width()), std::ceil(desired.height()));
}

void Flyout::Reposition()
{
    if (!surface_)
        return;
    sizing_ = true;
    const QSizeF size = ContentSize();
    const QRectF screen = AvailableScreenArea(targetRect_.center());
    QPointF at;
    if (point_)
        at = KeepOnScreen(*point_, size, screen);
    else
        at = PlacePopup(targetRect_, size, placement_, gap_, screen);
    const QRect geometry(at.toPoint(), size.toSize());
    if (surface_->geometry() != geometry)
        surface_->setGeometry(geometry);
    tree_.SetAvailableSize(size);
    tree_.UpdateLayout();
    sizing_ = false;
}

bool Flyout::Open(const Element& target, std::optional<QPointF> point)
{
    QWidget* owner = WindowOf(target);
    if (!owner || !owner->isVisible())
        return false;
    if (surface_ && (owner != owner_ || surface_->windowType() != (lightDismiss_ ? Qt::Popup : Qt::Tool))) {
        Hide();
        delete surface_.data();
    }
    owner_ = owner;
    targetRect_ = ScreenRect(target);
    point_ = point;
    if (!surface_) {
        auto* surface = new FlyoutSurface(*this, owner, lightDismiss_);
        surface_ = surface;
        view_ = &surface->View();
    }

    const bool wasOpen = IsOpen();
    if (!wasOpen && std::exchange(closing_, false))
        Guarded("ui: flyout closed handler failed: ", [&] { Closed.Raise(); });
    tree_.SetLive(true);
    Reposition();
    if (wasOpen)
        return true;
    OpenPopups::Note(owner_, this, true);
    surface_->show();
    if (!lightDismiss_) {
        surface_->raise();
        surface_->activateWindow();
    }
    view_->setFocus(Qt::PopupFocusReason);
    Opened.Raise();
    return true;
}

void Flyout::OnSurfaceHidden()
{
    OpenPopups::Note(owner_, this, false);
    tree_.SetLive(false);
    closing_ = true;
    // Qt is still inside the hiding window here; the handlers may destroy the flyout.
    QTimer::singleShot(0, this, [this] {
        if (!std::exchange(closing_, false))
            return;
        Guarded("ui: flyout closed handler failed: ", [&] { Closed.Raise(); });
    });
}

} // namespace VorleQuib
