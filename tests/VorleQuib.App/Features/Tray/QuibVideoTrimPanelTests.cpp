#include "EmptyTrayTest.h"
#include "TrimEditorTesting.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimPanel.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimTimelineView.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Tray/PathRules.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

bool OnLinux()
{
    return !PathRules::ThisSystem().Windows;
}

/// A panel on a clip in its own folder, loaded; the saved paths are collected.
class TrimPanelTest : public EmptyTrayTest {
protected:
    /// False when the clip cannot be made or played here.
    bool Open(int seconds = 4)
    {
        clip_ = folder_.Path("clip.mp4");
        if (!MakeClip(clip_, seconds))
            return false;
        OpenPath(clip_);
        // The length and the strip's 18 frames take some 30 s under ThreadSanitizer.
        return WaitUntil([&] { return !panel_->IsLoading(); }, 120s) && panel_->Duration() > 0;
    }

    void OpenPath(const QString& path)
    {
        panel_ = std::make_unique<QuibVideoTrimPanel>(path, [&](const QString& saved) { saved_ << saved; });
    }

    void Select(double start, double end)
    {
        panel_->Timeline().SelectionChanged.Raise(QuibVideoTrimSelection{start, end}, start);
    }

    /// Puts a stand-in ffmpeg first on the search path.
    void StandInFfmpeg(const QByteArray& script)
    {
        const QString bin = folder_.Path("bin");
        QDir().mkpath(bin);
        QFile file(bin + "/ffmpeg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ':' + oldPath_);
    }

    void TearDown() override
    {
        panel_.reset();
        if (!oldPath_.isNull())
            qputenv("PATH", oldPath_);
        RunPendingEvents();
        EmptyTrayTest::TearDown();
    }

    TempFolder folder_;
    QString clip_;
    QStringList saved_;
    QByteArray oldPath_;
    std::unique_ptr<QuibVideoTrimPanel> panel_;
};

} // namespace

// A video loads into the strip's 18 frames and the range label; a save writes the selected range beside the
// source under a name that never overwrites, hands it on and says where it went.
TEST_F(TrimPanelTest, LoadsTheVideoAndSavesTheSelectedRangeBesideIt)
{
    if (!OnLinux())
        GTEST_SKIP() << "the clips are made and cut with the system's ffmpeg";
    if (!Open())
        GTEST_SKIP() << "needs ffmpeg";
    EXPECT_NEAR(panel_->Duration(), 4, 0.1);
    EXPECT_EQ(panel_->Timeline().Frames().Count(), 18);
    EXPECT_NE(dynamic_cast<const Image*>(panel_->Timeline().Frames().Children()[0]), nullptr);
    EXPECT_EQ(panel_->RangeLabel().Text(), "0:00 – 0:04");
    EXPECT_EQ(panel_->Overlay().Count(), 0);
    EXPECT_EQ(panel_->Controls().Opacity() > 0 && panel_->Controls().IsHitTestVisible(), true);

    Select(1, 3);
    EXPECT_EQ(panel_->RangeLabel().Text(), "0:01 – 0:03");
    EXPECT_DOUBLE_EQ(panel_->Playhead(), 1);
    for (const char* name : {"clip trim 1-3s.mp4", "clip trim 1-3s 2.mp4"}) {
        panel_->SaveTrim();
        EXPECT_TRUE(panel_->IsExporting());
        panel_->CopyTrim(); // ignored while the save runs
        ASSERT_TRUE(WaitUntil([&] { return !panel_->IsExporting(); }, 60s));
        ASSERT_FALSE(saved_.isEmpty()) << ShownTexts(*panel_).join(" | ");
        EXPECT_EQ(QFileInfo(saved_.back()).fileName(), name);
        EXPECT_NEAR(ProbedLength(saved_.back()), 2, 0.1);
        EXPECT_TRUE(ShownTexts(panel_->Overlay()).contains(Strings::Get("VideoSaved")));
    }
    EXPECT_EQ(saved_.size(), 2);
}

// The video plays from the selection's start and stops where the selection ends, the playhead at its end.
TEST_F(TrimPanelTest, PlaysInsideTheSelectionAndStopsAtItsEnd)
{
    if (!OnLinux())
        GTEST_SKIP() << "the clips are made with the system's ffmpeg";
    if (!Open())
        GTEST_SKIP() << "needs ffmpeg";
    Select(1, 1.6);
    panel_->Seek(3.5); // limited to the selection
    EXPECT_DOUBLE_EQ(panel_->Playhead(), 1.6);
    panel_->TogglePlayback();
    EXPECT_TRUE(panel_->IsPlaying());
    ASSERT_TRUE(WaitUntil([&] { return !panel_->IsPlaying(); }));
    EXPECT_DOUBLE_EQ(panel_->Playhead(), 1.6);
    EXPECT_LT(panel_->Position(), 2.2);
}

