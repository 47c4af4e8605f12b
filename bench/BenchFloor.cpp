// A bare translucent window, frameless and topmost like the overlay, that draws 240 items (rounded rectangles
// with a line of text each) with nothing of ours in between: what Qt itself costs on this machine. It writes
// the same frame trace as the program (VORLEQUIB_FRAME_TRACE). Given "--animate-at MS" (wall-clock milliseconds
// since 1970), it moves the items for one second from then on, as an opening does, every frame of the display.

#include "VorleQuib.Core/Diagnostics/FrameTrace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cmath>

namespace {

using VorleQuib::FrameTrace::Write;

double WallMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class Floor : public QWidget {
public:
    Floor()
    {
        setWindowTitle(QStringLiteral("Bench floor"));
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    void Animate(double startWall)
    {
        const double wait = std::max(0.0, startWall - WallMilliseconds());
        QTimer::singleShot(int(wait), this, [this] {
            started_.start();
            ticker_.start(std::max(1, int(1000 / screen()->refreshRate())));
        });
        connect(&ticker_, &QTimer::timeout, this, [this] {
            QElapsedTimer tick;
            tick.start();
            phase_ = std::min(1.0, double(started_.elapsed()) / 1000);
            if (phase_ >= 1)
                ticker_.stop();
            update();
            Write("tick", double(tick.nsecsElapsed()) / 1e6);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QElapsedTimer timer;
        timer.start();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const double ease = 0.5 - 0.5 * std::cos(phase_ * M_PI);
        constexpr int columns = 24;
        for (int item = 0; item < 240; ++item) {
            const int column = item % columns, row = item / columns;
            const QRectF box(16 + column * 76 + ease * 8 * std::sin(item), 12 + row * 44 + ease * 6, 68, 36);
            QPainterPath shape;
            shape.addRoundedRect(box, 10, 10);
            painter.fillPath(shape, QColor(24, 24, 28, 230));
            painter.setPen(QColor(255, 255, 255, 220));
            painter.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             QStringLiteral("Item %1").arg(item));
        }
        Write("paint", double(timer.nsecsElapsed()) / 1e6, windowTitle());
    }

private:
    QTimer ticker_;
    QElapsedTimer started_;
    double phase_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Floor floor;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    floor.setGeometry(screen.x(), screen.y(), screen.width(), 496);
    const QStringList arguments = QApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--animate-at"));
        at >= 0 && at + 1 < arguments.size())
        floor.Animate(arguments[at + 1].toDouble());
    floor.show();
    return QApplication::exec();
}
