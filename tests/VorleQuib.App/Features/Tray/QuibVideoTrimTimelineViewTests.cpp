/*
 * Feeds pointer events to the trim strip and checks where its parts are drawn and what it reports.
 * Update hands the view the video's length, the selection and the playhead; presses and moves then
 * come back through SelectionChanged and PlayheadChanged, which the Strip helper collects in
 * order. At a width of 100 and a length of 10 s, 10 units of x stand for 1 s, which is how the
 * numbers in the tests are worked out.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoTrimTimelineView.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "support/Support.h"

#include <vector>

using namespace VorleQuib;

namespace {

/// A strip 100 wide that notes what it reports.
struct Strip {
    Testing::Room room{QSizeF(100, 60)};
    QuibVideoTrimTimelineView* view = nullptr;
    std::vector<std::pair<QuibVideoTrimSelection, double>> selections;
    std::vector<double> playheads;

    // The handlers capture this Strip's address, so it has to stay where it was built; a copy
    // would not receive the reports.
    Strip()
    {
        view = &room.Root->Add<QuibVideoTrimTimelineView>();
        view->SelectionChanged.Add([this](const QuibVideoTrimSelection& selection, double preview) {
            selections.emplace_back(selection, preview);
        });
        view->PlayheadChanged.Add([this](double time) { playheads.push_back(time); });
        room.Layout();
    }
    // Raises the event on the view directly with the left button, by default halfway down the
    // 60-high room. The result is the Handled flag, which tells a press the strip took from one it
    // ignored.
    bool Pointer(Event<PointerArgs&>& event, double x, double y = 30)
    {
        PointerArgs args;
        args.Position = {x, y};
        args.Button = Qt::LeftButton;
        event.Raise(args);
        return args.Handled;
    }
    double Left(const Element& element) const { return element.CanvasPosition().x(); }
};

} // namespace

// Draw runs without an Update, so there is no length to place anything by: the frame falls back to
// its least width of 44 and the right mask covers the whole strip.
TEST(QuibVideoTrimTimelineView, BeforeAVideoShowsALeftFrameAndTakesNoPress)
{
    Strip strip;
    strip.view->Draw();
    EXPECT_EQ(strip.Left(strip.view->FrameBorder()), 0);
    EXPECT_EQ(strip.view->FrameBorder().Width(), 44);
    EXPECT_EQ(strip.Left(strip.view->RightMask()), 0);
    EXPECT_EQ(strip.view->RightMask().Width(), 100);
    EXPECT_TRUE(strip.view->PlayheadLine().IsCollapsed());
    EXPECT_FALSE(strip.Pointer(strip.view->PointerPressed, 20));
    EXPECT_TRUE(strip.selections.empty());
    EXPECT_TRUE(strip.playheads.empty());
}

TEST(QuibVideoTrimTimelineView, PlacesANarrowSelectionAndGrabsTheNearerHandle)
{
    Strip strip;
    strip.view->Update(10, {4.8, 5.1}, 5);
    // The selection spans 48 to 51, too narrow for two handles, so the frame is widened to 44 and
    // ends at 92. The right mask still begins at 51, the true end.
    EXPECT_EQ(strip.Left(strip.view->FrameBorder()), 48);
    EXPECT_EQ(strip.view->FrameBorder().Width(), 44);
    EXPECT_EQ(strip.Left(strip.view->EndHandle()), 78);
    EXPECT_NEAR(strip.Left(strip.view->RightMask()), 51, 1e-9);
    EXPECT_EQ(strip.view->LeftMask().Width(), 48);

    // A press on a handle without moving previews that edge and changes nothing.
    const struct {
        double x;
        double preview;
    } presses[] = {{60, 4.8}, {70, 4.8}, {80, 5.1}};
    // The widened frame's middle is (48 + 92) / 2 = 70, and a press exactly there goes to the
    // start. Press, one-pixel move and release give one report together: so small a move does not
    // shift the edge, though a pixel is worth 0.1 s.
    for (const auto& press : presses) {
        strip.selections.clear();
        EXPECT_TRUE(strip.Pointer(strip.view->PointerPressed, press.x));
        EXPECT_TRUE(strip.view->PlayheadLine().IsCollapsed());
        strip.Pointer(strip.view->PointerMoved, press.x + 1);
        strip.Pointer(strip.view->PointerReleased, press.x + 1);
        ASSERT_EQ(strip.selections.size(), 1u) << press.x;
        EXPECT_EQ(strip.selections[0].first, (QuibVideoTrimSelection{4.8, 5.1}));
        EXPECT_DOUBLE_EQ(strip.selections[0].second, press.preview);
    }
    EXPECT_TRUE(strip.playheads.empty());
}

TEST(QuibVideoTrimTimelineView, DragsHandlesWithoutJumpingAndMovesThePlayheadWithinTheSelection)
{
    Strip strip;
    strip.view->Update(10, {2, 8}, 5);
    EXPECT_FALSE(strip.view->PlayheadLine().IsCollapsed());
    EXPECT_DOUBLE_EQ(strip.Left(strip.view->PlayheadLine()), 49.5);

    // Grabbed 10 to the right of the end's x: the end moves by the pointer's travel, not to the pointer.
    strip.Pointer(strip.view->PointerPressed, 90);
    // The pointer travels from 90 to 80, which is -1 s, so the end goes from 8 to 7.
    strip.Pointer(strip.view->PointerMoved, 80);
    ASSERT_FALSE(strip.selections.empty());
    EXPECT_EQ(strip.selections.back().first, (QuibVideoTrimSelection{2, 7}));
    EXPECT_DOUBLE_EQ(strip.selections.back().second, 7);
    // Losing the capture ends the drag where it was; the playhead sits on the end and stays hidden.
    strip.Pointer(strip.view->PointerCaptureLost, 80);
    strip.Pointer(strip.view->PointerMoved, 40);
    EXPECT_EQ(strip.view->Selection(), (QuibVideoTrimSelection{2, 7}));
    EXPECT_TRUE(strip.view->PlayheadLine().IsCollapsed());

    // The start handle stops a shortest cut before the end.
    strip.Pointer(strip.view->PointerPressed, 20);
    // 75 to the right would bring the start to 9.5 s; it is held at 7 - 0.25 = 6.75.
    strip.Pointer(strip.view->PointerMoved, 95);
    strip.Pointer(strip.view->PointerReleased, 95);
    EXPECT_EQ(strip.view->Selection(), (QuibVideoTrimSelection{6.75, 7}));

    // A press on the strip left of the frame puts the playhead at the start.
    strip.view->Update(10, {4, 9}, 5);
    // x = 2 means 0.2 s, which is raised to the selection's start of 4. It is 38 away from the
    // frame, so no handle is grabbed, and the release adds no second report.
    strip.Pointer(strip.view->PointerPressed, 2);
    strip.Pointer(strip.view->PointerReleased, 2);
    ASSERT_EQ(strip.playheads.size(), 1u);
    EXPECT_DOUBLE_EQ(strip.playheads[0], 4);
}

TEST(QuibVideoTrimTimelineView, ShowsPlaceholdersUntilFramesArrive)
{
    Strip strip;
    EXPECT_EQ(strip.view->Frames().Count(), 18);
    EXPECT_EQ(strip.view->Frames().ColumnSpacingValue(), 2);
    strip.view->SetFrames(std::vector<QImage>(5, QImage(18, 11, QImage::Format_RGB32)));
    EXPECT_EQ(strip.view->Frames().Count(), 5);
    EXPECT_EQ(strip.view->Frames().ColumnSpacingValue(), 0);
    strip.room.Layout();
    ASSERT_EQ(strip.view->Frames().ColumnWidths().size(), 5u);
    // The columns share 96 of the strip's 100, so five frames get 19.2 each.
    EXPECT_NEAR(strip.view->Frames().ColumnWidths()[0], 96.0 / 5, 1e-9);
}
