/*
 * Checks how a slider snaps values, and how pointer and keyboard input change them. The snapping
 * test needs no window, while the input test shows a real one and sends Qt events to its view.
 * That second test is one running sequence: the value and the keyboard focus left by each stage
 * are the starting point of the next.
 */
#include "VorleQuib.Ui/Controls/Slider.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include "support/Support.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace VorleQuib {
namespace {

TEST(Slider, SnapsToItsStepWithinItsRange)
{
    Slider slider;
    // Steps count from the minimum. 241 lies about 13.2 steps above 30 and goes to step 13, which
    // is 238; 247 is nearer step 14, but that would be 254, so the maximum is the result. A range
    // of a single value, 5 to 5, is allowed and yields that value.
    const struct {
        double minimum, maximum, step, value, expected;
    } cases[] = {
        {30, 250, 16, 247, 250}, // the maximum stays reachable when the range is no multiple of the step
        {30, 250, 16, 241, 238}, {0, 10, 1, 2.5, 2},                       // halves go to the even step
        {0, 10, 1, 3.5, 4},      {0, 10, 1, -3, 0},  {0, 10, 0, 3.3, 3.3}, // no step: continuous
        {5, 5, 1, 7, 5},
    };
    for (const auto& [minimum, maximum, step, value, expected] : cases) {
        // One slider serves all cases, so each replaces both the range and the step of the one
        // before.
        slider.SetRange(minimum, maximum);
        slider.SetStep(step);
        EXPECT_DOUBLE_EQ(slider.Snap(value), expected)
            << minimum << ".." << maximum << " step " << step << ": " << value;
    }
    EXPECT_THROW(slider.SetRange(3, 2), std::invalid_argument);
}

TEST(Slider, DragsWithCaptureAndStepsWithTheArrowKeys)
{
    ElementWindow window;
    auto& column = window.SetContent<StackPanel>();
    auto& slider = column.Add<Slider>(0, 10, 1, 5).Width(218).AccessibleName("Volume");
    std::vector<double> changes;
    slider.OnValueChanged([&](double value) { changes.push_back(value); });
    window.resize(300, 100);
    window.show();
    // Showing the window lays it out through the event loop; the pixel positions below hold only
    // once the width is there.
    ASSERT_TRUE(WaitUntil([&] { return slider.ActualWidth() == 218; }));

    // The thumb is an element child: a walk up from it finds the slider.
    EXPECT_EQ(slider.Thumb().Parent(), &slider);
    EXPECT_EQ(slider.Thumb().MapTo(&slider, {}).x(), 100) << "5 of 0..10 on 200 pixels of travel";

    QWidget* viewport = window.View().viewport();
    // Takes viewport positions. sendEvent delivers at once, so results can be checked straight
    // after a call.
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(viewport, &event);
    };
    // The press beside the thumb takes the value from 5 to 0. The move to 4 still snaps to 0 and
    // reports nothing; the one to 290 is past the end and gives 10.
    mouse(QEvent::MouseButtonPress, {2, 13}, Qt::LeftButton);
    EXPECT_TRUE(slider.HasPointerCapture());
    mouse(QEvent::MouseMove, {4, 13}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {290, 60}, Qt::LeftButton); // far outside the slider
    mouse(QEvent::MouseButtonRelease, {290, 60}, Qt::NoButton);
    EXPECT_FALSE(slider.HasPointerCapture());
    EXPECT_EQ(changes, (std::vector<double>{0, 10})) << "only changes of the snapped value count";
    EXPECT_EQ(slider.Thumb().MapTo(&slider, {}).x(), 200);

    changes.clear();
    // Goes to the view, not to a slider, so it acts on whichever element has the keyboard focus.
    const auto key = [&](int code) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(&window.View(), &event);
    };
    // From 10, where the drag ended, the keys give 9, 8, 9 and 0. The second Home finds the value
    // at 0 already and adds no entry.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    key(Qt::Key_Home);
    key(Qt::Key_Home);
    EXPECT_EQ(changes, (std::vector<double>{9, 8, 9, 0}));

    changes.clear();
    slider.SetValue(7);
    EXPECT_TRUE(changes.empty()) << "a value set from code is no gesture";

    // Without keyboard handling a press moves the value but leaves the keyboard where it was.
    auto& quiet = column.Add<Slider>(0, 10, 1, 5).Width(218);
    quiet.SetKeyboardHandling(false);
    ASSERT_TRUE(WaitUntil([&] { return quiet.ActualWidth() == 218; }));
    // This slider sits lower in the column, so its own point is mapped to the root first.
    const QPoint onQuiet = quiet.MapTo(nullptr, {2, 13}).toPoint();
    mouse(QEvent::MouseButtonPress, onQuiet, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onQuiet, Qt::NoButton);
    EXPECT_EQ(quiet.Value(), 0);
    EXPECT_FALSE(quiet.HasKeyboardFocus());
    EXPECT_TRUE(slider.HasKeyboardFocus());
    // The first slider still has the focus, so the quiet one stays at the 0 its press gave it.
    key(Qt::Key_Right);
    EXPECT_EQ(quiet.Value(), 0);
}

} // namespace
} // namespace VorleQuib
