#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/TitleBarWindow.h"

#include "support/Support.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace VorleQuib {
namespace {

QString NameOf(const Element& element)
{
    return element.AccessibleName();
}

TEST(TitleBarWindow, CentresAtFirstShowAndDoubleClickOnTheBarMaximisesAndRestores)
{
    TitleBarWindow window;
    window.SetTitle("Settings");
    window.SetClient<TextBlock>(QString("General"));
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(
        WaitUntil([&] { return window.windowHandle()->isExposed() && window.TitleBar().ActualHeight() > 0; }));

    const QRect screen = window.screen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2)
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " in " << screen.width()
        << "x" << screen.height();
    EXPECT_EQ(NameOf(window.MinimizeButton()), Strings::Get("WindowMinimize"));
    EXPECT_EQ(NameOf(window.MaximizeButton()), Strings::Get("WindowMaximize"));
    EXPECT_EQ(NameOf(window.CloseButton()), Strings::Get("WindowClose"));
    EXPECT_EQ(NameOf(window.TitleBar()), "Settings");

    QWidget* viewport = window.View().viewport();
    const auto click = [&](QPoint at, bool twice) {
        const QPoint global = viewport->mapToGlobal(at);
        QMouseEvent press(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, global,
                          Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(viewport, &release);
    };
    const QPoint onTitle(200, 16);
    click(onTitle, false);
    click(onTitle, true);
    ASSERT_TRUE(WaitUntil([&] { return window.isMaximized(); }));
    ASSERT_TRUE(WaitUntil([&] { return NameOf(window.MaximizeButton()) == Strings::Get("WindowRestore"); }));

    // The maximise button restores; the close button closes.
    ASSERT_TRUE(WaitUntil([&] { return window.View().viewport()->width() > 600; }));
    click(window.MaximizeButton().MapTo(nullptr, {20, 16}).toPoint(), false);
    ASSERT_TRUE(WaitUntil([&] { return !window.isMaximized(); }));
    bool closing = false;
    window.Closing.Add([&](bool&) { closing = true; });
    click(window.CloseButton().MapTo(nullptr, {20, 16}).toPoint(), false);
    EXPECT_TRUE(closing);
    EXPECT_FALSE(window.isVisible());
}

TEST(TitleBarWindow, AClientExtendedIntoTheBarTakesThePointerThereAndItsOwnRegionMaximises)
{
    TitleBarWindow window;
    auto& client = window.SetClient<Grid>().Rows({52, Star});
    auto& button =
        client.Add<Border>().Size(40, 30).Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    button.Background(Qt::red);
    int taps = 0;
    button.OnTap([&] { ++taps; });
    auto& dragRegion = client.Add<Grid>().Margin({60, 0, 140, 0}).Background(Brush::Transparent());
    window.ExtendIntoTitleBar(dragRegion);
    window.SetCaptionColors({.HoverBackground = QColor(255, 255, 255, 24)});
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed() && client.ActualHeight() > 0; }));
    EXPECT_EQ(client.RootBounds().top(), 1) << "below the window's 1 px border only";
    EXPECT_GT(window.CloseButton().RootBounds().left(), 500) << "the caption buttons stay at the right";
    auto* drawnOnTop = window.Tree().Scene().items(window.CloseButton().RootBounds().center()).front();
    EXPECT_TRUE(drawnOnTop == &window.CloseButton() || window.CloseButton().isAncestorOf(drawnOnTop))
        << "drawn over the client";

    QWidget* viewport = window.View().viewport();
    const auto move = [&](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at.toPoint()), Qt::NoButton, {}, {});
        QCoreApplication::sendEvent(viewport, &event);
    };
    const auto click = [&](QPointF at, bool twice) {
        const QPoint global = viewport->mapToGlobal(at.toPoint());
        move(at);
        QMouseEvent press(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, global,
                          Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(viewport, &release);
    };
    click(button.RootBounds().center(), false);
    EXPECT_EQ(taps, 1);
    move(window.MinimizeButton().RootBounds().center());
    EXPECT_EQ(*window.MinimizeButton().Background().Color(), QColor(255, 255, 255, 24));

    const QPointF onRegion = dragRegion.RootBounds().center();
    click(onRegion, false);
    click(onRegion, true);
    ASSERT_TRUE(WaitUntil([&] { return window.isMaximized(); }));
}

} // namespace
} // namespace VorleQuib
