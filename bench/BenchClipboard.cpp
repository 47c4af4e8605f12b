// A search keystroke in the clipboard history of 1,000 entries, every fourth a stored picture of full-screen
// size, and one copied text of 100 MB: each typed character, from the change of the search text to the end of
// the frame drawn at once, and to the end of the frame that shows its result, in the shelf's panel in a window.
// Prints the median and the slowest times. Usage: BenchClipboard

#include "VorleQuib.App/Features/Pasteboard/ClipboardPanel.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardService.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace VorleQuib;

// The history, its pictures and the settings are all put in the temporary folder before Initialize
// is given the store and that folder, and the panel is made only after that, so the order of these
// steps matters. None of this preparation is inside a timed stretch.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    ClipboardSnapshot snapshot;
    const Instant start = Now();
    QImage picture(1920, 1080, QImage::Format_ARGB32);
    picture.fill(QColor(40, 120, 220));
    // A diagonal of single pixels that starts again at the top when it runs out of rows: x = 1079
    // lands in row 1079, x = 1080 in row 0 and x = 1919 in row 839.
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixelColor(x, x % picture.height(), QColor(250, 200, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const ClipboardPayloadStorage storage(QDir(folder.path()).filePath("Clipboard/Payloads"));
    // The entries 3, 7, up to 999 become pictures, 250 in all. Entry 0 is the newest and each one
    // after it is a second older.
    for (int i = 0; i < 1000; ++i) {
        ClipboardItem item;
        item.Title = QStringLiteral("entry %1 of the history, with a few words to search").arg(i);
        item.CapturedAt = item.LastCopiedAt = start - std::chrono::seconds(i);
        if (i % 4 == 3) {
            ClipboardDraft draft = ClipboardText::MakeImageDraft(png, item.Title, {});
            // The payload is stored under the id of the entry that will point to it through
            // AssetPath.
            draft.Id = item.Id;
            item.ContentType = ClipboardContentType::Image;
            item.AssetPath = storage.Store(draft).AssetPath;
            // The 250 pictures share the same bytes, so the index is added to keep their hashes
            // apart.
            item.ContentHash = *draft.ContentHash + QString::number(i);
            item.ByteCount = png.size();
        } else {
            item.TextContent = item.Title;
            item.ContentHash = ClipboardText::TextHash(ClipboardContentType::Text, *item.TextContent);
        }
        snapshot.Items.push_back(item);
    }
    // And one copied text of 100 MB, which is searched off the UI thread.
    ClipboardItem large;
    large.Title = QStringLiteral("a large copied text");
    // The typed text has no x in it, so no part of this text can match early and cut the search
    // short.
    large.TextContent = QString(100'000'000, QLatin1Char('x'));
    large.ByteCount = large.TextContent->size();
    large.ContentHash = ClipboardText::TextHash(ClipboardContentType::Text, *large.TextContent);
    // The extra half second puts this entry strictly between entry 500 and entry 501, so that it
    // shares its time with neither.
    large.CapturedAt = large.LastCopiedAt = start - std::chrono::seconds(500) - std::chrono::milliseconds(500);
    snapshot.Items.push_back(large);
    Files::Replace(QDir(folder.path()).filePath("Clipboard/history.json"),
                   ClipboardHistoryFile::Write(snapshot));
    auto store = SettingsStore::Load(folder.filePath("settings.json"));
    ClipboardSettings settings;
    settings.UnlimitedHistory = true;
    store->Set<ClipboardSettings>("clipboardSettings", settings);
    ClipboardService::Instance().Initialize(*store, folder.path());

    ElementWindow window;
    ClipboardPanelHost host;
    host.Placement = ClipboardLocation::Bottom;
    host.ScreenWidth = 1600;
    auto& panel = window.SetContent<Grid>().Add<ClipboardPanel>(host);
    window.resize(1600, 360);
    window.show();
    // Showing the window only queues work; these passes let layout and first painting happen
    // before the clock starts.
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();

    std::vector<double> times;
    std::vector<double> results;
    const QString typed = QStringLiteral("entry 99");
    // Three rounds of the eight prefixes, from "e" to "entry 99", give 24 samples in each list.
    for (int round = 0; round < 3; ++round) {
        for (int length = 1; length <= typed.size(); ++length) {
            QElapsedTimer clock;
            clock.start();
            panel.SearchBox().SetText(typed.left(length));
            QApplication::processEvents();
            // A repaint draws before it returns, so the frame is inside the measured time; an
            // update would only queue it.
            window.View().viewport()->repaint();
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            // The clock keeps running from the keystroke, so a result's time includes the first
            // frame. Events must go on being handled here, as the search ends while the UI thread
            // is still serving its loop.
            while (panel.IsSearching())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            window.View().viewport()->repaint();
            results.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        // Clearing the box is not timed; it lets the next round start again from an empty search.
        panel.SearchBox().SetText(QString());
        QApplication::processEvents();
    }
    std::ranges::sort(times);
    std::ranges::sort(results);
    std::printf("search keystroke: median %.2f ms, slowest %.2f ms over %zu keystrokes with %zu entries\n",
                times[times.size() / 2], times.back(), times.size(), snapshot.Items.size());
    std::printf("until the cards show its result: median %.2f ms, slowest %.2f ms\n",
                results[results.size() / 2], results.back());
    return 0;
}