// A file that is no video: the card goes, the reason shows under the picture, the strip keeps its
// placeholders, and an export is refused as too short without touching a file.
TEST_F(TrimPanelTest, AFileThatCannotBeOpenedShowsWhyAndRefusesToExport)
{
    const QString broken = folder_.Write("broken.mp4", "not a video");
    OpenPath(broken);
    ASSERT_TRUE(WaitUntil([&] { return !panel_->IsLoading(); }));
    EXPECT_EQ(panel_->Feedback().Text(), Strings::Get("TrimOpenFailed"));
    EXPECT_FALSE(panel_->Feedback().IsCollapsed());
    EXPECT_EQ(panel_->Overlay().Count(), 0);
    EXPECT_EQ(panel_->Timeline().Frames().Count(), 18);
    EXPECT_EQ(panel_->Duration(), 0);

    panel_->SaveTrim();
    ASSERT_TRUE(WaitUntil([&] { return !panel_->IsExporting(); }));
    EXPECT_EQ(panel_->Feedback().Text(), Strings::Get("TrimTooShort"));
    EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files), QStringList{"broken.mp4"});
}

// ffmpeg's failures reach the feedback line with the reason, and nothing partial is left behind.
TEST_F(TrimPanelTest, ShowsWhyFfmpegFailedAndLeavesNoPartialFile)
{
    if (!OnLinux())
        GTEST_SKIP() << "the stand-in ffmpeg is a shell script";
    const struct {
        const char* script;
        QString message;
    } cases[] = {
        {"#!/bin/sh\nexit 1\n", Strings::Format("TrimExportFailed", "ffmpeg 1")},
        {"#!/bin/sh\nfor last; do :; done\nprintf x > \"$last\"\necho 'first' >&2\necho '  Invalid data  ' "
         ">&2\n"
         "echo '' >&2\nexit 3\n",
         Strings::Format("TrimExportFailed", "Invalid data")},
        {"#!/bin/sh\nexit 0\n", Strings::Get("VideoMissingOutput")},
    };
    if (!Open())
        GTEST_SKIP() << "needs ffmpeg";
    StandInFfmpeg("");
    for (const auto& [script, message] : cases) {
        QFile file(folder_.Path("bin/ffmpeg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
        file.close();
        panel_->SaveTrim();
        ASSERT_TRUE(WaitUntil([&] { return !panel_->IsExporting(); }));
        EXPECT_EQ(panel_->Feedback().Text(), message) << script;
        EXPECT_TRUE(saved_.isEmpty());
        EXPECT_TRUE(WaitUntil([&] { return QDir(folder_.Path()).entryList({"*trim*"}).isEmpty(); })) << script;
        EXPECT_TRUE(panel_->Controls().IsHitTestVisible());
    }
}

// Disposing during an export ends ffmpeg and removes what it had written; nothing is shown afterwards.
TEST_F(TrimPanelTest, DisposingDuringAnExportEndsFfmpegAndRemovesThePartialFile)
{
    if (!OnLinux())
        GTEST_SKIP() << "the stand-in ffmpeg is a shell script";
    if (!Open())
        GTEST_SKIP() << "needs ffmpeg";
    const QString pidFile = folder_.Path("ffmpeg.pid");
    StandInFfmpeg(("#!/bin/sh\necho $$ > '" + pidFile +
                   "'\nfor last; do :; done\nprintf x > \"$last\"\n"
                   "echo out_time_ms=1000000\nsleep 60\n")
                      .toUtf8());
    Select(0, 2);
    panel_->SaveTrim();
    ASSERT_TRUE(WaitUntil([&] { return panel_->PercentText() && panel_->PercentText()->Text() == "50%"; }))
        << ShownTexts(*panel_).join(" | ");
    const QString pid = QString::fromUtf8(folder_.Read("ffmpeg.pid")).trimmed();
    ASSERT_FALSE(pid.isEmpty());
    EXPECT_FALSE(QDir(folder_.Path()).entryList({"*trim*"}).isEmpty());

    panel_->Dispose();
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(pid); })) << [&] {
        QFile status("/proc/" + pid + "/status");
        return status.open(QIODevice::ReadOnly) ? status.readAll().left(160).toStdString() : std::string();
    }();
    EXPECT_TRUE(WaitUntil([&] { return QDir(folder_.Path()).entryList({"*trim*"}).isEmpty(); }));
    RunPendingEvents();
    EXPECT_TRUE(saved_.isEmpty());
    EXPECT_TRUE(panel_->Feedback().Text().isEmpty());
}

// The bar's percentage rounds halves to even and its fill is never narrower than 10 of its 170.
TEST(QuibVideoTrimPanel, ProgressIsLimitedRoundedAndNeverThinnerThanTen)
{
    TempFolder folder;
    QuibVideoTrimPanel panel(folder.Path("none.mp4"), {});
    panel.SetOverlayProgress(40); // no bar: nothing
    EXPECT_EQ(panel.PercentText(), nullptr);
    panel.ShowOverlay("title", "info", 0.0);
    const struct {
        double percent;
        const char* text;
        double width;
    } cases[] = {{-5, "0%", 10},  {0, "0%", 10},   {2.5, "2%", 10},
                 {3.5, "4%", 10}, {50, "50%", 85}, {150, "100%", 170}};
    for (const auto& [percent, text, width] : cases) {
        panel.SetOverlayProgress(percent);
        ASSERT_NE(panel.PercentText(), nullptr);
        EXPECT_EQ(panel.PercentText()->Text(), text) << percent;
        EXPECT_DOUBLE_EQ(panel.ProgressFill()->Width(), width) << percent;
    }
    panel.HideOverlay();
    EXPECT_EQ(panel.PercentText(), nullptr);
    EXPECT_EQ(panel.Overlay().Count(), 0);
    EXPECT_FALSE(panel.Overlay().IsHitTestVisible());
    panel.Dispose();
}
