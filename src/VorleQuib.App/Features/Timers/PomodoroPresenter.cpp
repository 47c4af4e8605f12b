/*
 * Builds the pomodoro's views for the closed pill and reports how wide they need to be. Both views
 * create the elements for the running and the just-finished state up front, and a refresh closure
 * shows one set and collapses the other according to the timer. That closure runs once at
 * creation, then every 500 ms while the view is loaded, and whenever the host calls Update or
 * Refresh. The closures keep the presenter's pointer, so the presenter must outlive its views.
 */
#include "VorleQuib.App/Features/Timers/PomodoroPresenter.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Timers/TimerActivities.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Timers/PomodoroTimer.h"
#include "VorleQuib.Core/Timers/TimerActivityLayout.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <cmath>

namespace VorleQuib {
namespace {

// The plain colour of one phase, for the finished state, where the ended and the next phase appear
// side by side. While the timer runs, RunningColour takes the timer's blend between the two
// instead.
QColor PhaseColour(PomodoroPhase phase)
{
    return phase == PomodoroPhase::Focus ? ProductivityUI::Rgb(1, 0.62, 0.04)
                                         : ProductivityUI::Rgb(0.04, 0.52, 1);
}

QColor RunningColour(const PomodoroTimer& timer)
{
    const auto tint = PomodoroLayout::Tint(timer.TintBreakMix());
    return ProductivityUI::Rgb(tint[0], tint[1], tint[2]);
}

QString Title(PomodoroPhase phase)
{
    return Strings::Get(phase == PomodoroPhase::Focus ? "PomodoroFocus" : "PomodoroBreak");
}

QString Done(PomodoroPhase phase)
{
    return Strings::Get(phase == PomodoroPhase::Focus ? "PomodoroFocusDone" : "PomodoroBreakDone");
}

// Measures in the size and weight of the done text and the chip text; change them together, or the
// reserved wing no longer fits its text.
double Width(const QString& text)
{
    return ActivityVisuals::TextWidth(text, 12, QFont::DemiBold);
}

// A starting colour close to the focus orange; refresh replaces it before the views are handed
// out.
const QColor Orange{255, 159, 10};

} // namespace

// Each state's width is measured once and kept. The samples are filled with eights instead of the
// current time, so the pill does not change size as the digits tick. The finished state is tested
// first and so wins over the stopwatch.
ActivityFootprint PomodoroPresenter::Footprint(const ClosedPill&)
{
    if (timer_.JustFinished()) {
        if (!handoffWidth_) {
            // Takes the wider of both phases for the done text and for the chip, so one stored
            // width serves whichever phase has ended.
            const double done = std::max(Width(Done(PomodoroPhase::Focus)), Width(Done(PomodoroPhase::Break)));
            const double title = std::max(Width(Title(PomodoroPhase::Focus) + " 88:88"),
                                          Width(Title(PomodoroPhase::Break) + " 88:88"));
            handoffWidth_ = TimerActivityLayout::PomodoroHandoffWing(done, title);
        }
        return {*handoffWidth_, 0};
    }
    if (timer_.IsStopwatch()) {
        if (!stopwatchWidth_)
            stopwatchWidth_ = TimerActivityLayout::CountdownWidth(Width("8:88:88"));
        return {*stopwatchWidth_, 0};
    }
    if (!countdownWidth_)
        countdownWidth_ = TimerActivityLayout::CountdownWidth(Width("88:88"));
    return {*countdownWidth_, 0};
}

LiveActivityContext PomodoroPresenter::Describe(const LiveActivityContext& context)
{
    LiveActivityContext described = context;
    described.PomodoroFrontmost = timer_.IsFrontmost(timers_);
    return described;
}

// Stopwatch at 75 s: 75 mod 60 is 15, and 15 / 60 gives 0.25. Countdown of 1500 s with 375 s left:
// 1 - 0.25 gives 0.75. Taking at least 1 as the duration avoids a division by zero.
double PomodoroPresenter::RingFraction() const
{
    const double fraction = timer_.IsStopwatch() ? std::fmod(timer_.Elapsed(), 60.0) / 60
                                                 : 1 - timer_.Remaining() / std::max(1.0, timer_.Duration());
    return std::max(0.001, fraction);
}

std::unique_ptr<LiveActivityViews> PomodoroPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();
    auto* left = new Grid;
    left->Background(Visuals::Clear).AccessibleName(Strings::Get("PomodoroOpen"));
    auto& ring = left->Add<ActivityVisuals::ProgressRing>(17, 2.4, Orange, 0.25);
    ring.Centered();
    auto& doneRow = left->Add<StackPanel>(Orientation::Horizontal);
    doneRow.Spacing(6).Align(HorizontalAlignment::Left, VerticalAlignment::Center).Margin({14, 0, 0, 0});
    FontIcon* check = ActivityVisuals::Icon(Glyphs::CompletedSolid, 14, ActivityVisuals::Brush(Orange, 1));
    doneRow.Insert(*check);
    TextBlock* doneText = ActivityVisuals::Text({}, 12, QFont::DemiBold, Visuals::White(0.92));
    doneRow.Insert(*doneText);

