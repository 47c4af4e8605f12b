// A stand-in for the overlay: a display-wide translucent window at the top edge that shows a dark pill and
// takes clicks only there. A click on the pill opens it, which takes the keyboard; Escape or a second click
// closes it and hands the keyboard back to the window that had it. Every change is printed, for the script that
// drives it.

#include "VorleQuib.Platform/Window/NativeWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdio>

namespace VorleQuib {
namespace {

constexpr QSizeF PillSize(380, 72);
constexpr double PillTop = 10;
constexpr double WindowHeight = 496;

void Say(const QString& line)
{
    std::fputs(qPrintable("probe: " + line + '\n'), stdout);
    std::fflush(stdout);
}

QString Hex(Desktop::WindowHandle handle)
{
    return "0x" + QString::number(quint64(handle), 16);
}

class ProbeWindow final : public QWidget {
public:
    ProbeWindow()
    {
        setWindowTitle("VorleQuib probe");
        setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::StrongFocus);

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        setGeometry(screen.x(), screen.y(), screen.width(),
                    int(std::min<double>(WindowHeight, screen.height())));
        winId();
        native_ = NativeWindow::Attach(*windowHandle());
        if (!native_) {
            Say("no native window");
            return;
        }
        native_->MakeOverlay();
    }

    bool Ready() const { return native_ != nullptr; }

    void Start()
    {
        show();
        native_->BringToTopmost();
        ApplyShape();
        const double scale = devicePixelRatioF();
        Say(QString("window %1 bounds %2,%3 %4x%5 scale %6")
                .arg(Hex(native_->Handle()))
                .arg(native_->Bounds().Left)
                .arg(native_->Bounds().Top)
                .arg(native_->Bounds().Width())
                .arg(native_->Bounds().Height())
                .arg(scale));
        for (const auto& monitor : Desktop::Monitors())
            Say(QString("monitor %1 \"%2\" %3x%4 scale %5%6")
                    .arg(monitor.DeviceName, monitor.DisplayName)
                    .arg(monitor.Bounds.Width())
                    .arg(monitor.Bounds.Height())
                    .arg(monitor.Scale)
                    .arg(monitor.IsPrimary ? " primary" : ""));
        const PixelPoint cursor = Desktop::CursorPosition();
        Say(QString("cursor %1,%2").arg(cursor.X).arg(cursor.Y));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

        const QRectF pill = PillRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(16, 16, 18, 240));
        painter.drawPath(PillPath());

        const QColor dot = open_ ? QColor(48, 209, 88) : QColor(10, 132, 255);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(pill.left() + 34, pill.center().y()), 9, 9);

        QFont title = font();
        title.setPixelSize(17);
        title.setWeight(QFont::DemiBold);
        painter.setFont(title);
        painter.setPen(QColor(254, 254, 254));
        const QRectF text = pill.adjusted(58, 12, -24, -38);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         open_ ? "Open: type, Esc closes" : "VorleQuib");

        QFont detail = font();
        detail.setPixelSize(13);
        painter.setFont(detail);
        painter.setPen(QColor(254, 254, 254, 166));
        const QString line = open_ ? (typed_.isEmpty() ? QString("Keyboard is here") : "Typed: " + typed_)
                                   : QString("Click the pill to take the keyboard");
        painter.drawText(pill.adjusted(58, 38, -24, -12), Qt::AlignLeft | Qt::AlignVCenter, line);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        Say(QString("pressed at %1,%2").arg(event->position().x()).arg(event->position().y()));
        if (open_)
            Close(true);
        else
            Open();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            if (open_)
                Close(true);
            return;
        }
        if (!open_ || event->text().isEmpty())
            return;
        typed_ = (typed_ + event->text()).right(24);
        Say("typed " + typed_);
        update();
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            Say("activated");
        if (event->type() == QEvent::WindowDeactivate) {
            Say("deactivated");
            // Losing the keyboard to another window closes the panel; that window keeps the keyboard.
            if (open_)
                Close(false);
        }
        return QWidget::event(event);
    }

private:
    QRectF PillRect() const { return QRectF(QPointF((width() - PillSize.width()) / 2, PillTop), PillSize); }

    QPainterPath PillPath() const
    {
        QPainterPath path;
        const QRectF pill = PillRect();
        path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        return path;
    }

    /// The clickable region and the outline, in physical pixels of the window.
    void ApplyShape()
    {
        const double s = devicePixelRatioF();
        const QRectF pill = PillRect();
        native_->SetRegion({std::int32_t(std::floor(pill.left() * s)), std::int32_t(std::floor(pill.top() * s)),
                            std::int32_t(std::ceil(pill.right() * s)),
                            std::int32_t(std::ceil(pill.bottom() * s))});
        const QPolygon outline = (QTransform::fromScale(s, s).map(PillPath())).toFillPolygon().toPolygon();
        native_->SetOutline(QRegion(outline));
    }

    void Open()
    {
        const Desktop::WindowHandle foreground = Desktop::ForegroundWindow();
        previous_ = foreground == native_->Handle() ? 0 : foreground;
        open_ = true;
        typed_.clear();
        // The overlay window puts itself back on top at every change of its shape, as the probe does here.
        native_->BringToTopmost();
        const bool taken = native_->TakeForeground();
        Say(QString("opened; previous foreground %1; taken %2").arg(Hex(previous_)).arg(taken));
        update();
    }

    void Close(bool giveBack)
    {
        open_ = false;
        const Desktop::WindowHandle previous = std::exchange(previous_, 0);
        bool returned = false;
        if (giveBack && previous != 0 && Desktop::CanTakeForeground(previous))
            returned = Desktop::RestoreAndFocus(previous);
        native_->SetFocusable(false);
        native_->BringToTopmost();
        Say(QString("closed; foreground returned to %1: %2").arg(Hex(previous)).arg(returned));
        update();
    }

    std::unique_ptr<NativeWindow> native_;
    Desktop::WindowHandle previous_ = 0;
    bool open_ = false;
    QString typed_;
};

} // namespace
} // namespace VorleQuib

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    VorleQuib::ProbeWindow window;
    if (!window.Ready())
        return 1;
    window.Start();
    return application.exec();
}
