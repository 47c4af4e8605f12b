/*
 * Drives MirrorCamera against FedCameras, whose fields script what listing and opening do and
 * whose Log counts opens and closes. The camera tests go through Start, which routes both
 * callbacks into a StartRun, and then wait with WaitUntil, because results and frames arrive after
 * the call has returned. Most checks come down to one balance: a camera that was opened is closed
 * again unless it is the one still running. The source choice is tested directly, without a
 * camera.
 */
#include "VorleQuib.App/Features/Mirror/FedCameras.h"
#include "VorleQuib.App/Features/Mirror/MirrorCamera.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

// Result stays empty until the result callback has run, so a wait can tell "not answered yet" from
// any answer. Notified counts the other callback.
struct StartRun {
    std::optional<MirrorCameraResult> Result;
    int Notified = 0;
};

// Both callbacks write through a reference to run, so it has to stay alive for as long as the
// camera may still call them.
void Start(MirrorCamera& camera, const QString& id, Image& element, StartRun& run)
{
    camera.Start(
        id, element, [&run] { ++run.Notified; }, [&run](MirrorCameraResult result) { run.Result = result; });
}

} // namespace

TEST(MirrorCamera, ShowsFramesAndReleasesTheCameraOnStop)
{
    auto cameras = std::make_shared<FedCameras>();
    Image element;
    MirrorCamera camera(cameras);
    StartRun run;
    Start(camera, "cam-b", element, run);
    ASSERT_TRUE(WaitUntil([&] { return run.Result.has_value(); }));
    EXPECT_EQ(*run.Result, MirrorCameraResult::Started);
    ASSERT_EQ(cameras->Opens.size(), 1u);
    EXPECT_EQ(cameras->Opens[0].first, "cam-b");
    EXPECT_EQ(cameras->Opens[0].second, Camera::Sharing::SharedReadOnly);

    QImage frame(8, 6, QImage::Format_RGB32);
    frame.fill(Qt::red);
    // Two frames go in, yet Notified has to be 1 here and still 1 after the stop: the callback
    // marks the first picture, not each frame.
    cameras->Last.load()->Frame(frame);
    cameras->Last.load()->Frame(frame);
    ASSERT_TRUE(WaitUntil([&] { return run.Notified == 1 && !element.Source().isNull(); }));
    EXPECT_EQ(element.Source().size(), QSize(8, 6));

    // Nothing waits after this call: closing the camera and clearing the element must be finished
    // when Stop returns.
    camera.Stop();
    EXPECT_FALSE(camera.IsOpen());
    EXPECT_EQ(cameras->Log.Closed, 1);
    EXPECT_TRUE(element.Source().isNull());
    EXPECT_EQ(run.Notified, 1);
}

TEST(MirrorCamera, AUiThreadBehindTheCameraShowsOnlyTheNewestFrame)
{
    auto cameras = std::make_shared<FedCameras>();
    Image element;
    int shown = 0;
    element.SourceChanged.Add([&shown] { ++shown; });
    MirrorCamera camera(cameras);
    StartRun run;
    Start(camera, "cam-a", element, run);
    ASSERT_TRUE(WaitUntil([&] { return run.Result.has_value(); }));
    ASSERT_EQ(*run.Result, MirrorCameraResult::Started);

    // The frames arrive while the UI thread is busy; only the last of them is worth drawing.
    for (int width = 1; width <= 30; ++width) {
        // The width numbers the frame, so a source 30 wide can only be the last one. With shown at
        // 1, widths 1 to 29 never reached the element.
        QImage frame(width, 4, QImage::Format_RGB32);
        frame.fill(Qt::blue);
        cameras->Last.load()->Frame(frame);
    }
    ASSERT_TRUE(WaitUntil([&] { return element.Source().width() == 30; }));
    // Gives a second, late delivery its chance to raise shown to 2 before the count is checked.
    RunPendingEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(run.Notified, 1);
}

TEST(MirrorCamera, AFailedPreviewStopStillReleasesTheCamera)
{
    auto cameras = std::make_shared<FedCameras>();
    Image element;
    MirrorCamera camera(cameras);
    StartRun run;
    Start(camera, "", element, run);
    ASSERT_TRUE(WaitUntil([&] { return run.Result.has_value(); }));
    ASSERT_EQ(*run.Result, MirrorCameraResult::Started);
    EXPECT_EQ(cameras->Opens[0].first, "cam-a");
    // Set only after the start has succeeded, so the exception comes out of the preview stop
    // inside Stop. The camera must still be closed, and the error ends in the log instead of
    // leaving Stop.
    cameras->Last.load()->StopThrows = true;

    const LogCapture log;
    camera.Stop();
    EXPECT_EQ(cameras->Log.Closed, 1);
    EXPECT_FALSE(camera.IsOpen());
    EXPECT_TRUE(log.Contains("mirror: stop failed: preview would not stop"));
}

