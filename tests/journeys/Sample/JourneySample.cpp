// A small program on which the journey harness is tried: a button that asks a web address, a text field, a
// label. Usage: JourneySample [--request URL] [--translucent] [--paint-without-surface]

#include "VorleQuib.Ui/Core/AccessibleElementList.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

using namespace VorleQuib;

namespace {

/// A frameless window painted in half-transparent red, to show what the compositor makes of it.
class TranslucentPanel : public QWidget {
public:
    TranslucentPanel()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        // Without this attribute Qt would fill the window with an opaque background before
        // painting, and the red would blend with that instead of the desktop.
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName("SamplePanel");
    }

protected:
    // An alpha of 128 is about half: over white the red comes out near (255, 127, 127), over black
    // near (128, 0, 0). Outside the rounded corners nothing is painted, so they stay fully
    // transparent.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0, 128));
        painter.drawRoundedRect(rect(), 20, 20);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Log::Open(AppPaths::Data("logs/vorlequib.log"));
    const QStringList arguments = QApplication::arguments();
    const qsizetype request = arguments.indexOf("--request");
    // Index 0 is the program itself, hence the test for more than 0. When "--request" comes last,
    // value() returns an empty string, the address is invalid and a click is only logged.
    const QUrl address = request > 0 ? QUrl(arguments.value(request + 1)) : QUrl();

    QWidget window;
    window.setWindowTitle("Journey sample");
    window.setAccessibleName("SampleWindow");
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("Ask");
    button->setAccessibleName("SampleButton");
    auto* text = new QLineEdit;
    text->setAccessibleName("SampleText");
    auto* status = new QLabel("Nothing yet");
    status->setAccessibleName("SampleStatus");
    layout->addWidget(button);
    layout->addWidget(text);
    layout->addWidget(status);

    // The click handler holds this and the address by reference; both live in main until the event
    // loop has ended.
    QNetworkAccessManager network;
    QObject::connect(button, &QPushButton::clicked, &window, [&] {
        Log::Info("sample: clicked");
        if (!address.isValid())
            return;
        QNetworkReply* reply = network.get(QNetworkRequest(address));
        // The reply and label pointers are copied, since this runs after the click handler has
        // returned. A failed request finishes too: without an HTTP status the attribute converts
        // to 0 and the label reads "Answer 0".
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, status] {
            const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray body = reply->readAll();
            status->setText(QString("Answer %1").arg(code));
            Log::Info("sample: answer {0} {1}", code, QString::fromUtf8(body));
            // The reply is still emitting its signal here, so its deletion is left to the event
            // loop.
            reply->deleteLater();
        });
    });
    QObject::connect(text, &QLineEdit::returnPressed, &window,
                     [&] { Log::Info("sample: typed " + text->text()); });

    TranslucentPanel panel;
    if (arguments.contains("--translucent")) {
        panel.setGeometry(600, 100, 300, 200);
        panel.show();
    }

    VorleQuib::AccessibleElementList elements(&window);
    window.resize(360, 200);
    window.move(100, 100);
    window.show();
    // What a view does that is painted while its window has no surface, of which Qt warns.
    if (arguments.contains("--paint-without-surface")) {
        // A null image offers nothing to paint on, so the painter never becomes active and
        // render() returns without drawing; the program then goes on as usual.
        QImage none;
        QPainter painter(&none);
        window.render(&painter);
    }
    Log::Info("sample: started at scale {0}", window.devicePixelRatioF());
    return QApplication::exec();
}
