#pragma once

// What the tray's journeys share: the user's own files, another program that drags them, the program, and
// converting the files dropped on it.

#include "support/Journey.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iostream>

namespace VorleQuib {

namespace {

// Not every journey uses every helper.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"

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

    /// Both programs at the display scale given, or at the desktop's.
    TrayDesk(const QString& dataHome = {}, const QStringList& files = {}, std::optional<double> scale = {})
    {
        Received = Home.filePath("received");
        QDir().mkpath(Received);
        Files = files;
        App = std::make_unique<Journey>(JourneyOptions{.Scale = scale, .DataHome = dataHome});
        QStringList arguments{"--into", Native(Received)};
        for (const QString& file : Files)
            arguments << Native(file);
        Stage = std::make_unique<Journey>(JourneyOptions{.Program = Journey::TestProgram("DragStage"),
                                                         .Arguments = arguments,
                                                         .Scale = scale,
                                                         .Beside = true});
        // The other program comes to the front, as one does before dragging from it.
        Stage->Click(Stage->Get("Stage drop zone").Centre());
    }

    QPoint Pill()
    {
        const QImage screen = App->Screenshot("desk");
        return {screen.width() / 2, 4};
    }

    /// Drags the stage's files onto the pill and drops them on the tray tile, looking at the drop area first.
    void DropOnTray(const QString& screenshot) { DropOn("Drop files here", screenshot); }

    /// Drags the stage's files onto the pill and drops them on the drop area's tile of that name.
    /// A busy machine can lose the X server's test input in the middle of a drag, so that the drag never
    /// reaches the pill (the drop area does not come up) or the drop never reaches the overlay (its log names
    /// no drop): the hand then drags once more, and says so.
    void DropOn(const QString& tile, const QString& screenshot)
    {
        const auto drops = [&] { return App->Log().filter(QRegularExpression("drop area: \\d+ file")).size(); };
        const qsizetype before = drops();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            App->PressAndMove(Stage->Get("Stage files").Centre(), Pill(), 24);
            if (attempt == 1 && !App->Find(tile, 10s)) {
                App->Screenshot(screenshot + "-no-drop-area");
                App->Release();
                std::cout << "the drop area did not come up for " << tile.toStdString() << "; dragging again"
                          << std::endl;
                App->MoveTo(Stage->Get("Stage files").Centre());
                continue;
            }
            const AccessibleElement tray = App->Get(tile);
            EXPECT_TRUE(App->Find("Share")) << "files offer the share tile";
            EXPECT_TRUE(App->Find("Convert")) << "and the convert tile";
            App->MoveTo(tray.Centre() + QPoint(0, 10));
            App->MoveTo(tray.Centre());
            App->WaitFor([] { return false; }, 1s);
            App->Screenshot(screenshot);
            App->Release();
            if (App->WaitFor([&] { return drops() > before; }, 3s) || attempt == 2)
                break;
            std::cout << "the drop on " << tile.toStdString() << " did not arrive; dragging again" << std::endl;
            App->MoveTo(Stage->Get("Stage files").Centre());
        }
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

    /// Selects the tiles: the first with a click, the others with Ctrl held. Under Wine a Ctrl held from the
    /// test keyboard is missed at times, so there the selection controls select every tile in one click.
    void Select(const QStringList& tiles)
    {
        if (Journey::UnderWine()) {
            App->Click(App->Get("Select all").Centre());
            EXPECT_TRUE(App->Find("Done")) << "selection mode is on";
            return;
        }
        App->Click(Tile(tiles.front()).Centre());
        App->HoldKeys("ctrl");
        for (const QString& tile : tiles.mid(1))
            App->Click(Tile(tile).Centre());
        App->ReleaseKeys("ctrl");
    }

    /// The tiles' left edges, to tell their order.
    int LeftOf(const QString& name) { return App->Get(name).Bounds.left(); }
};

/// Drops the files on the convert tile, taps the format's card and waits for the run's log line; returns the
/// output folder the line names.
QString ConvertTo(TrayDesk& desk, const QString& label, const QString& screenshot)
{
    desk.DropOn("Convert", screenshot + "-drop");
    const int before = int(desk.App->Log().filter("file(s) converted to").size());
    desk.App->Get("Convert to " + label);
    desk.App->Screenshot(screenshot + "-panel");
    desk.App->Click("Convert to " + label);
    desk.App->Screenshot(screenshot + "-running");
    EXPECT_TRUE(
        desk.App->WaitFor([&] { return desk.App->Log().filter("file(s) converted to").size() > before; }, 120s))
        << "the run ends";
    // The card shows its end once the run's line is written.
    desk.App->WaitUntilGone("Converting to " + label + QString::fromUtf8("\u2026"), 10s);
    desk.App->Screenshot(screenshot + "-done");
    for (const QString& entry : desk.App->Log().filter("converter: "))
        std::cout << "app: " << entry.toStdString() << std::endl;
    const QString line = desk.App->Log().filter("file(s) converted to").last();
    static const QRegularExpression folder(R"( in (.*), \d+ failed$)");
    return Journey::ReachablePath(folder.match(line).captured(1));
}

/// Files in the desktop's trash, by name: Wine's recycle bin puts them there too.
QStringList Trashed(const QString& dataHome)
{
    return QDir(dataHome + "/Trash/files")
        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

#pragma GCC diagnostic pop

} // namespace

} // namespace VorleQuib