TEST(MirrorCamera, ReportsEachWayOfNotStarting)
{
    // Arrange changes a fresh FedCameras before the start. An empty Logged means that the log is
    // not checked for that case.
    struct Case {
        const char* Name;
        std::function<void(FedCameras&)> Arrange;
        MirrorCameraResult Result;
        QString Logged;
    };
    const Case cases[] = {
        {"no camera", [](FedCameras& c) { c.List.clear(); }, MirrorCameraResult::NoCamera, {}},
        {"listing fails", [](FedCameras& c) { c.ListThrows = true; }, MirrorCameraResult::NoCamera,
         "mirror: cannot list cameras: no bus"},
        {"access refused", [](FedCameras& c) { c.Refuse = true; }, MirrorCameraResult::AccessDenied, {}},
        {"no colour source",
         [](FedCameras& c) {
             // Infrared is the sole source here, and ChooseSource answers a list without colour
             // with -1.
             c.Sources = {{Camera::FrameKind::Infrared, Camera::StreamType::VideoPreview}};
         },
         MirrorCameraResult::Failed,
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        auto cameras = std::make_shared<FedCameras>();
        test.Arrange(*cameras);
        Image element;
        MirrorCamera camera(cameras);
        const LogCapture log;
        StartRun run;
        Start(camera, "", element, run);
        ASSERT_TRUE(WaitUntil([&] { return run.Result.has_value(); }));
        EXPECT_EQ(*run.Result, test.Result);
        EXPECT_FALSE(camera.IsOpen());
        // Compares the two counts instead of naming a number: 0 and 0 fits a start that never
        // opened a camera, 1 and 1 a start that had to give one back.
        EXPECT_EQ(cameras->Log.Opened, cameras->Log.Closed);
        if (!test.Logged.isEmpty()) {
            EXPECT_TRUE(log.Contains(test.Logged)) << log.Lines().join('\n').toStdString();
        }
    }
}

TEST(MirrorCamera, FallsBackToExclusiveControlWhenTheSharedOpenFails)
{
    auto cameras = std::make_shared<FedCameras>();
    cameras->SharedFails = true;
    Image element;
    MirrorCamera camera(cameras);
    const LogCapture log;
    StartRun run;
    Start(camera, "cam-a", element, run);
    ASSERT_TRUE(WaitUntil([&] { return run.Result.has_value(); }));
    EXPECT_EQ(*run.Result, MirrorCameraResult::Started);
    // Opens records attempts, failed ones included: entry 0 is the shared open that failed, entry
    // 1 the exclusive one that worked.
    ASSERT_EQ(cameras->Opens.size(), 2u);
    EXPECT_EQ(cameras->Opens[1].second, Camera::Sharing::ExclusiveControl);
    EXPECT_TRUE(log.Contains("mirror: SharedReadOnly open failed: held by another program"));
}

TEST(MirrorCamera, AStartOvertakenWhileOpeningReleasesWhatItOpened)
{
    auto cameras = std::make_shared<FedCameras>();
    // The gate holds an open halfway, which makes the overtaking repeatable instead of a matter of
    // timing.
    cameras->Gate = std::make_shared<ThreadSignal>();
    Image element;
    MirrorCamera camera(cameras);
    StartRun first;
    Start(camera, "", element, first);
    // An attempt is recorded but no open has completed, so the first start is now held at the
    // gate. Starting the second any earlier could overtake it before it had anything to release.
    ASSERT_TRUE(WaitUntil([&] { return cameras->Log.Opened == 0 && !cameras->Opens.empty(); }));
    StartRun second;
    Start(camera, "", element, second);
    cameras->Gate->Give();
    ASSERT_TRUE(WaitUntil([&] { return first.Result && second.Result; }));
    EXPECT_EQ(*first.Result, MirrorCameraResult::Superseded);
    EXPECT_EQ(*second.Result, MirrorCameraResult::Started);
    EXPECT_EQ(cameras->Log.Opened, 2);
    // Both opens went through, and the one close belongs to the overtaken first start; the second
    // keeps its camera.
    EXPECT_EQ(cameras->Log.Closed, 1);
    EXPECT_TRUE(camera.IsOpen());

    // A stop while a start is pending, and a failure reported by a camera no longer current.
    FedCapture* running = cameras->Last;
    int lost = 0;
    camera.Lost.Add([&lost] { ++lost; });
    running->Failed("unplugged");
    ASSERT_TRUE(WaitUntil([&] { return lost == 1; }));
    // The earlier gate has already been given, so holding the third start takes a new one.
    cameras->Gate = std::make_shared<ThreadSignal>();
    StartRun third;
    Start(camera, "", element, third);
    // A stop supersedes a pending start just as a newer start does, although nothing takes its
    // place.
    camera.Stop();
    cameras->Gate->Give();
    ASSERT_TRUE(WaitUntil([&] { return third.Result.has_value(); }));
    EXPECT_EQ(*third.Result, MirrorCameraResult::Superseded);
    EXPECT_EQ(cameras->Log.Opened, cameras->Log.Closed);
    running = nullptr;
}

TEST(MirrorCamera, PrefersThePreviewStreamThenRecordThenAnyColour)
{
    using K = Camera::FrameKind;
    using S = Camera::StreamType;
    // The result is an index into the list. Here 2 wins over the colour record stream at 1, and
    // the infrared source at 0 is passed over although it is a preview stream.
    EXPECT_EQ(MirrorCamera::ChooseSource(
                  {{K::Infrared, S::VideoPreview}, {K::Color, S::VideoRecord}, {K::Color, S::VideoPreview}}),
              2);
    EXPECT_EQ(MirrorCamera::ChooseSource({{K::Color, S::Photo}, {K::Color, S::VideoRecord}}), 1);
    // Kind goes before stream: the depth record stream at 0 loses to a colour photo stream at 1.
    EXPECT_EQ(MirrorCamera::ChooseSource({{K::Depth, S::VideoRecord}, {K::Color, S::Photo}}), 1);
    EXPECT_EQ(MirrorCamera::ChooseSource({{K::Depth, S::VideoPreview}}), -1);
}
