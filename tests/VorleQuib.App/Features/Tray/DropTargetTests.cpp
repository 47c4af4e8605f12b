/*
 * Feeds hand-made drag events to a DropTarget through its event filter, then checks the action
 * granted on the event and the calls that reach the handler behind it. DropWindow holds the
 * window, its child, the recording handler and the target, and sends one event per call, so a test
 * spells out a drag step by step. What a move or drop does depends on how the enter before it
 * ended, so the order of the calls matters.
 */
#include "VorleQuib.App/Features/Tray/DropTarget.h"
#include "support/Support.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace VorleQuib;

namespace {

/// Writes down what reaches it; takes a drag with files or text, and can be made to fail.
struct RecordingHandler : IDropHandler {
    QStringList Calls;
    DraggedData Entered, Dropped;
    bool FailOnEnter = false;

    bool DragEnter(const DraggedData& data, QPointF position) override
    {
        Calls << QStringLiteral("enter %1,%2").arg(position.x()).arg(position.y());
        Entered = data;
        // Thrown after the call and its data are recorded, so a failing enter still shows in
        // Calls.
        if (FailOnEnter)
            throw std::runtime_error("enter broke");
        return !data.Content().IsEmpty();
    }
    void DragOver(QPointF position) override
    {
        Calls << QStringLiteral("over %1,%2").arg(position.x()).arg(position.y());
    }
    void DragLeave() override { Calls << QStringLiteral("leave"); }
    void Drop(const DraggedData& data, QPointF) override
    {
        Calls << QStringLiteral("drop");
        Dropped = data;
    }
};

/// A window with a child widget 30 across and 20 down, and its drop target.
struct DropWindow {
    QWidget Window;
    // Window is the parent and deletes the child; this pointer owns nothing.
    QWidget* Child = new QWidget(&Window);
    RecordingHandler Handler;
    // Declared last and so destroyed first, while the window and handler it was given still exist.
    std::unique_ptr<DropTarget> Target;

    DropWindow()
    {
        Window.resize(200, 100);
        Child->setGeometry(30, 20, 100, 50);
        Target = std::make_unique<DropTarget>(Window, Handler);
    }

    /// Hands the event to the drop target as the widget's filter. Sent through the application instead, a drag
    /// event that no system drag stands behind at times brought down Qt's Windows build under Wine.
    void Send(QWidget& on, QEvent& event)
    {
        EXPECT_TRUE(on.acceptDrops());
        // Called through QObject, where eventFilter is public. The returned bool is dropped,
        // because the tests read the outcome from the event.
        static_cast<QObject&>(*Target).eventFilter(&on, &event);
    }

    /// The action granted, or nothing when the drag was refused.
    std::optional<Qt::DropAction> Enter(QWidget& on, Qt::DropActions offered, const QMimeData& data)
    {
        // The position is in the coordinates of the receiving widget: sent to the window it is
        // told as 5,5, sent to the child as 35,25.
        QDragEnterEvent event(QPoint(5, 5), offered, &data, Qt::LeftButton, {});
        Send(on, event);
        return Granted(event);
    }
    std::optional<Qt::DropAction> Move(Qt::DropActions offered, const QMimeData& data)
    {
        // Differs from the position of Enter, so one left over from the enter would show in Calls.
        QDragMoveEvent event(QPoint(7, 7), offered, &data, Qt::LeftButton, {});
        Send(Window, event);
        return Granted(event);
    }
    std::optional<Qt::DropAction> Drop(Qt::DropActions offered, const QMimeData& data)
    {
        QDropEvent event(QPointF(9, 9), offered, &data, Qt::LeftButton, {});
        Send(Window, event);
        return Granted(event);
    }
    void Leave()
    {
        QDragLeaveEvent event;
        Send(Window, event);
    }

    static std::optional<Qt::DropAction> Granted(const QDropEvent& event)
    {
        // The accepted flag has to be asked first, as the event holds some action value even when
        // nobody took the drag.
        return event.isAccepted() ? std::optional(event.dropAction()) : std::nullopt;
    }
};

// The caller owns the result.
QMimeData* Files(const QStringList& paths, const QString& text = {})
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    // Null and blank differ: the default argument sets no text at all, while a blank string is set
    // and leaves it to the target to judge it.
    if (!text.isNull())
        data->setText(text);
    return data;
}

} // namespace

