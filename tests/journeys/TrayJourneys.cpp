// The file tray as a person uses it: files dragged from another program onto the pill land in the tray with
// their thumbnails and stay there after a restart; tiles are renamed, dragged out into the other program (and
// leave the tray, unless Alt is held), and a file deleted outside shows as missing until it comes back.

#include "support/Journey.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <iostream>

using namespace VorleQuib;

namespace {

/// The Wine prefix's drive C, where the Windows build keeps its data and temporary files.
QString WineDriveC()
{
    return qEnvironmentVariable("WINEPREFIX") + "/drive_c";
}

/// The path as the program under test names it: Wine sees its prefix as drive C and the Linux root as drive Z.
QString Native(const QString& path)
{
    if (!Journey::UnderWine())
        return path;
    return path.startsWith(WineDriveC() + "/") ? "C:" + path.mid(WineDriveC().size()) : "Z:" + path;
}

/// The program's temporary folder, as this process reaches it.
QString AppTempFolder()
{
    return Journey::UnderWine() ? WineDriveC() + "/users/" + qEnvironmentVariable("USER") + "/Temp"
                                : QDir::tempPath();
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

/// How many pixels of the screenshot within `area` are close to `colour`.
int PixelsLike(const QImage& screen, QRect area, QColor colour, int tolerance = 12)
{
    int count = 0;
    area = area.intersected(screen.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance &&
                std::abs(pixel.green() - colour.green()) <= tolerance &&
                std::abs(pixel.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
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
        Stage = std::make_unique<Journey>(JourneyOptions{
            .Program = Journey::TestProgram("DragStage"), .Arguments = arguments, .Beside = true});
        // The other program comes to the front, as one does before dragging from it.
        Stage->Click(Stage->Get("Stage drop zone").Centre());
    }

    QPoint Pill()
    {
        const QImage screen = App->Screenshot("desk");
        return {screen.width() / 2, 4};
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

    /// Whether the other program took the file in.
    bool Arrived(const QString& name)
    {
        return App->WaitFor([&] { return QFile::exists(Received + "/" + name); }, 10s);
    }

    /// Opens the panel on the tray when the tile is not on screen.
    AccessibleElement Tile(const QString& name)
    {
        for (int attempt = 0; attempt < 3 && !App->Find(name, 3s); ++attempt) {
            // Coming from beside the pill: under Wine a window is not told of a pointer that jumps in.
            App->MoveTo(Pill() - QPoint(2, 0));
            App->Click(Pill());
            if (!App->Find(name, 2s) && App->Find("Tray", 1s))
                App->Click("Tray");
        }
        if (!App->Find(name, 1s)) {
            App->Screenshot("no-" + name);
            for (const QString& line : App->Log().filter("tray"))
                std::cout << "app: " << line.toStdString() << std::endl;
        }
        return App->Get(name);
    }

    /// Drags a tile out onto the other program's drop zone: the drag starts with a short move, and the pointer
    /// travels on once it has.
    /// Returns how many pixels of the "+N" badge's colour the drag image shows near the drop zone.
    int DragOut(const QString& tile, const QString& screenshot, bool alt = false)
    {
        const QPoint from = Tile(tile).Centre();
        const QPoint to = Stage->Get("Stage drop zone").Centre();
        App->PressAndMove(from, from + QPoint(0, 24), 4);
        App->WaitFor([] { return false; }, 500ms);
        for (int step = 1; step <= 24; ++step) {
            App->MoveTo(from + QPoint(0, 24) + (to - from - QPoint(0, 24)) * step / 24);
            App->WaitFor([] { return false; }, 30ms);
        }
        App->WaitFor([] { return false; }, 1s);
        const QImage screen = App->Screenshot(screenshot);
        if (alt)
            App->HoldKeys("alt");
        App->Release();
        if (alt)
            App->ReleaseKeys("alt");
        return PixelsLike(screen, Stage->Get("Stage drop zone").Bounds.adjusted(-40, -40, 40, 80),
                          QColor(58, 58, 60), 6);
    }

    /// The tiles' left edges, to tell their order.
    int LeftOf(const QString& name) { return App->Get(name).Bounds.left(); }
};

/// Files in the desktop's trash, by name: Wine's recycle bin puts them there too.
QStringList Trashed(const QString& dataHome)
{
    return QDir(dataHome + "/Trash/files")
        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(Tray, DroppedFilesShowWithThumbnailsAndStayAfterARestart)
{
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    const QStringList files = {Picture(own.filePath("sunset.png"), QColor(230, 120, 40)),
                               Text(own.filePath("Report 100%.txt"), "quarterly"),
                               Picture(own.filePath("blue.png"), QColor(40, 90, 220))};
    // The first run's folders must outlive the second run.
    auto first = std::make_unique<TrayDesk>(QString(), files);
    TrayDesk& desk = *first;
    {
        desk.DropOnTray("three-targets");
        for (const char* name : {"sunset.png", "Report 100%.txt", "blue.png"})
            EXPECT_TRUE(desk.App->Find(name)) << name;
        EXPECT_TRUE(desk.App->WaitForLog("drop area: drop target on"));
        // The pictures' own colours show in their tiles, above the names, where the file glyph was. Wine's
        // shell makes no thumbnails (it has no shell item for them), so there the glyph stays.
        const auto thumbnail = [&](const char* name) {
            const QRect label = desk.App->Get(name).Bounds;
            return QRect(label.left(), label.top() - 50, label.width(), 50);
        };
        ASSERT_TRUE(Journey::UnderWine() || desk.App->WaitFor([&] {
            const QImage screen = desk.App->Screenshot("tray-with-thumbnails");
            return PixelsLike(screen, thumbnail("sunset.png"), QColor(230, 120, 40)) > 200 &&
                   PixelsLike(screen, thumbnail("blue.png"), QColor(40, 90, 220)) > 200;
        })) << "thumbnails";
        desk.App->Screenshot("tray-with-thumbnails");
        EXPECT_LT(PixelsLike(desk.App->Screenshot("tray-with-thumbnails"), thumbnail("sunset.png"),
                             QColor(40, 90, 220)),
                  20)
            << "each tile shows its own picture";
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
        desk.Stage->End();
        QFile settings(desk.App->DataFolder() + "/settings.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"openingWorkspace": "tray"})");
    }
    TrayDesk again(desk.App->DataHome(), files);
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

    // Wine shows no drag image, so the badge is looked for on Linux.
    EXPECT_TRUE(desk.DragOut("a.txt", "dragging-one") < 50 || Journey::UnderWine())
        << "one tile has no count badge";
    EXPECT_TRUE(desk.Arrived("a.txt")) << "one tile alone";
    // A file deleted outside turns its tile unavailable at once, and it recovers when it comes back.
    QFile::rename(files[2], files[2] + ".away");
    desk.Tile("c.txt");
    EXPECT_TRUE(desk.App->Find("?")) << "the missing tile's mark";
    desk.App->Screenshot("missing-file");

    // Under Wine the tiles are not always picked: a Ctrl held from the test keyboard is missed at times, and so
    // were clicks on the panel, so the selection held one tile or none. With both selected, both arrived there.
    if (Journey::UnderWine())
        GTEST_SKIP() << "under Wine 8 the clicks that select two tiles are not always taken";
    // Two selected tiles go out together; a copy takes them out of the tray.
    desk.App->Click(desk.Tile("b.txt").Centre());
    desk.App->HoldKeys("ctrl");
    desk.App->Click(desk.Tile("d.txt").Centre());
    desk.App->Click(desk.Tile("c.txt").Centre());
    desk.App->ReleaseKeys("ctrl");
    EXPECT_GT(desk.DragOut("b.txt", "dragging-two"), 200) << "the drag image of two tiles shows \"+1\"";
    desk.App->WaitFor([] { return false; }, 2s);
    for (const QString& line : desk.App->Log().filter(QRegularExpression("tray|drop|stage|drag")))
        std::cout << "app: " << line.toStdString() << std::endl;
    for (const QString& line : desk.Stage->Log())
        std::cout << "stage: " << line.toStdString() << std::endl;
    EXPECT_TRUE(desk.Arrived("b.txt"));
    EXPECT_TRUE(desk.Arrived("d.txt"));
    EXPECT_FALSE(QFile::exists(desk.Received + "/c.txt")) << "an unavailable file is left out of the drag";
    EXPECT_TRUE(QFile::exists(files[0])) << "the user's own file stays where it was";

    QFile::rename(files[2] + ".away", files[2]);
    desk.App->Click(desk.Pill());
    desk.Tile("c.txt");
    EXPECT_TRUE(desk.App->WaitUntilGone("?"));
    EXPECT_TRUE(desk.App->WaitUntilGone("b.txt")) << "a copy takes the files out of the tray";
    EXPECT_TRUE(desk.App->WaitUntilGone("d.txt")) << "both of them";

    // With Alt held the tile stays in the tray.
    desk.DragOut("c.txt", "dragging-with-alt", true);
    EXPECT_TRUE(desk.Arrived("c.txt"));
    EXPECT_TRUE(desk.Tile("c.txt").Bounds.isValid()) << "Alt keeps the entry";
}

TEST(Tray, PastedAndTemporaryFilesLiveInTheTrayAndGoToTheTrash)
{
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    const QString document = Text(own.filePath("Notes 'draft' 50%.txt"), "my notes");
    // A file in the temporary folder, as a program that saves an attachment there leaves it.
    QDir().mkpath(AppTempFolder());
    QTemporaryDir temporary(AppTempFolder() + "/attachment-XXXXXX");
    const QString attachment = Text(temporary.filePath("invoice.txt"), "invoice");
    // Another program has copied a picture (before the panel opens, so that its window does not close it).
    QProcess clipboard;
    if (Journey::UnderWine())
        clipboard.start("wine", {Journey::TestProgram("ClipboardStage")});
    else
        clipboard.start(Journey::TestProgram("ClipboardStage"));
    ASSERT_TRUE(clipboard.waitForStarted(10000));
    clipboard.write("image 64 48\n");
    QByteArray answer;
    for (int wait = 0; wait < 100 && !answer.contains("copied"); ++wait)
        if (clipboard.waitForReadyRead(100))
            answer += clipboard.readAll();
    ASSERT_TRUE(answer.contains("copied"));
    auto first = std::make_unique<TrayDesk>(QString(), QStringList{document, attachment});
    TrayDesk& desk = *first;
    desk.DropOnTray("drop-document-and-attachment");
    ASSERT_TRUE(desk.App->Find("invoice.txt"));
    const QString storedFiles = desk.App->DataFolder() + "/TrayFiles";
    EXPECT_TRUE(desk.App->WaitFor([&] { return QFile::exists(storedFiles + "/invoice.txt"); }))
        << "the temporary file is copied into the tray's own folder";

    if (Journey::UnderWine())
        GTEST_SKIP() << "under Wine 8 a picture copied by a second program reached the tray on Ctrl+V in one "
                        "of two runs";
    // Ctrl+V in the shelf pastes the picture as a file of the tray's own.
    desk.App->Click(desk.Tile("invoice.txt").Centre());
    desk.App->Keys("ctrl+v");
    ASSERT_TRUE(desk.App->Find("Pasted Image.png")) << "the pasted picture's tile";
    EXPECT_TRUE(QFile::exists(storedFiles + "/Pasted Image.png"));
    EXPECT_TRUE(QDir(AppTempFolder() + "/VorleQuibTemp").isEmpty()) << "nothing is left in the staging folder";

    // Renaming the pasted tile changes its label, not the file.
    desk.App->Click(desk.Tile("Pasted Image.png").Centre());
    desk.App->Keys("Return");
    desk.App->Keys("ctrl+a");
    desk.App->Type("Diagram");
    desk.App->Keys("Return");
    EXPECT_TRUE(desk.App->Find("Diagram"));
    EXPECT_TRUE(QFile::exists(storedFiles + "/Pasted Image.png"));
    desk.App->Screenshot("pasted-and-renamed");
    desk.App->End();
    desk.Stage->End();
    clipboard.closeWriteChannel();
    clipboard.waitForFinished(5000);

    // The attachment's original is gone when the program that saved it clears its temporary folder; the tray's
    // copy lives on across a restart.
    QFile::remove(attachment);
    {
        QFile settings(desk.App->DataFolder() + "/settings.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"openingWorkspace": "tray"})");
    }
    TrayDesk again(desk.App->DataHome());
    again.Tile("Diagram");
    EXPECT_LT(again.LeftOf("Notes 'draft' 50%.txt"), again.LeftOf("invoice.txt"));
    EXPECT_LT(again.LeftOf("invoice.txt"), again.LeftOf("Diagram"));
    EXPECT_FALSE(again.App->Find("?", 2s)) << "the stored copy is there, so no tile shows as missing";
    again.App->Screenshot("after-restart-with-copies");

    // Removing the tiles sends the tray's own copies to the trash and leaves the user's file where it is.
    again.App->Click(again.Tile("invoice.txt").Centre());
    again.App->HoldKeys("ctrl");
    again.App->Click(again.Tile("Diagram").Centre());
    again.App->Click(again.Tile("Notes 'draft' 50%.txt").Centre());
    again.App->ReleaseKeys("ctrl");
    again.App->Keys("Delete");
    EXPECT_TRUE(again.App->WaitUntilGone("Diagram"));
    EXPECT_TRUE(again.App->WaitUntilGone("invoice.txt"));
    EXPECT_TRUE(again.App->WaitUntilGone("Notes 'draft' 50%.txt"));
    EXPECT_EQ(Trashed(desk.App->DataHome()), (QStringList{"Pasted Image.png", "invoice.txt"}));
    EXPECT_FALSE(QFile::exists(storedFiles + "/invoice.txt"));
    QFile kept(document);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the user's own file stays";
    EXPECT_EQ(kept.readAll(), "my notes");
    again.App->Screenshot("removed");
}
