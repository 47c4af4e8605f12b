// Another program on the desktop for the clipboard journeys: it copies what it is told on its standard input
// and prints what it pastes. One command a line:
//   text TEXT | concealed TEXT | image WIDTH HEIGHT | files PATH|PATH | paste | served
//   | large MEGABYTES (a text of that many million letters) | hang SECONDS (copies, then answers no one)
//   | front (brings its window to the front and answers "in front X Y", the window's centre on the screen)
//   | cover (its window over the whole screen and past it, in front; answers "covering")
// It answers each with one line: "copied", or "pasted text TEXT" / "pasted files PATH|PATH" / "pasted image W
// H", or "served N": how often another program has asked what its latest copy offers.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QTextStream>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

int served = 0;

/// A copy that counts how often its formats are asked for, which every reader of it does first.
class CountedData : public QMimeData {
public:
    QStringList formats() const override
    {
        ++served;
        return QMimeData::formats();
    }
};

void Answer(const QString& line)
{
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void Copy(QMimeData* data)
{
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    served = 0;
    Answer("copied");
}

QWidget* window = nullptr;

void Run(const QString& line)
{
    const QString command = line.section(' ', 0, 0);
    const QString rest = line.section(' ', 1);
    auto* data = new CountedData();
    if (command == "text") {
        data->setText(rest);
        Copy(data);
    } else if (command == "concealed") {
        data->setText(rest);
        // What password managers mark their copies with, on each system.
        if (QGuiApplication::platformName() == "windows")
            data->setData(
                "application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\"", "");
        else
            data->setData("x-kde-passwordManagerHint", "secret");
        Copy(data);
    } else if (command == "image") {
        QImage image(rest.section(' ', 0, 0).toInt(), rest.section(' ', 1, 1).toInt(), QImage::Format_ARGB32);
        image.fill(QColor(40, 120, 220));
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, x % image.height(), QColor(250, 200, 40));
        data->setImageData(image);
        Copy(data);
    } else if (command == "files") {
        QList<QUrl> urls;
        for (const QString& path : rest.split('|'))
            urls.push_back(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        Copy(data);
    } else if (command == "paste") {
        delete data;
        const QMimeData* pasted = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
        if (!pasted) {
            Answer("pasted nothing");
        } else if (pasted->hasUrls()) {
            QStringList paths;
            for (const QUrl& url : pasted->urls())
                paths << url.toLocalFile();
            Answer("pasted files " + paths.join('|'));
        } else if (pasted->hasImage()) {
            const QImage image = qvariant_cast<QImage>(pasted->imageData());
            Answer(QString("pasted image %1 %2").arg(image.width()).arg(image.height()));
        } else {
            Answer("pasted text " + pasted->text());
        }
    } else if (command == "large") {
        data->setText(QString(rest.toInt() * 1'000'000, u'x') + " large copy");
        Copy(data);
    } else if (command == "hang") {
        data->setText("hung copy");
        Copy(data);
        // Whoever asks for the copy now waits in vain, as with a program that stopped responding.
        std::this_thread::sleep_for(std::chrono::seconds(rest.toInt()));
    } else if (command == "front") {
        delete data;
        window->raise();
        window->activateWindow();
        const QPoint centre = window->mapToGlobal(window->rect().center());
        Answer(QString("in front %1 %2").arg(centre.x()).arg(centre.y()));
    } else if (command == "cover") {
        delete data;
        // Past the screen's edges on every side, frame and all: a window of exactly the screen's size without a
        // frame would be taken for a full-screen one, which the window manager of the journeys' desktop stacks
        // above every other window.
        window->setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(-40, -40, 40, 40));
        window->show();
        window->raise();
        window->activateWindow();
        Answer("covering");
    } else if (command == "served") {
        delete data;
        Answer(QString("served %1").arg(served));
    } else {
        delete data;
        Answer("unknown " + command);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // A window of its own, so that the desktop names this program as the one in front.
    QWidget stageWindow;
    window = &stageWindow;
    stageWindow.setWindowTitle("Clipboard stage");
    stageWindow.resize(320, 120);
    stageWindow.move(40, 200);
    stageWindow.show();
    // Standard input is read on a thread of its own, which works on every system.
    std::thread reader([&application] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString command = QString::fromStdString(line).trimmed();
            QMetaObject::invokeMethod(&application, [command] { Run(command); });
        }
        QMetaObject::invokeMethod(&application, [] { QApplication::quit(); });
    });
    reader.detach();
    return application.exec();
}