TEST(DropTarget, GrantsCopyElseLinkAndNeverMove)
{
    const std::unique_ptr<QMimeData> files(Files({"/home/me/a.txt"}));
    const struct {
        const char* name;
        Qt::DropActions offered;
        std::optional<Qt::DropAction> granted;
    } cases[] = {
        {"copy and link", Qt::CopyAction | Qt::LinkAction, Qt::CopyAction},
        {"all three", Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
        {"link alone", Qt::LinkAction, Qt::LinkAction},
        {"move alone", Qt::MoveAction, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new window for each case, since Calls only grows and an accepted drag would carry
        // over.
        DropWindow window;
        EXPECT_EQ(window.Enter(window.Window, c.offered, *files), c.granted) << c.name;
        EXPECT_EQ(window.Move(c.offered, *files), c.granted) << c.name;
        EXPECT_EQ(window.Drop(c.offered, *files), c.granted) << c.name;
        // A refused enter has to keep the move and the drop away too, so the list holds all three
        // calls or none.
        const QStringList expected = c.granted ? QStringList{"enter 5,5", "over 7,7", "drop"} : QStringList{};
        EXPECT_EQ(window.Handler.Calls, expected) << c.name << ": a move-only drag never reaches the handler";
    }
}

TEST(DropTarget, ReadsLocalFilesAndTextAndTellsPositionsInTheWindow)
{
    const struct {
        const char* name;
        std::unique_ptr<QMimeData> data;
        // What the handler should receive. Paths with a space or a percent sign have to come back
        // from their URL form unchanged.
        DraggedData read;
        bool accepted;
    } cases[] = {
        {"files and text",
         std::unique_ptr<QMimeData>(Files({"/home/me/a b.txt", "/home/me/100%.png"}, "a b")),
         {{"/home/me/a b.txt", "/home/me/100%.png"}, "a b"},
         true},
        {"blank text is none", std::unique_ptr<QMimeData>(Files({}, " \r\n ")), {{}, std::nullopt}, false},
        {"a web address is a link, no file",
         std::unique_ptr<QMimeData>([] {
             auto* data = new QMimeData;
             data->setUrls({QUrl("https://example.com/x")});
             return data;
         }()),
         {{}, "https://example.com/x"},
         true},
    };
    for (const auto& c : cases) {
        DropWindow window;
        EXPECT_EQ(window.Enter(*window.Child, Qt::CopyAction, *c.data).has_value(), c.accepted) << c.name;
        // Holds for the refused case too: blank data still reaches the handler, and it is the
        // handler's answer that refuses the drag.
        EXPECT_EQ(window.Handler.Entered.Files, c.read.Files) << c.name;
        EXPECT_EQ(window.Handler.Entered.Text, c.read.Text) << c.name;
        // The child's corner is 30, 20 into the window.
        EXPECT_EQ(window.Handler.Calls.value(0), "enter 35,25") << c.name;
    }
}

TEST(DropTarget, AHandlerThatFailsOnEnterRefusesTheWholeDragAndIsLogged)
{
    const std::unique_ptr<QMimeData> files(Files({"/home/me/a.txt"}));
    DropWindow window;
    window.Handler.FailOnEnter = true;
    LogCapture log;

    // The exception has to stop inside the target, which turns it into a refusal and a log line.
    EXPECT_FALSE(window.Enter(window.Window, Qt::CopyAction, *files));
    EXPECT_FALSE(window.Move(Qt::CopyAction, *files));
    EXPECT_FALSE(window.Drop(Qt::CopyAction, *files));
    EXPECT_EQ(window.Handler.Calls, QStringList{"enter 5,5"}) << "the rest of that drag skips the handler";
    EXPECT_TRUE(log.Contains("drop area: handler failed:"));
    EXPECT_TRUE(log.Contains("enter broke"));

    // The next drag is asked again; one that leaves is told so, and a drop whose data went keeps what came in.
    window.Handler.FailOnEnter = false;
    // Leaves only the calls of the drags that follow for the comparison at the end.
    window.Handler.Calls.clear();
    ASSERT_TRUE(window.Enter(window.Window, Qt::CopyAction, *files));
    window.Leave();
    EXPECT_FALSE(window.Move(Qt::CopyAction, *files)) << "a drag that left is no longer taken";
    ASSERT_TRUE(window.Enter(window.Window, Qt::CopyAction, *files));
    // Carries no files, so a.txt in Dropped can only come from the data read on enter.
    const QMimeData empty;
    EXPECT_EQ(window.Drop(Qt::CopyAction, empty), Qt::CopyAction);
    EXPECT_EQ(window.Handler.Calls, (QStringList{"enter 5,5", "leave", "enter 5,5", "drop"}));
    EXPECT_EQ(window.Handler.Dropped.Files, QStringList{"/home/me/a.txt"});
}