    auto* right = new Grid;
    right->Background(Visuals::Clear);
    TextBlock* clock = TimerActivities::Label({}, 12.5, ActivityVisuals::Brush(Orange, 1), true);
    right->Insert(*clock);
    auto* chip = new Border;
    chip->Height(22).CornerRadius(11).Padding({10, 0, 10, 0}).Margin({0, 0, 12, 0});
    chip->Align(HorizontalAlignment::Right, VerticalAlignment::Center);
    auto& chipRow = chip->Set<StackPanel>(Orientation::Horizontal).Spacing(5);
    FontIcon* play = ActivityVisuals::Icon(Glyphs::Play, 9, ActivityVisuals::Brush(ActivityVisuals::Blue, 1));
    chipRow.Insert(*play);
    TextBlock* chipText =
        ActivityVisuals::Text({}, 12, QFont::DemiBold, ActivityVisuals::Brush(ActivityVisuals::Blue, 1), true);
    chipRow.Insert(*chipText);
    chip->Role(AccessibleRole::Button);
    ProductivityUI::ClickableAuto(*chip, [this] { timer_.Start(); });
    right->Insert(*chip);

    // ring and doneRow are references to elements, not to local objects, so capturing them by
    // reference stays valid after this method returns. The other elements are captured as
    // pointers. The closure also reaches into the right wing, so both wings have to live as long
    // as it is called.
    const auto refresh = [this, &ring, &doneRow, check, doneText, clock, chip, play, chipText] {
        const bool finished = timer_.JustFinished();
        ring.SetCollapsed(finished);
        clock->SetCollapsed(finished);
        doneRow.SetCollapsed(!finished);
        chip->SetCollapsed(!finished);
        if (!finished) {
            const QColor colour = RunningColour(timer_);
            ring.SetTint(colour);
            ring.SetFraction(RingFraction());
            clock->SetForeground(colour);
            clock->SetText(
                PomodoroLayout::RunningClock(timer_.IsStopwatch() ? timer_.Elapsed() : timer_.Remaining()));
            return;
        }
        // By now the timer's own phase is the next one, and its remaining time is that phase's.
        // After a focus phase the check is orange with the focus done text, while the chip is blue
        // and offers the break with its time.
        const PomodoroPhase ended = timer_.FinishedPhase(), next = timer_.Phase();
        check->SetForeground(PhaseColour(ended));
        doneText->SetText(Done(ended));
        const QColor colour = PhaseColour(next);
        chipText->SetForeground(colour);
        play->SetForeground(colour);
        chip->SetBackground(ActivityVisuals::Brush(colour, 0.2));
        chipText->SetText(Title(next) + u' ' + PomodoroLayout::Clock(timer_.Remaining()));
        chip->SetAccessibleName(Strings::Format("PomodoroStartPhase", Title(next)));
    };
    TimerActivities::TickWhileLoaded(*left, std::chrono::milliseconds(500), refresh);
    // Fills the texts, which were created empty, without waiting for the first tick.
    refresh();
    views->LeftWing = left;
    views->RightWing = right;
    views->Update = [refresh](const ClosedPill&) { refresh(); };
    views->Open = [](IVorleHost& window) { window.Controller().Open(VorleMode::Quib, false); };
    views->Controls = {chip};
    return views;
}

// The same two states in a single box, where the check takes the ring's place. The box is 20 by 20
// whatever size is asked for.
std::unique_ptr<LiveActivityCompactView> PomodoroPresenter::CreateCompactView(double)
{
    auto view = std::make_unique<LiveActivityCompactView>();
    auto* box = new Grid;
    box->Size(20, 20);
    auto& ring = box->Add<ActivityVisuals::ProgressRing>(17, 2.4, Orange, 0.25);
    ring.Centered();
    FontIcon* check = ActivityVisuals::Icon(Glyphs::CompletedSolid, 14, ActivityVisuals::Brush(Orange, 1));
    box->Insert(*check);
    const auto refresh = [this, &ring, check] {
        const bool finished = timer_.JustFinished();
        ring.SetCollapsed(finished);
        check->SetCollapsed(!finished);
        if (finished) {
            check->SetForeground(PhaseColour(timer_.FinishedPhase()));
        } else {
            ring.SetTint(RunningColour(timer_));
            ring.SetFraction(RingFraction());
        }
    };
    TimerActivities::TickWhileLoaded(*box, std::chrono::milliseconds(500), refresh);
    refresh();
    view->View = box;
    view->Refresh = refresh;
    return view;
}

} // namespace VorleQuib
