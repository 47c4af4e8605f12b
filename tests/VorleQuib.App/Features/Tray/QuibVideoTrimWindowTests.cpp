/*
 * Opens the trim editor the way the downloader does and checks which download it shows. A test
 * writes the history file first, then Present asks QuibVideoService for the editor and looks for
 * the window among the application's top-level widgets. The history file and the service's editor
 * callback outlive a single test, so the fixture sets them up before each one and clears them
 * after it.
 */
#include "EmptyTrayTest.h"
#include "TrimEditorTesting.h"
#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimPanel.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimWindow.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Tray/QuibVideoHistory.h"
#include "support/Support.h"

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// The downloader's history written as given, newest first, and the editor opened through the downloader.
class TrimWindowTest : public EmptyTrayTest {
protected:
    void SetUp() override
    {
        EmptyTrayTest::SetUp();
        historyPath_ = TrayService::DataFolder() + "/quib_video_history.json";
        // A test that records nothing must find no history, whatever an earlier run left behind.
        QFile::remove(historyPath_);
        QuibVideoService::SetTrimEditor(&QuibVideoTrimWindow::Present);
    }

    void TearDown() override
    {
        if (window_)
            window_->close();
        // Lets the work queued by the close run while the callback and the history file are still
        // in place.
        RunPendingEvents();
        QuibVideoService::SetTrimEditor({});
        QFile::remove(historyPath_);
        EmptyTrayTest::TearDown();
    }

    /// A file at each path (the missing ones are removed after), recorded oldest first.
    void Record(const QStringList& existing, const QStringList& missing = {})
    {
        QuibVideoHistoryStore store(historyPath_);
        std::vector<QuibVideoHistoryItem> list;
        // The missing files are recorded first and so count as the older ones; the last path in
        // existing becomes the newest entry.
        for (const QString& path : missing + existing) {
            folder_.Write(QDir(folder_.Path()).relativeFilePath(path), "bytes");
            // Each call gets the list the previous one returned, so the entries add up instead of
            // replacing one another.
            list = store.Record(*QuibVideoHistoryItem::Make(path), list);
        }
        for (const QString& path : missing)
            QFile::remove(path);
    }

    void Present(const std::optional<QString>& path)
    {
        QuibVideoService::PresentTrim(path);
        window_ = QApplication::topLevelWidgets().isEmpty() ? nullptr : Find();
        ASSERT_NE(window_, nullptr);
    }

    // Hidden windows are passed over, so one that is closed but not yet deleted is not mistaken
    // for the new one. Null when none is visible.
    static QuibVideoTrimWindow* Find()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QuibVideoTrimWindow*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

    QStringList Texts() const { return ShownTexts(window_->Body()); }

    TempFolder folder_;
    QString historyPath_;
    // Turns null by itself when Qt deletes the window, so TearDown can still test it after a test
    // has closed the window.
    QPointer<QuibVideoTrimWindow> window_;
};

} // namespace

TEST_F(TrimWindowTest, WithoutHistoryShowsThatNothingWasDownloaded)
{
    Present(std::nullopt);
    EXPECT_EQ(window_->Subtitle(), Strings::Format("TrimRecentCount", 0));
    EXPECT_TRUE(Texts().contains(Strings::Get("TrimNoHistory")));
    EXPECT_TRUE(Texts().contains(Strings::Get("TrimNoDownloads")));
    EXPECT_EQ(window_->Panel(), nullptr);
}

// The empty editor has no current file: every row is compared with nothing, and missing files are listed
// dimmed, none of them clickable.
TEST_F(TrimWindowTest, WithOnlyMissingFilesListsThemAndOpensNone)
{
    Record({}, {folder_.Path("gone one.mp4"), folder_.Path("gone two.mp4")});
    Present(std::nullopt);
    EXPECT_EQ(window_->Subtitle(), Strings::Format("TrimRecentCount", 2));
    const QStringList texts = Texts();
    EXPECT_TRUE(texts.contains(Strings::Get("TrimNoAvailable")));
    EXPECT_TRUE(texts.contains(
        Strings::Format("TrimUnavailable", QDir::toNativeSeparators(folder_.Path("gone two.mp4")))));
    EXPECT_FALSE(window_->IsCurrent(folder_.Path("gone one.mp4")));
    // Asking for a missing file directly must change nothing either: no panel appears and the same
    // message stays.
    window_->Switch(folder_.Path("gone one.mp4"));
    EXPECT_EQ(window_->Panel(), nullptr);
    EXPECT_TRUE(Texts().contains(Strings::Get("TrimNoAvailable")));
}

// Switching replaces the panel and disposes the old one; the open file, however its path is spelt, and a
// closed window switch to nothing.
TEST_F(TrimWindowTest, SwitchesToAnotherDownloadButNotToTheOneOpen)
{
    const QString first = folder_.Path("first.mp4");
    const QString second = folder_.Path("second.mp4");
    Record({first, second});
    Present(second);
    ASSERT_NE(window_->Panel(), nullptr);
    EXPECT_EQ(window_->Subtitle(), Strings::Format("TrimSubtitle", "second.mp4"));
    // A QPointer, because the switch may delete the old panel at once or only dispose it and
    // delete it later; the check below accepts both.
    QPointer<QuibVideoTrimPanel> old = window_->Panel();

    window_->Switch(folder_.Path("./second.mp4"));
    EXPECT_EQ(window_->Panel(), old.data());
    window_->Switch(first);
    ASSERT_NE(window_->Panel(), nullptr);
    EXPECT_NE(window_->Panel(), old.data());
    EXPECT_EQ(window_->Panel()->Path(), first);
    EXPECT_TRUE(!old || old->IsDisposed());
    // This test makes no folder x, so the two spellings have to match without it existing on disk.
    EXPECT_TRUE(window_->IsCurrent(folder_.Path("x/../first.mp4")));

    // Taken before the close, since the panel cannot be reached through window_ once the window is
    // gone.
    QPointer<QuibVideoTrimPanel> last = window_->Panel();
    window_->close();
    EXPECT_TRUE(WaitUntil([&] { return !window_; }));
    EXPECT_TRUE(!last || last->IsDisposed());
}
