// Another program for the tray's drags: it offers files to drag out of it and takes files dropped on it.
// Usage: DragStage --into FOLDER [--move] FILE...
// A drop is copied into FOLDER (or moved there with --move, and reported as a move) and named in a label
// "Stage received NAME".

#include "VorleQuib.Ui/Core/AccessibleElementList.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

using namespace VorleQuib;

namespace {

/// A label that drags the files it names.
class FileSource : public QLabel {
public:
    explicit FileSource(QStringList files) : files_(std::move(files))
    {
        setText(QString::number(files_.size()) + " files to drag");
        setAccessibleName("Stage files");
        setMinimumHeight(80);
        setAlignment(Qt::AlignCenter);
        setStyleSheet("background: #2c6; color: white; font-size: 18px; border-radius: 12px;");
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : files_)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
        QDrag drag(this);
        drag.setMimeData(data);
        const Qt::DropAction action =
            drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        Log::Info("stage: drag out ended with {0}", int(action));
    }

private:
    QStringList files_;
    QPoint pressed_;
};

/// Takes dropped files into a folder and names each in a label.
class DropZone : public QLabel {
public:
    DropZone(QString folder, bool move, QVBoxLayout& received)
        : folder_(std::move(folder)), move_(move), received_(received)
    {
        setText("Drop files here");
        setAccessibleName("Stage drop zone");
        setMinimumHeight(140);
        setAlignment(Qt::AlignCenter);
        setAcceptDrops(true);
        setStyleSheet("background: #345; color: white; font-size: 18px; border-radius: 12px;");
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!event->mimeData()->hasUrls())
            return;
        entered_ = event->mimeData()->urls();
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        // On the throw-away desktop a drop from another process may come without its data (the transfer at
        // the drop is not answered in time); what the drag offered as it came in stands then.
        QList<QUrl> urls = event->mimeData()->urls();
        if (urls.isEmpty())
            urls = entered_;
        for (const QUrl& url : urls) {
            const QString source = url.toLocalFile();
            const QString target = folder_ + '/' + QFileInfo(source).fileName();
            const bool done = move_ ? QFile::rename(source, target) : QFile::copy(source, target);
            Log::Info("stage: received {0} ({1})", source, done ? "kept" : "failed");
            auto* label = new QLabel("Stage received " + QFileInfo(source).fileName());
            label->setAccessibleName(label->text());
            received_.addWidget(label);
        }
        event->setDropAction(move_ ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    }

private:
    QString folder_;
    bool move_;
    QVBoxLayout& received_;
    QList<QUrl> entered_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Log::Open(AppPaths::Data("logs/vorlequib.log"));
    AccessibleElementList elements(&application);
    QStringList arguments = QApplication::arguments().mid(1);
    const qsizetype into = arguments.indexOf("--into");
    const QString folder = into >= 0 ? arguments.value(into + 1) : QDir::tempPath();
    if (into >= 0)
        arguments.remove(into, 2);
    const bool move = arguments.removeAll("--move") > 0;

    QWidget window;
    window.setWindowTitle("Drag stage");
    window.setAccessibleName("Drag stage");
    window.setStyleSheet("background: #1d1f24;");
    auto* layout = new QVBoxLayout(&window);
    auto* received = new QVBoxLayout;
    layout->addWidget(new FileSource(arguments));
    layout->addWidget(new DropZone(folder, move, *received));
    layout->addLayout(received);
    window.setGeometry(80, 560, 520, 420);
    window.show();
    return application.exec();
}
