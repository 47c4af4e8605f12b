// The file tray as a person uses it: files dragged from another program onto the pill land in the tray with
// their thumbnails and stay there after a restart; tiles are renamed, dragged out into the other program (and
// leave the tray, unless Alt is held), and a file deleted outside shows as missing until it comes back.

#include "support/Journey.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <iostream>

using namespace VorleQuib;

namespace {

/// The path as the program under test names it: Wine sees the Linux root as drive Z.
QString Native(const QString& path)
{
    return Journey::UnderWine() ? "Z:" + path : path;
}

QString Picture(const QString& path, QColor colour)
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(80, 40, 80, 80));
    painter.end();
    EXPECT_TRUE(image.save(path));
    return path;
}

QString Text(const QString& path, const QByteArray& text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

/// The user's own files, another program holding them, and the program with an empty tray.
struct TrayDesk {
    QTemporaryDir Home{QDir::homePath() + "/desk-XXXXXX"};
    QString Received;
    QStringList Files;
    std::unique_ptr<Journey> App;
    std::unique_ptr<Journey> Stage;

    TrayDesk(const QString& dataHome = {}, const QStringList& files = {})
    {
        Received = Home.filePath("received");
        QDir().mkpath(Received);
        Files = files;
        App = std::make_unique<Journey>(JourneyOptions{.DataHome = dataHome});
        QStringList arguments{"--into", Native(Received)};
        for (const QString& file : Files)
            arguments << Native(file);
        Stage = std::make_unique<Journey>(
            JourneyOptions{.Program = Journey::TestProgram("DragStage"), .Arguments = arguments});
        // The other program comes to the front, as one does before dragging from it.
        Stage->Click(Stage->Get("Stage drop zone").Centre());
    }

    QPoint Pill()
    {
        const QImage screen = App->Screenshot("desk");
        return {screen.width() / 2, 6};
    }

    /// Drags the stage's files onto the pill and drops them on the tray tile, looking at the drop area first.
    void DropOnTray(const QString& screenshot)
    {
        App->PressAndMove(Stage->Get("Stage files").Centre(), Pill(), 24);
        const AccessibleElement tray = App->Get("Drop files here");
        EXPECT_TRUE(App->Find("Share")) << "files offer the share tile";
        EXPECT_TRUE(App->Find("Convert")) << "and the convert tile";
        App->MoveTo(tray.Centre() + QPoint(0, 10));
        App->MoveTo(tray.Centre());
        App->WaitFor([] { return false; }, 1s);
        App->Screenshot(screenshot);
        App->Release();
        App->WaitForLog("tray: ", 3s);
        for (const QString& line : App->Log().filter(QRegularExpression("tray|drop|stage|overlay")))
            std::cout << "app: " << line.toStdString() << std::endl;
        QFile state(App->DataFolder() + "/tray_state.json");
        state.open(QIODevice::ReadOnly);
        std::cout << "state: " << state.readAll().toStdString() << std::endl;
        for (const QString& line : Stage->Log().filter("stage"))
            std::cout << "stage: " << line.toStdString() << std::endl;
    }

    /// Opens the panel on the tray when the tile is not on screen.
    AccessibleElement Tile(const QString& name)
    {
        for (int attempt = 0; attempt < 3 && !App->Find(name, 3s); ++attempt)
            App->Click(Pill());
        return App->Get(name);
    }

    /// The tiles' left edges, to tell their order.
    int LeftOf(const QString& name) { return App->Get(name).Bounds.left(); }
};

} // namespace

