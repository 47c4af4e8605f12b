// The file tray as a person uses it: files dragged from another program onto the pill land in the tray with
// their thumbnails and stay there after a restart; tiles are renamed, dragged out into the other program (and
// leave the tray, unless Alt is held), and a file deleted outside shows as missing until it comes back.

#include "TrayDesk.h"
#include "support/Journey.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <iostream>

using namespace VorleQuib;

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
    // A file deleted outside turns its tile unavailable at once, and it recovers when it comes back. The panel
    // stays open all along, so it is the folder's watcher that tells the tray, not the panel's look on opening.
    // The panel may still be closing after the drag: the pointer comes back onto it and rests on a tile.
    desk.App->MoveTo(desk.Pill() - QPoint(2, 0));
    desk.App->MoveTo(desk.Pill());
    desk.App->MoveTo(desk.Tile("c.txt").Centre() - QPoint(0, 30));
    desk.App->MoveTo(desk.Tile("b.txt").Centre());
    EXPECT_FALSE(desk.App->Find("?", 1s)) << "nothing is missing yet";
    ASSERT_TRUE(desk.App->Find("c.txt", 1s)) << "the panel stays open";
    QFile::rename(files[2], files[2] + ".away");
    EXPECT_TRUE(desk.App->Find("?")) << "the missing tile's mark";
    desk.App->Screenshot("missing-file");
    QFile::rename(files[2] + ".away", files[2]);
    EXPECT_TRUE(desk.App->WaitUntilGone("?")) << "back, with the panel still open";
    QFile::rename(files[2], files[2] + ".away");
    EXPECT_TRUE(desk.App->Find("?")) << "and missing again";

    // Two selected tiles go out together; a copy takes them out of the tray.
    desk.Select({"b.txt", "d.txt", "c.txt"});
    EXPECT_TRUE(desk.DragOut("b.txt", "dragging-two") > 200 || Journey::UnderWine())
        << "the drag image of two tiles shows \"+1\"";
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

    // Ctrl+V in the shelf pastes the picture as a file of the tray's own.
    desk.App->Click(desk.Tile("invoice.txt").Centre());
    desk.App->Keys("ctrl+v");
    // Under Wine 8 the picture of a second program reached the tray in one of two runs; there the rest of the
    // journey goes on without it.
    const bool pasted = desk.App->Find("Pasted Image.png").has_value();
    if (!Journey::UnderWine() || pasted) {
        ASSERT_TRUE(pasted) << "the pasted picture's tile";
        EXPECT_TRUE(QFile::exists(storedFiles + "/Pasted Image.png"));
        EXPECT_TRUE(QDir(AppTempFolder() + "/VorleQuibTemp").isEmpty())
            << "nothing is left in the staging folder";

        // Renaming the pasted tile changes its label, not the file.
        desk.App->Click(desk.Tile("Pasted Image.png").Centre());
        desk.App->Keys("Return");
        desk.App->Keys("ctrl+a");
        desk.App->Type("Diagram");
        desk.App->Keys("Return");
        EXPECT_TRUE(desk.App->Find("Diagram"));
        EXPECT_TRUE(QFile::exists(storedFiles + "/Pasted Image.png"));
        desk.App->Screenshot("pasted-and-renamed");
    } else {
        std::cout << "the picture did not reach the tray under Wine; going on without it" << std::endl;
    }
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
    // A run that ended while it copied dropped text leaves its staging folder behind; the next start clears it.
    const QString leftover = AppTempFolder() + "/VorleQuibTemp/0123456789abcdef0123456789abcdef";
    QDir().mkpath(leftover);
    Text(leftover + "/Dropped Text.txt", "left behind");
    TrayDesk again(desk.App->DataHome());
    again.Tile("invoice.txt");
    EXPECT_TRUE(again.App->WaitFor([&] { return !QFile::exists(leftover); })) << "the leftover staging folder";
    EXPECT_TRUE(again.App->WaitForLog("tray: cleared 1 staging folder(s) left by an earlier run"));
    EXPECT_LT(again.LeftOf("Notes 'draft' 50%.txt"), again.LeftOf("invoice.txt"));
    if (pasted) {
        EXPECT_LT(again.LeftOf("invoice.txt"), again.LeftOf("Diagram"));
    }
    EXPECT_FALSE(again.App->Find("?", 2s)) << "the stored copy is there, so no tile shows as missing";
    again.App->Screenshot("after-restart-with-copies");

    // Removing the tiles sends the tray's own copies to the trash (under Wine, the recycle bin, which puts them
    // there too) and leaves the user's file where it is.
    again.Select({"invoice.txt", "Diagram", "Notes 'draft' 50%.txt"});
    if (Journey::UnderWine())
        again.App->Click(again.App->Get("Remove the selected files").Centre());
    else
        again.App->Keys("Delete");
    EXPECT_TRUE(again.App->WaitUntilGone("Diagram"));
    EXPECT_TRUE(again.App->WaitUntilGone("invoice.txt"));
    EXPECT_TRUE(again.App->WaitUntilGone("Notes 'draft' 50%.txt"));
    const QStringList copies =
        pasted ? QStringList{"Pasted Image.png", "invoice.txt"} : QStringList{"invoice.txt"};
    EXPECT_EQ(Trashed(desk.App->DataHome()), copies);
    EXPECT_FALSE(QFile::exists(storedFiles + "/invoice.txt"));
    QFile kept(document);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the user's own file stays";
    EXPECT_EQ(kept.readAll(), "my notes");
    again.App->Screenshot("removed");
}
