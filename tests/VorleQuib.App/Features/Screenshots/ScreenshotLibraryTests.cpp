/*
 * Tests the library that follows a screenshot folder, and the capture that saves and copies a
 * picture. The library tests change real files in a temporary folder and wait until the list or
 * the sent names catch up, because the folder's reports arrive later. The capture tests pass in
 * their own grab, and their own clipboard where one is reached, and wait for the result callback
 * before they look at files or logs.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenCapture.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotLibrary.h"
#include "VorleQuib.Core/Screenshots/ScreenshotWidgetSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

// The order of the members matters: the store loads from data_, folder_ lies in pictures_, and
// library_ takes folder_ and a callback that writes to sent_. Destruction runs the other way, so
// the library goes before the list and the folders it uses.
class ScreenshotLibraryTest : public ::testing::Test {
protected:
    TempFolder data_;
    TempFolder pictures_;
    std::unique_ptr<SettingsStore> store_ = SettingsStore::Load(data_.Path("settings.json"));
    SettingsStore& settings_ = *store_;
    QStringList sent_;
    QString folder_ = pictures_.Path("Screenshots");
    // Keeps the bare file name, so that the tests can compare without the temporary path.
    ScreenshotLibrary library_{folder_, [this](const QString& path) { sent_ << QFileInfo(path).fileName(); }};

    // Start gets this same store, which is how a change made here reaches a library that is
    // already running.
    void SendToTray(bool on)
    {
        settings_.Edit<ScreenshotWidgetSettings>(ScreenshotWidgetSettings::Key,
                                                 [on](ScreenshotWidgetSettings& s) { s.SendsToTray = on; });
    }

    // The folder must exist by now, through Start or mkpath, because saving does not make it. The
    // format is named outright, so the content does not depend on the extension.
    QString Picture(const QString& name)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = folder_ + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Keeps the order of Recent(), so a comparison with a list checks the order as well as the
    // names.
    QStringList Listed() const
    {
        QStringList names;
        for (const Screenshot& shot : library_.Recent())
            names << shot.Name();
        return names;
    }
};

} // namespace

TEST_F(ScreenshotLibraryTest, CreatesAMissingFolderAndFollowsNewRenamedAndDeletedImages)
{
    // Up to here folder_ is just a path; Start has to make the folder and begin watching it.
    library_.Start(settings_);
    EXPECT_TRUE(QFileInfo(folder_).isDir());
    EXPECT_TRUE(library_.Recent().empty());
    ASSERT_TRUE(library_.IsWatching());

    Picture("a.png");
    // The text file is in place before the wait begins, and the list must still come to a.png
    // alone.
    QFile text(folder_ + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_TRUE(WaitUntil([&] { return Listed() == QStringList{"a.png"}; }))
        << Listed().join(",").toStdString();

    // The new name also changes the case of the extension, which must not drop the picture from
    // the list.
    QFile::rename(folder_ + "/a.png", folder_ + "/b.PNG");
    EXPECT_TRUE(WaitUntil([&] { return Listed() == QStringList{"b.PNG"}; }))
        << Listed().join(",").toStdString();
    QFile::remove(folder_ + "/b.PNG");
    EXPECT_TRUE(WaitUntil([&] { return Listed().isEmpty(); }));
    EXPECT_TRUE(sent_.isEmpty()) << "sending is off by default";
}

// A watcher of a folder that went has nothing more to tell: the folder and the watcher are made again.
TEST_F(ScreenshotLibraryTest, MakesTheFolderAndItsWatcherAgainWhenTheFolderGoes)
{
    library_.Start(settings_);
    Picture("a.png");
    ASSERT_TRUE(WaitUntil([&] { return Listed() == QStringList{"a.png"}; }));
    // Set up before the removal, so that the watcher's error is caught in the log.
    LogCapture log;
    ASSERT_TRUE(QDir(folder_).removeRecursively());
    // Both parts are needed: the picture below can be saved only once the folder is back, and an
    // empty list shows that the old one was forgotten.
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo(folder_).isDir() && Listed().isEmpty(); }))
        << Listed().join(",").toStdString();
    // Wine's watcher goes on after its folder was removed and made again, and reports nothing.
    if (!RunsUnderWine()) {
        EXPECT_GE(log.Count("screenshots: watcher error: "), 1);
    }

    // A picture made now is listed only if the new folder is really being watched, not merely
    // there.
    Picture("b.png");
    EXPECT_TRUE(WaitUntil([&] { return Listed() == QStringList{"b.png"}; }))
        << Listed().join(",").toStdString();
    library_.Stop();
    EXPECT_FALSE(library_.IsWatching());
}

TEST_F(ScreenshotLibraryTest, SendsEachNewImageToTheTrayOnceWhileTheOptionIsOn)
{
    // The folder is made by hand because this picture has to be there before Start.
    QDir().mkpath(folder_);
    Picture("before.png");
    library_.Start(settings_);
    SendToTray(true);
    EXPECT_TRUE(sent_.isEmpty()) << "what was there before the option is not sent";

    Picture("new.png");
    EXPECT_TRUE(WaitUntil([&] { return sent_ == QStringList{"new.png"}; })) << sent_.join(",").toStdString();
    // Renamed away and back, or reported twice: still handled once.
    QFile::rename(folder_ + "/new.png", folder_ + "/other.png");
    // A new name counts as a new image, so the renamed file is sent a second time as other.png.
    EXPECT_TRUE(WaitUntil([&] { return sent_.size() == 2; }));
    // NEW.png differs from the first name sent in case alone, and the direct OnCreated call
    // reports that name once more. Neither may add to sent_, so names already handled have to
    // match without regard to case.
    QFile::rename(folder_ + "/other.png", folder_ + "/NEW.png");
    library_.OnCreated(folder_ + "/new.png");
    // Runs what is still queued, so that a second sending posted by the call would be counted.
    RunPendingEvents();
    EXPECT_EQ(sent_, (QStringList{"new.png", "other.png"}));

    SendToTray(false);
    Picture("later.png");
    // The list is waited for first: once it holds later.png the library has seen the file, and an
    // unchanged count means it was held back rather than not yet noticed.
    EXPECT_TRUE(WaitUntil([&] { return Listed().contains("later.png"); }));
    EXPECT_EQ(sent_.size(), 2);
}

TEST_F(ScreenshotLibraryTest, WaitsForAFileThatIsStillBeingWritten)
{
    library_.Start(settings_);
    SendToTray(true);
    QFile file(folder_ + "/slow.png");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This wait and the next are meant to run out, so the test takes at least 1.7 seconds.
    EXPECT_FALSE(WaitUntil([&] { return !sent_.isEmpty(); }, 1s)) << "not while empty and open";
    file.write("partial");
    // Moves the bytes out of QFile's buffer into the file. From here on it is no longer empty, and
    // the open handle alone holds the sending back.
    file.flush();
    EXPECT_FALSE(WaitUntil([&] { return !sent_.isEmpty(); }, 0.7s)) << "not while its writer has it open";
    file.close();
    // The content is no valid PNG, so sending must not depend on the picture being readable.
    EXPECT_TRUE(WaitUntil([&] { return sent_ == QStringList{"slow.png"}; }, 5s));
}

TEST(ScreenCapture, SavesTheGrabAsAPngAndNamesASecondOneApart)
{
    TempFolder pictures;
    const QString folder = pictures.Path("Screenshots");
    QImage screen(64, 48, QImage::Format_RGB32);
    screen.fill(QColor(10, 200, 30));
    const auto grab = [&](const CaptureRect&) { return std::optional<QImage>(screen); };
    std::vector<ScreenCapture::Saved> results;
    // Both captures start before either is waited for, so they may pick their names at nearly the
    // same moment. Neither may overwrite the other, which the two files counted at the end
    // confirm.
    for (int i = 0; i < 2; ++i)
        ScreenCapture::CaptureAsync(
            {0, 0, 64, 48}, false, folder, [&](ScreenCapture::Saved saved) { results.push_back(saved); }, grab);
    ASSERT_TRUE(WaitUntil([&] { return results.size() == 2; }));
    ASSERT_TRUE(results[0].Path && results[1].Path);
    EXPECT_NE(*results[0].Path, *results[1].Path);
    EXPECT_FALSE(results[0].Copied) << "no clipboard without the flag";
    const QImage saved(*results[1].Path);
    EXPECT_EQ(saved.size(), QSize(64, 48));
    // PNG keeps colours exactly, so the pixel can be compared without a tolerance.
    EXPECT_EQ(saved.pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

// The pool saves the file; the clipboard, on the UI thread, gets the very bytes saved, and only then is the
// result told.
TEST(ScreenCapture, CopiesTheSavedBytesOnTheUiThreadBeforeTellingTheResult)
{
    TempFolder pictures;
    QImage screen(320, 200, QImage::Format_RGB32);
    screen.fill(QColor(200, 40, 90));
    QThread* grabbedOn = nullptr;
    QThread* copiedOn = nullptr;
    QByteArray copied;
    std::optional<ScreenCapture::Saved> result;
    ScreenCapture::CaptureAsync(
        {0, 0, 320, 200}, true, pictures.Path("Screenshots"),
        [&](ScreenCapture::Saved saved) {
            EXPECT_FALSE(copied.isEmpty()) << "the clipboard comes before the result";
            result = saved;
        },
        [&](const CaptureRect&) {
            grabbedOn = QThread::currentThread();
            return std::optional<QImage>(screen);
        },
        [&](const QByteArray& png, const QImage& image) {
            copiedOn = QThread::currentThread();
            EXPECT_EQ(image.size(), QSize(320, 200));
            copied = png;
        });
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->Path);
    EXPECT_TRUE(result->Copied);
    // The application object lives on the UI thread, so its thread is the one that both callbacks
    // are measured against.
    EXPECT_NE(grabbedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(copiedOn, QCoreApplication::instance()->thread());
    QFile file(*result->Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: a picture encoded a second time for the clipboard would not have to
    // match.
    EXPECT_EQ(file.readAll(), copied);
}

TEST(ScreenCapture, ReportsAnEmptyGrabAsAFailure)
{
    TempFolder pictures;
    LogCapture log;
    std::optional<ScreenCapture::Saved> result;
    ScreenCapture::CaptureAsync(
        {3, 4, 64, 48}, true, pictures.Path("Screenshots"), [&](ScreenCapture::Saved saved) { result = saved; },
        [](const CaptureRect&) { return std::optional<QImage>(); });
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->Path);
    // The copy flag was set, but without a picture there is nothing to copy.
    EXPECT_FALSE(result->Copied);
    // The message gives the size first and then the corner, so {3, 4, 64, 48} reads as 64x48 at
    // 3,4.
    EXPECT_TRUE(log.Contains("screenshots: capture failed: screen copy returned nothing for 64x48 at 3,4"));
}

TEST(ScreenCapture, TriesTheClipboardFourTimesAndKeepsTheFile)
{
    // failures is how many of the first tries throw, and logged is how many failed tries the log
    // must show. With 2, tries one and two throw and the third succeeds: two log lines, three
    // calls. With 9, all four tries throw and the result is false.
    const struct {
        int failures;
        bool copied;
        int logged;
    } cases[] = {{0, true, 0}, {2, true, 2}, {9, false, 4}};
    for (const auto& [failures, copied, logged] : cases) {
        // A fresh capture for each case, so that the counts do not add up across cases.
        LogCapture log;
        int calls = 0;
        std::optional<bool> result;
        ScreenCapture::CopyAsync(
            "png", QImage(), [&](bool done) { result = done; },
            [&](const QByteArray&, const QImage&) {
                if (++calls <= failures)
                    throw CaptureError("held by another program", 0x800401D0u);
            });
        ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 5s)) << failures;
        EXPECT_EQ(*result, copied) << failures;
        EXPECT_EQ(log.Count("screenshots: copy to clipboard failed (try "), logged) << failures;
        // One call more than the failures, but no more than four: min(2 + 1, 4) = 3 and min(9 + 1,
        // 4) = 4.
        EXPECT_EQ(calls, std::min(failures + 1, 4)) << failures;
    }
    LogCapture log;
    std::optional<bool> result;
    ScreenCapture::CopyAsync(
        "png", QImage(), [&](bool done) { result = done; },
        [](const QByteArray&, const QImage&) { throw CaptureError("busy", 0x800401D0u); });
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 5s));
    // Tries are numbered from 1, and the line carries the error's type, its code in hex and its
    // text.
    EXPECT_TRUE(log.Contains("(try 1): CaptureError 0x800401D0 busy")) << log.Lines().join('\n').toStdString();
}
