#include "VorleQuib.Ui/Popups/ToolTips.h"

#include "VorleQuib.Ui/Core/ElementView.h"
#include "VorleQuib.Ui/Popups/PopupStyle.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

namespace VorleQuib::ToolTips {
namespace {

constexpr double TextSize = 12;
constexpr double MaxTextWidth = 320;
const QMarginsF Padding(8, 5, 8, 6);

class TipWindow : public QWidget {
public:
    TipWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setFont(Fonts::Make(Fonts::TextFamily, TextSize));
        hideTimer_.setSingleShot(true);
        connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    }

    void Show(QPoint at, const QString& text, double maxWidth)
    {
        text_ = text;
        setAccessibleName(text);
        const QFontMetricsF metrics(font());
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, maxWidth > 0 ? maxWidth : MaxTextWidth, 1e6),
                                                   Qt::TextWordWrap | Qt::AlignLeft, text);
        const QSize size(int(std::ceil(bounds.width() + Padding.left() + Padding.right())),
                         int(std::ceil(bounds.height() + Padding.top() + Padding.bottom())));
        // Below the pointer, clear of the cursor, and on screen.
        QScreen* screen = QGuiApplication::screenAt(at);
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
        QPoint corner(at.x() - size.width() / 2, at.y() + 20);
        if (corner.y() + size.height() > available.bottom())
            corner.setY(at.y() - 8 - size.height());
        corner.setX(std::clamp(corner.x(), available.left(),
                               std::max(available.left(), available.right() - size.width())));
        corner.setY(std::max(corner.y(), available.top()));
        setGeometry(QRect(corner, size));
        update();
        show();
        shownAt_.start();
        hideTimer_.start(VisibleMs());
    }

    const QString& Text() const { return text_; }
    /// Whether a tip was up a moment ago, so that the next one follows quickly.
    bool RecentlyShown() const { return shownAt_.isValid() && (isVisible() || sinceHidden_.elapsed() < 1000); }
    void NoteHidden() { sinceHidden_.start(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setPen(QPen(PopupStyle::Edge, 1));
        painter.setBrush(PopupStyle::Surface);
        painter.drawPath(outline);
        painter.setPen(PopupStyle::Text);
        painter.drawText(QRectF(rect()).marginsRemoved(Padding), Qt::TextWordWrap | Qt::AlignLeft, text_);
    }

    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        NoteHidden();
    }

private:
    QString text_;
    QTimer hideTimer_;
    QElapsedTimer shownAt_;
    QElapsedTimer sinceHidden_;
};

QPointer<TipWindow>& Tip()
{
    static QPointer<TipWindow> tip;
    return tip;
}

/// Follows the pointer over one view and shows the tip of the element it rests on.
class Watcher : public QObject {
public:
    explicit Watcher(ElementView& view) : QObject(&view), view_(view)
    {
        wake_.setSingleShot(true);
        connect(&wake_, &QTimer::timeout, this, [this] { Wake(); });
        view.installEventFilter(this);
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip: return true;
        case QEvent::MouseMove: Moved(static_cast<QMouseEvent*>(event)->position().toPoint()); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::WindowDeactivate: Stop(); break;
        default: break;
        }
        return false;
    }

private:
    /// The element under `position` (viewport coordinates) that has a tip, and the tip. An element with a tip
    /// is pointed at anywhere in its rectangle, also where it draws no background to take the pointer (a wing
    /// made of a ring and a text): the topmost such element drawn over the one the pointer hits comes first,
    /// then that one and its ancestors.
    std::pair<Element*, QString> TipAt(QPoint position) const
    {
        const QPointF point = view_.mapToScene(position);
        Element* hit = view_.Tree().HitTest(point);
        if (Element* root = view_.Tree().Root()) {
            bool reachedHit = false;
            if (Element* tipped = TippedAbove(*root, root->mapFromScene(point), hit, reachedHit))
                return {tipped, tipped->ToolTipText()};
        }
        for (Element* at = hit; at; at = at->Parent()) {
            if (!at->ToolTipText().isEmpty())
                return {at, at->ToolTipText()};
        }
        return {nullptr, {}};
    }

    /// The topmost element in `element` (itself included) whose rectangle holds `point` (in its coordinates)
    /// and that has a tip, looking no further down than `hit`, and skipping what the pointer cannot reach.
    static Element* TippedAbove(Element& element, QPointF point, const Element* hit, bool& reachedHit)
    {
        if (element.IsCollapsed() || !element.IsHitTestVisible() || !element.isVisible())
            return nullptr;
        if (element.ClipShape().Shape != Clip::Kind::None && !element.ClipPath().contains(point))
            return nullptr;
        const auto children = element.Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (Element* tipped = TippedAbove(**child, (*child)->mapFromParent(point), hit, reachedHit))
                return tipped;
            if (reachedHit)
                return nullptr;
        }
        reachedHit = &element == hit;
        return !element.ToolTipText().isEmpty() && element.Bounds().contains(point) ? &element : nullptr;
    }

    void Moved(QPoint position)
    {
        position_ = position;
        const auto [element, text] = TipAt(position);
        TipWindow* tip = Tip();
        const bool mine = tip && tip->isVisible() && shown_;
        if (mine && element == shown_ && text == tip->Text())
            return;
        if (mine)
            Hide();
        shown_ = nullptr;
        if (!element) {
            wake_.stop();
            return;
        }
        const bool quick = tip && tip->RecentlyShown();
        wake_.start(quick ? ReshowDelayMs() : InitialDelayMs());
    }

    void Wake()
    {
        const auto [element, text] = TipAt(position_);
        if (!element || !view_.isVisible())
            return;
        shown_ = element;
        Show(view_.viewport()->mapToGlobal(position_), text, element->ToolTipMaxWidth());
    }

    void Stop()
    {
        wake_.stop();
        if (shown_)
            Hide();
        shown_ = nullptr;
    }

    ElementView& view_;
    QTimer wake_;
    QPoint position_;
    QPointer<Element> shown_;
};

} // namespace

void Attach(ElementView& view)
{
    new Watcher(view);
}

void Show(QPoint at, const QString& text, double maxWidth)
{
    if (text.isEmpty()) {
        Hide();
        return;
    }
    if (!Tip())
        Tip() = new TipWindow;
    Tip()->Show(at, text, maxWidth);
}

void Hide()
{
    if (Tip())
        Tip()->hide();
}

QWidget* Current()
{
    TipWindow* tip = Tip();
    return tip && tip->isVisible() ? tip : nullptr;
}

int InitialDelayMs()
{
    // The system's own tips wait as long as a double click may take.
    return std::max(1, QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

int VisibleMs()
{
    return 10 * InitialDelayMs();
}

int ReshowDelayMs()
{
    return std::max(1, InitialDelayMs() / 5);
}

} // namespace VorleQuib::ToolTips
