// The screenshot widget as a person uses it: the whole display and the window in front saved as PNG files in
// the Screenshots folder with a card that tells where they went, the system's own tools for a region and a
// recording, images that other programs save there showing in the preview and reaching the tray, and the
// gallery with its sideways strip, copying, dragging out and deleting to the bin.

#include "support/PanelJourney.h"
#include "support/SeededData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <iostream>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

QString ScreenshotsFolder()
{
    return UserFolder("Pictures") + "/Screenshots";
}

QStringList Pngs()
{
    return QDir(ScreenshotsFolder()).entryList({"*.png"}, QDir::Files, QDir::Name);
}

/// The program with the screenshot widget alone in its row, on `home`.
JourneyOptions Options(const QString& home)
{
    return {.Arguments = Journey::UnderWine() ? QStringList{"--open"} : QStringList{}, .DataHome = home};
}

/// Opens the panel and waits until `shown` stops moving: the panel springs open.
void Open(Journey& journey, const QString& shown)
{
    if (!Journey::UnderWine() || !journey.WaitForLog("island loaded ") || !journey.Find(shown, 10s))
        OpenPanelUntil(journey, shown);
    QRect bounds = journey.Get(shown).Bounds;
    for (int look = 0; look < 20; ++look) {
        journey.WaitFor([] { return false; }, 300ms);
        const QRect again = journey.Get(shown).Bounds;
        if (again == bounds)
            break;
        bounds = again;
    }
}

QString Picture(const QString& path, QColor colour)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(110, 50, 100, 100));
    painter.end();
    EXPECT_TRUE(image.save(path));
    return path;
}

