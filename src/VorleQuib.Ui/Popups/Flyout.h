#pragma once

#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"

#include <QPointer>
#include <QWidget>

namespace VorleQuib {

class ElementView;
class FlyoutSurface;

/// Any element shown in a pop-up window of its own beside a target element: a rename box, a picker, a short
/// form. The content lives in the flyout's own element tree, which is live only while the flyout is open, so
/// its elements load when it opens and unload when it closes.
///
/// The flyout takes the keyboard while it is open, also when the window of its target does not have it, so a
/// text box inside works at once. It closes on Escape (unless an element inside handled the key), on a press
/// outside it (unless light dismiss is off) and on Hide. UI thread only.
class Flyout : public QObject {
    Q_OBJECT
public:
    explicit Flyout(QObject* parent = nullptr);
    ~Flyout() override;

    /// Makes the content; the old content is deleted on a later turn unless pinned.
    template <class T, class... Arguments>
    T& SetContent(Arguments&&... arguments)
    {
        return presenter_->Set<T>(std::forward<Arguments>(arguments)...);
    }
    void SetContent(Element* content) { presenter_->SetChild(content); }
    Element* Content() const { return presenter_->Child(); }
    /// The rounded dark frame around the content; views may change its padding or drop its look.
    Border& Presenter() const { return *presenter_; }

    void SetPlacement(PopupPlacement placement) { placement_ = placement; }
    void SetGap(double gap) { gap_ = gap; }
    /// On by default: a press outside closes the flyout.
    void SetLightDismiss(bool on) { lightDismiss_ = on; }

    /// Opens the flyout beside `target`; an open flyout moves there. Returns false when the target is not on
    /// screen.
    bool ShowAt(const Element& target);
    /// Opens it with its top left corner at `point` in `target`'s coordinates, kept on screen.
    bool ShowAt(const Element& target, QPointF point);
    void Hide();
    bool IsOpen() const;

    ElementTree& Tree() { return tree_; }
    /// The pop-up window while the flyout is open.
    QWidget* Window() const;

    /// Raised once the content is loaded, laid out and on screen.
    Event<> Opened;
    /// Raised on the turn after the flyout disappeared; its content is unloaded by then. Raised once for each
    /// opening: a flyout destroyed while open, or before that turn, raises it from its destructor, where a
    /// handler must not delete it again.
    Event<> Closed;

private:
    friend class FlyoutSurface;

    bool Open(const Element& target, std::optional<QPointF> point);
    QSizeF ContentSize();
    void Reposition();
    void OnSurfaceHidden();

    ElementTree tree_;
    Border* presenter_;
    QPointer<QWidget> surface_;
    ElementView* view_ = nullptr;
    QPointer<QWidget> owner_;
    QRectF targetRect_;
    std::optional<QPointF> point_;
    PopupPlacement placement_ = PopupPlacement::Below;
    double gap_ = 4;
    bool lightDismiss_ = true;
    bool sizing_ = false;
    /// Hidden, with Closed still to come.
    bool closing_ = false;
};

} // namespace VorleQuib