TEST(Tray, DroppedFilesShowWithThumbnailsAndStayAfterARestart)
{
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    const QStringList files = {Picture(own.filePath("sunset.png"), QColor(230, 120, 40)),
                               Text(own.filePath("Report 100%.txt"), "quarterly"),
                               Picture(own.filePath("blue.png"), QColor(40, 90, 220))};
    QString dataHome;
    {
        TrayDesk desk({}, files);
        desk.DropOnTray("three-targets");
        for (const char* name : {"sunset.png", "Report 100%.txt", "blue.png"})
            EXPECT_TRUE(desk.App->Find(name)) << name;
        EXPECT_TRUE(desk.App->WaitForLog("drop area: drop target on"));
        desk.App->Screenshot("tray-with-thumbnails");
        EXPECT_LT(desk.LeftOf("sunset.png"), desk.LeftOf("Report 100%.txt"));

        // Renaming changes the label only.
        desk.App->Click(desk.Tile("Report 100%.txt").Centre());
        desk.App->Keys("Return");
        desk.App->WaitFor([] { return false; }, 1s);
        desk.App->Screenshot("renaming");
        desk.App->Keys("ctrl+a");
        desk.App->Type("Quarter");
        desk.App->Keys("Return");
        EXPECT_TRUE(desk.App->Find("Quarter"));
        EXPECT_TRUE(QFile::exists(own.filePath("Report 100%.txt")));
        desk.App->End();
        dataHome = desk.App->DataHome();
        QFile settings(desk.App->DataFolder() + "/settings.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"openingWorkspace": "tray"})");
    }
    TrayDesk again(dataHome, files);
    again.Tile("Quarter");
    EXPECT_LT(again.LeftOf("sunset.png"), again.LeftOf("Quarter"));
    EXPECT_LT(again.LeftOf("Quarter"), again.LeftOf("blue.png"));
    again.App->Screenshot("after-restart");
}

TEST(Tray, TilesDragOutIntoAnotherProgramAndMissingFilesShow)
{
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    const QStringList files = {Text(own.filePath("a.txt"), "a"), Text(own.filePath("b.txt"), "b"),
                               Text(own.filePath("c.txt"), "c"), Text(own.filePath("d.txt"), "d")};
    TrayDesk desk({}, files);
    desk.DropOnTray("drop");
    ASSERT_TRUE(desk.App->Find("c.txt"));

    desk.App->PressAndMove(desk.Tile("a.txt").Centre(), desk.Stage->Get("Stage drop zone").Centre(), 24);
    desk.App->WaitFor([] { return false; }, 1s);
    desk.App->Release();
    EXPECT_TRUE(desk.Stage->Find("Stage received a.txt")) << "one tile alone";
    // A file deleted outside turns its tile unavailable at once, and it recovers when it comes back.
    QFile::rename(files[2], files[2] + ".away");
    desk.Tile("c.txt");
    EXPECT_TRUE(desk.App->Find("?")) << "the missing tile's mark";
    desk.App->Screenshot("missing-file");

    // Two selected tiles go out together; a copy takes them out of the tray.
    desk.App->Click(desk.Tile("b.txt").Centre());
    desk.App->HoldKeys("ctrl");
    desk.App->Click(desk.Tile("d.txt").Centre());
    desk.App->Click(desk.Tile("c.txt").Centre());
    desk.App->ReleaseKeys("ctrl");
    desk.App->PressAndMove(desk.Tile("b.txt").Centre(), desk.Stage->Get("Stage drop zone").Centre(), 24);
    desk.App->Screenshot("dragging-two");
    desk.App->Release();
    desk.App->WaitFor([] { return false; }, 2s);
    for (const QString& line : desk.App->Log().filter(QRegularExpression("tray|drop|stage|drag")))
        std::cout << "app: " << line.toStdString() << std::endl;
    for (const QString& line : desk.Stage->Log())
        std::cout << "stage: " << line.toStdString() << std::endl;
    EXPECT_TRUE(desk.Stage->Find("Stage received b.txt"));
    EXPECT_TRUE(desk.Stage->Find("Stage received d.txt"));
    EXPECT_FALSE(desk.Stage->Find("Stage received c.txt", 2s)) << "an unavailable file is left out of the drag";
    EXPECT_TRUE(QFile::exists(files[0])) << "the user's own file stays where it was";

    QFile::rename(files[2] + ".away", files[2]);
    desk.App->Click(desk.Pill());
    desk.Tile("c.txt");
    EXPECT_TRUE(desk.App->WaitUntilGone("?"));
    EXPECT_TRUE(desk.App->WaitUntilGone("b.txt")) << "a copy takes the files out of the tray";

    // With Alt held the tile stays in the tray.
    desk.App->PressAndMove(desk.Tile("c.txt").Centre(), desk.Stage->Get("Stage drop zone").Centre(), 24);
    desk.App->HoldKeys("alt");
    desk.App->Release();
    desk.App->ReleaseKeys("alt");
    EXPECT_TRUE(desk.Stage->Find("Stage received c.txt"));
    EXPECT_TRUE(desk.Tile("c.txt").Bounds.isValid()) << "Alt keeps the entry";
}