int PixelsLike(const QImage& image, QRect area, QColor colour, int tolerance = 14)
{
    int count = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance &&
                std::abs(pixel.green() - colour.green()) <= tolerance &&
                std::abs(pixel.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

/// The share of pixels in which the two pictures of one size are alike.
double ShareAlike(const QImage& one, const QImage& other, int tolerance = 6)
{
    qint64 alike = 0;
    for (int y = 0; y < one.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(one.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
        for (int x = 0; x < one.width(); ++x)
            alike += std::abs(qRed(a[x]) - qRed(b[x])) <= tolerance &&
                     std::abs(qGreen(a[x]) - qGreen(b[x])) <= tolerance &&
                     std::abs(qBlue(a[x]) - qBlue(b[x])) <= tolerance;
    }
    return double(alike) / (qint64(one.width()) * one.height());
}

/// The panel is closed once the desktop shows below the closed shape.
bool PanelCloses(Journey& journey)
{
    return journey.WaitFor(
        [&] {
            const QImage screen = journey.Screenshot("closing");
            return PixelsLike(screen, QRect(screen.width() / 2 - 100, 120, 200, 40), screen.pixelColor(20, 600),
                              3) > 7000;
        },
        5s);
}

/// What another program pastes now: "pasted files PATH", "pasted image W H" or "pasted text TEXT".
QString Pasted()
{
    QProcess clipboard;
    if (Journey::UnderWine())
        clipboard.start("wine", {Journey::TestProgram("ClipboardStage")});
    else
        clipboard.start(Journey::TestProgram("ClipboardStage"));
    EXPECT_TRUE(clipboard.waitForStarted(10000));
    clipboard.write("paste\n");
    QByteArray answer;
    for (int wait = 0; wait < 100 && !answer.contains("pasted"); ++wait)
        if (clipboard.waitForReadyRead(100))
            answer += clipboard.readAll();
    clipboard.kill();
    clipboard.waitForFinished();
    return QString::fromUtf8(answer).trimmed();
}

void PrintLog(const Journey& journey)
{
    for (const QString& line : journey.Log().filter(QRegularExpression("screenshots|tray")))
        std::cout << "app: " << line.toStdString() << std::endl;
}

} // namespace

/// The result card shows under the closed shape: black where the desktop was.
bool CardShows(Journey& journey, const QString& screenshot)
{
    return journey.WaitFor(
        [&] {
            const QImage screen = journey.Screenshot(screenshot);
            return PixelsLike(screen, QRect(screen.width() / 2 - 100, 122, 200, 12), QColor(0, 0, 0), 8) > 2200;
        },
        5s);
}

TEST(Screenshots, ScreenAndWindowCapturesAreSavedCopiedAndShownOnACard)
{
    QDir(ScreenshotsFolder()).removeRecursively();
    QTemporaryDir home;
    Seeded(home, R"({"quibSettings": {"enabledWidgets": ["screenshot"]}})");
    {
        // Another program's window on the display, so that the file has something of its own to show.
        Journey stage({.Program = Journey::TestProgram("DragStage"), .Beside = true});
        const QRect stageZone = stage.Get("Stage drop zone").Bounds;
        Journey app(Options(home.path()));
        Open(app, "Screen");
        app.Screenshot("widget-empty");
        EXPECT_TRUE(app.Find("No screenshots yet. Captures land in your Screenshots folder.", 2s));

        // The whole display: the panel closes first, so the file shows the desktop as it was behind it.
        app.Click("Screen");
        QElapsedTimer clicked;
        clicked.start();
        EXPECT_TRUE(PanelCloses(app));
        ASSERT_TRUE(app.WaitForLog("screenshots: saved ", 15s)) << LogOf(app);
        const auto card = app.Find("Screen captured, The whole display, Copied and saved to Screenshots", 10s);
        ASSERT_TRUE(card) << LogOf(app);
        EXPECT_TRUE(CardShows(app, "screen-card"));
        ASSERT_EQ(Pngs().size(), 1) << LogOf(app);
        const QImage saved =
            QImage(ScreenshotsFolder() + "/" + Pngs().front()).convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(app.Log().join('\n').contains("copy to clipboard failed")) << LogOf(app);

        // The card stays its 6 s and then goes.
        ASSERT_TRUE(app.WaitFor([&] { return clicked.elapsed() > 4500; }, 10s));
        EXPECT_TRUE(app.Find(card->Name, 1s)) << "still there after 4.5 s";
        EXPECT_TRUE(CardShows(app, "screen-card-later"));
        EXPECT_TRUE(app.WaitUntilGone(card->Name, 10s));
        EXPECT_GE(clicked.elapsed(), 6000) << "the card went early";
        EXPECT_LT(clicked.elapsed(), 12000) << "the card stayed too long";

        // What the display shows now that the card is gone is what the file holds, pixel for pixel.
        double alike = 0;
        EXPECT_TRUE(app.WaitFor(
            [&] {
                const QImage desk = app.Screenshot("screen-after-card").convertToFormat(QImage::Format_RGB32);
                alike = desk.size() == saved.size() ? ShareAlike(saved, desk) : 0;
                return alike > 0.995;
            },
            5s))
            << "alike " << alike << ", the file is " << saved.width() << "x" << saved.height();
        EXPECT_GT(PixelsLike(saved, stageZone, QColor(0x33, 0x44, 0x55)),
                  stageZone.width() * stageZone.height() / 2)
            << "the other program's window is in the file where it was on the display";

        // Under Wine 8 another program pasted "image 0 0" from this copy: pictures between programs do not
        // arrive there whole (the tray's paste journey sees the same).
        const QString pasted = Pasted();
        if (!Journey::UnderWine()) {
            EXPECT_TRUE(pasted.startsWith("pasted image " + QString::number(saved.width())))
                << pasted.toStdString();
        }
        PrintLog(app);
    }
    {
        // The window in front: only its frame. Under Wine the foreground window is Wine's own window of the
        // notification-area icon once the program has started, so the capture falls back to the display there.
        Journey stage({.Program = Journey::TestProgram("DragStage"), .Beside = true});
        stage.Click(stage.Get("Stage drop zone").Centre());
        Journey app(Options(home.path()));
        Open(app, "Window");
        app.Screenshot("window-before");
        app.Click("Window");
        ASSERT_TRUE(app.WaitFor([] { return Pngs().size() == 2; }, 15s)) << LogOf(app);
        if (!Journey::UnderWine()) {
            EXPECT_TRUE(app.Find("Window captured, Drag stage, Copied and saved to Screenshots", 10s))
                << LogOf(app);
            const QImage window(ScreenshotsFolder() + "/" + Pngs().back());
            EXPECT_GE(window.width(), 520);
            EXPECT_LT(window.width(), 560) << "the window and its frame, not the display";
            EXPECT_TRUE(app.WaitForLog("screenshots: window button, window ", 1s));
        }
        EXPECT_TRUE(CardShows(app, "window-card"));
        PrintLog(app);
    }
    {
        // With nothing in front, the whole display and the no-window text.
        Journey app(Options(home.path()));
        Open(app, "Window");
        app.Click("Window");
        ASSERT_TRUE(app.WaitFor([] { return Pngs().size() == 3; }, 15s)) << LogOf(app);
        EXPECT_TRUE(app.Find(
            "Screen captured, No window in front: the whole display, Copied and saved to Screenshots", 10s))
            << LogOf(app);
        EXPECT_TRUE(CardShows(app, "no-window-card"));
        EXPECT_TRUE(app.WaitForLog("no window in front: whole screen", 1s));
        EXPECT_EQ(QImage(ScreenshotsFolder() + "/" + Pngs().back()).width(), app.Screenshot("desk").width());
        PrintLog(app);
    }
}

TEST(Screenshots, RegionAndRecordCloseThePanelAndStartTheSystemTools)
{
    QTemporaryDir home;
    Seeded(home, R"({"quibSettings": {"enabledWidgets": ["screenshot"]}})");
    {
        Journey app(Options(home.path()));
        Open(app, "Region");
        app.Click("Region");
        EXPECT_TRUE(PanelCloses(app));
        if (!Journey::UnderWine()) {
            EXPECT_TRUE(app.WaitForLog("screenshots: started scrot", 5s)) << LogOf(app);
        }
        app.Screenshot("region-tool");
        app.Keys("Escape");
        EXPECT_FALSE(app.WaitForLog("SendInput failed", 1s)) << LogOf(app);
    }
    // A new run: under Wine the program's own click does not open the panel again (docs/platforms.md).
    Journey app(Options(home.path()));
    Open(app, "Record");
    app.Click("Record");
    EXPECT_TRUE(PanelCloses(app));
    if (!Journey::UnderWine()) {
        EXPECT_TRUE(app.WaitForLog("screenshots: no screen-recording tool installed", 5s)) << LogOf(app);
    } else {
        EXPECT_FALSE(app.WaitForLog("SendInput failed", 2s)) << LogOf(app);
    }
    PrintLog(app);
}

TEST(Screenshots, ImagesOfOtherProgramsShowAndReachTheTrayAndTheGalleryActsOnThem)
{
    QDir(ScreenshotsFolder()).removeRecursively();
    QDir().mkpath(ScreenshotsFolder());
    QTemporaryDir home;
    Seeded(home, R"({"quibSettings": {"enabledWidgets": ["screenshot"]},
                     "screenshotWidgetSettings": {"sendsToTray": true}})");
    // The program that a tile is dragged into, there before the panel opens so that it does not close it.
    QTemporaryDir received;
    Journey stage({.Program = Journey::TestProgram("DragStage"),
                   .Arguments = {"--into", Journey::UnderWine() ? "Z:" + received.path() : received.path()},
                   .Beside = true});
    Journey app(Options(home.path()));
    Open(app, "Screen");
    Picture(ScreenshotsFolder() + "/first.png", QColor(230, 120, 40));
    EXPECT_TRUE(app.Find("first.png", 10s)) << LogOf(app);
    Picture(ScreenshotsFolder() + "/second.png", QColor(40, 90, 220));
    EXPECT_TRUE(app.Find("second.png", 10s)) << "the newest shows";
    const QImage preview = app.Screenshot("preview");
    EXPECT_GT(PixelsLike(preview, app.Get("second.png").Bounds, QColor(40, 90, 220)), 500) << "its own picture";
    // The option sends every new image to the tray.
    EXPECT_TRUE(app.WaitFor(
        [&] {
            QFile state(app.DataFolder() + "/tray_state.json");
            return state.open(QIODevice::ReadOnly) && state.readAll().contains("second.png");
        },
        10s))
        << LogOf(app);

    app.Click("See all 2");
    EXPECT_TRUE(app.Find("Back", 5s));
    app.Screenshot("gallery");
    EXPECT_GT(app.Get("first.png").Bounds.left(), app.Get("second.png").Bounds.left()) << "newest first";

    // Copy: another program pastes the file.
    app.MoveTo(app.Get("second.png").Centre());
    app.Click("Copy");
    const QString pasted = Pasted();
    EXPECT_TRUE(pasted.contains("second.png") || pasted.startsWith("pasted image 320 200"))
        << pasted.toStdString();
    // The other program's window closed the panel; it opens on the gallery again.
    app.WaitFor([] { return false; }, 1s);
    Open(app, "Back");

    // More than the strip holds, drawn as they come: the wheel moves the strip sideways.
    for (int i = 0; i < 6; ++i)
        Picture(ScreenshotsFolder() + QString("/more-%1.png").arg(i), QColor(40 * i, 160, 90));
    EXPECT_TRUE(app.Find("8", 10s)) << "the count follows";
    const QRect back = app.Get("Back").Bounds;
    const QRect strip(back.left(), back.bottom() + 12, 660, 120);
    const QImage unscrolled = app.Screenshot("gallery-full").copy(strip);
    app.Scroll(strip.center(), 3);
    EXPECT_TRUE(app.WaitFor([&] { return app.Screenshot("gallery-scrolled").copy(strip) != unscrolled; }, 5s))
        << "the strip moved";
    EXPECT_TRUE(app.Find("Back", 1s)) << "the header stays";

    // To the bin: the card under the pointer shows its actions.
    const QPoint card(strip.left() + 80, strip.top() + 45);
    app.MoveTo(card + QPoint(0, 10));
    app.MoveTo(card);
    EXPECT_TRUE(app.Find("Move to the bin", 5s)) << "the card's actions show under the pointer";
    app.Screenshot("gallery-actions");
    app.Click("Move to the bin");
    EXPECT_TRUE(app.WaitFor([] { return Pngs().size() == 7; }, 10s));
    EXPECT_TRUE(app.Find("7", 10s)) << "the strip draws again without it";
    app.Screenshot("after-delete");
    EXPECT_EQ(QDir(app.DataHome() + "/Trash/files").entryList(QDir::Files).size(), 1) << "in the bin";

    // Dragged out into another program, a tile is the file.
    const QPoint from = card + QPoint(170, 0);
    const QPoint to = stage.Get("Stage drop zone").Centre();
    app.PressAndMove(from, from + QPoint(0, 24), 4);
    app.WaitFor([] { return false; }, 500ms);
    for (int step = 1; step <= 24; ++step) {
        app.MoveTo(from + QPoint(0, 24) + (to - from - QPoint(0, 24)) * step / 24);
        app.WaitFor([] { return false; }, 30ms);
    }
    app.WaitFor([] { return false; }, 1s);
    app.Screenshot("dragging-out");
    app.Release();
    EXPECT_TRUE(
        app.WaitFor([&] { return QDir(received.path()).entryList({"*.png"}, QDir::Files).size() == 1; }, 10s))
        << "the other program took the file in";
    EXPECT_EQ(Pngs().size(), 7) << "a copy, not a move";
    PrintLog(app);
}
