/*
 * Shows countdown timers and the pomodoro as live activities in the closed pill. The two
 * presenters here hold a reference to the timers store and look the timer up anew on each refresh,
 * so a view keeps no entry of its own. Progress moves by a 250 ms tick while a view is loaded;
 * changes of state arrive through the stores' Changed signals, which run Sync. Start has to
 * register the presenters and connect those signals before Sync has anything to show. Taps on a
 * wing either act on the store or lead to the timer route through OpenTimerRoute.
 */
#include "VorleQuib.App/Features/Timers/TimerActivities.h"

#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Timers/PomodoroPresenter.h"
#include "VorleQuib.App/Features/Timers/TimerRoute.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Timers/PomodoroTimer.h"
#include "VorleQuib.Core/Timers/QuibTimersStore.h"
#include "VorleQuib.Core/Timers/TimerActivityLayout.h"
#include "VorleQuib.Core/Timers/TimerDurationFormatter.h"
#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace VorleQuib {
namespace {

const QColor Orange{255, 159, 10};

Brush OrangeBrush()
{
    return ActivityVisuals::Brush(Orange, 1);
}

} // namespace

// All measures follow from the side except the dot and the badge, which stay fixed. At the default
// side of 20 the ring gets 2 * 0.36 * 20 + 2.2 = 16.6.
TimerProgressGlyph::TimerProgressGlyph(double side) : side_(side)
{
    Size(side, side).Centered().HitTestVisible(false);
    ring_ = &Add<ActivityVisuals::ProgressRing>(2 * 0.36 * side + 2.2, 2.2, Orange, 0.25);
    ring_->Centered();
    hand_ = &Add<Path>().Stroke(OrangeBrush(), 1.5).RoundCaps();
    Add<Ellipse>().Fill(OrangeBrush()).Size(3.4, 3.4).Centered();
    badge_ = &Add<Rectangle>().CornerRadius(1).Fill(OrangeBrush()).Size(6, 7).Centered();
    // The hand has no path and the badge is not yet hidden until Show runs, so the dial is put
    // into a defined state before it is first drawn.
    Show(0, false);
}

void TimerProgressGlyph::Show(double progress, bool paused)
{
    // std::clamp would let NaN through, so finiteness is tested first. Infinity counts as 0 too,
    // not as a full ring.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0;
    progress_ = p;
    ring_->SetFraction(p);
    // The -90 turns the zero point from three o'clock to twelve; as y grows downwards, the hand
    // then moves clockwise. Progress 0 gives -90 degrees and points up, 0.25 gives 0 and points
    // right.
    const double angle = (p * 360 - 90) * std::numbers::pi / 180;
    // At side 20 the centre lies at 10 and the hand is 5.616 long, so at progress 0 its tip is at
    // (10, 4.384), inside the ring.
    const double centre = side_ * 0.5, length = 0.36 * side_ * 0.78;
    QPainterPath hand;
    hand.moveTo(centre, centre);
    hand.lineTo(centre + std::cos(angle) * length, centre + std::sin(angle) * length);
    hand_->SetData(hand);
    badge_->SetCollapsed(!paused);
    SetOpacity(paused ? 0.72 : 1);
}

// Reads the timer and the ShowSeconds setting on each call, so a change of either shows at the
// next tick.
QString TimerRunningPresenter::Countdown() const
{
    const TimerEntry* timer = store_.PrimaryTimer();
    if (!timer)
        return {};
    const bool seconds =
        ProductivityServices::Settings().Get<TimerWidgetSettings>(TimerWidgetSettings::Key).ShowSeconds;
    return TimerDurationFormatter::Compact(store_.RemainingSeconds(*timer), seconds);
}

ActivityFootprint TimerRunningPresenter::Footprint(const ClosedPill&)
{
    // Each digit is measured as an 8, so the pill's width depends on the number of characters and
    // not on which digits stand there: 1:07 is measured as 8:88. Without this the pill could
    // change width from second to second.
    QString shape = Countdown();
    for (QChar& character : shape) {
        if (character.isDigit())
            character = u'8';
    }
    return {TimerActivityLayout::CountdownWidth(ActivityVisuals::TextWidth(shape, 12, QFont::DemiBold)), 0};
}

bool TimerRunningPresenter::HasCompactView() const
{
    return store_.PrimaryTimer() != nullptr;
}

void TimerRunningPresenter::ShowOn(TimerProgressGlyph& glyph) const
{
    // Without a primary timer the dial shows zero and no badge instead of its last state.
    const TimerEntry* timer = store_.PrimaryTimer();
    glyph.Show(timer ? store_.Progress(*timer) : 0, timer && timer->State == TimerState::Paused);
}

std::unique_ptr<LiveActivityCompactView> TimerRunningPresenter::CreateCompactView(double)
{
    auto view = std::make_unique<LiveActivityCompactView>();
    auto* box = new Grid;
    box->Size(20, 20);
    auto& glyph = box->Add<TimerProgressGlyph>(20);
    // Holds the dial by reference and this presenter by pointer, so it may run only while both
    // exist. The dial belongs to the box, as does the tick below.
    const auto refresh = [this, &glyph] { ShowOn(glyph); };
    TimerActivities::TickWhileLoaded(*box, std::chrono::milliseconds(250), refresh);
    view->View = box;
    view->Refresh = refresh;
    return view;
}

std::unique_ptr<LiveActivityViews> TimerRunningPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();
    // Clear rather than empty, so that a tap anywhere on the wings opens the route.
    auto* left = new Grid;
    left->Background(Visuals::Clear).AccessibleName(Strings::Get("TimerOpen"));
    auto& glyph = left->Add<TimerProgressGlyph>(20);
    auto* right = new Grid;
    right->Background(Visuals::Clear);
    TextBlock* label = TimerActivities::Label({}, 12, OrangeBrush(), true);
    right->Insert(*label);

    // Shared, because refresh is copied into both the tick and Update, and the copies have to
    // compare against the same last length. It starts empty, so the first fill does not ask for a
    // new layout.
    auto shownLength = std::make_shared<std::optional<qsizetype>>();
    const auto refresh = [this, &glyph, label, shownLength] {
        ShowOn(glyph);
        const QString countdown = Countdown();
        label->SetText(countdown);
        // Noted before the hub hears of it: it lays the layers out at once, which runs this again.
        const bool reshaped = *shownLength && **shownLength != countdown.size();
        *shownLength = countdown.size();
        // Going from 10:00 to 9:59 drops a character, so Footprint now gives another width and the
        // pill has to be laid out again. The nested run finds equal lengths and ends the
        // recursion.
        if (reshaped)
            LiveActivityCenter::Instance().Invalidate();
    };
    // The tick hangs on the left wing alone but also updates the label in the right one, so the
    // two wings belong together.
    TimerActivities::TickWhileLoaded(*left, std::chrono::milliseconds(250), refresh);
    views->LeftWing = left;
    views->RightWing = right;
    views->Update = [refresh](const ClosedPill&) { refresh(); };
    // The primary timer is looked up when the wing is tapped, not when the view is built, as it
    // may be another one by then.
    views->Open = [this](IVorleHost& window) { OpenTimerRoute(window, store_.PrimaryTimer()); };
    return views;
}

QString TimerExpiredPresenter::Label() const
{
    const QString ended = Strings::Get("TimerEnded");
    const TimerEntry* timer = store_.CurrentExpiredTimer();
    if (!timer)
        return {};
    // The text is fitted by measuring at size 11 DemiBold. Footprint measures and CreateViews
    // draws with the same font; change all three together, or the text no longer matches the width
    // reserved for it.
    return TimerActivityLayout::ExpiredLabelText(
        TimerActivityLayout::ExpiredLabel(timer->Label, ended), ended,
        [](const QString& text) { return ActivityVisuals::TextWidth(text, 11, QFont::DemiBold); });
}

ActivityFootprint TimerExpiredPresenter::Footprint(const ClosedPill&)
{
    return {TimerActivityLayout::ExpiredLabelWidth(ActivityVisuals::TextWidth(Label(), 11, QFont::DemiBold)),
            0};
}

std::unique_ptr<LiveActivityViews> TimerExpiredPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();
    auto* left = new Grid;
    left->Background(Visuals::Clear);
    left->Insert(*ActivityVisuals::Icon(Glyphs::Stop, 11, OrangeBrush()));
    const QString stop = Strings::Get("TimerStopAlarm");
    left->AccessibleName(stop).ToolTip(stop).Role(AccessibleRole::Button);
    // Looks the timer up at the tap, so it stops the alarm that is current now. If none is left,
    // nothing happens.
    left->OnTap([this] {
        if (const TimerEntry* timer = store_.CurrentExpiredTimer())
            store_.Cancel(timer->Id);
    });
    auto* right = new Grid;
    right->Background(Visuals::Clear).AccessibleName(Strings::Get("TimerOpenExpired"));
    TextBlock* label = TimerActivities::Label(Label(), 11, Visuals::White(0.85), false);
    right->Insert(*label);
    views->LeftWing = left;
    views->RightWing = right;
    views->Controls = {left};
    // No tick is needed here, as this text does not count down.
    views->Update = [this, label](const ClosedPill&) { label->SetText(Label()); };
    views->Open = [this](IVorleHost& window) { OpenTimerRoute(window, store_.CurrentExpiredTimer()); };
    return views;
}

void OpenTimerRoute(IVorleHost& window, const TimerEntry* timer)
{
    // Set before the route is shown, because TimerRouteView reads it to choose its timer. Null
    // clears an earlier choice, which makes the view fall back to the primary timer.
    TimerRoute::SelectedTimerId = timer ? std::optional(timer->Id) : std::nullopt;
    if (FeatureRegistry::ShowQuibRoute(TimerRoute::Name))
        window.Controller().Open(VorleMode::Quib, false);
}

void TimerActivities::TickWhileLoaded(Element& element, std::chrono::milliseconds interval,
                                      std::function<void()> action)
{
    // A child of the element, so the tick ends with it and the action cannot run on a destroyed
    // element.
    auto* timer = new QTimer(&element);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, &element, action);
    element.Loaded.Add([timer, action] {
        timer->start();
        action();
    });
    element.Unloaded.Add([timer] { timer->stop(); });
    // An element that is already loaded would not raise Loaded until its next load, so the tick is
    // started by hand.
    if (element.IsLoaded()) {
        timer->start();
        action();
    }
}

TextBlock* TimerActivities::Label(const QString& text, double size, Brush brush, bool tabular)
{
    TextBlock* label = ActivityVisuals::Text(text, size, QFont::DemiBold, std::move(brush), tabular);
    label->SetHorizontalAlignment(HorizontalAlignment::Center);
    label->SetTextAlignment(TextAlignment::Center);
    return label;
}

void TimerActivities::Start()
{
    // A second call must not register the presenters again or connect the signals twice, which
    // would run Sync twice for each change.
    static bool started = false;
    if (started)
        return;
    started = true;
    QuibTimersStore& store = ProductivityServices::Timers();
    PomodoroTimer& pomodoro = ProductivityServices::Pomodoro();
    LiveActivityCenter& center = LiveActivityCenter::Instance();
    center.Register(LiveActivity::Pomodoro, std::make_unique<PomodoroPresenter>(pomodoro, store));
    center.Invalidate();
    center.Register(LiveActivity::TimerRunning, std::make_unique<TimerRunningPresenter>(store));
    center.Invalidate();
    center.Register(LiveActivity::TimerExpired, std::make_unique<TimerExpiredPresenter>(store));
    center.Invalidate();
    QObject::connect(&pomodoro, &PomodoroTimer::Changed, &pomodoro, &Sync);
    QObject::connect(&store, &QuibTimersStore::Changed, &store, &Sync);
    // The signals report later changes only; this call shows what already stands, such as a timer
    // that expired before the start.
    Sync();
}

// Works out each activity from the present state and not from what changed, so it can be called at
// any time and repeatedly. The activities do not exclude each other: a running and an expired
// timer can both be shown.
void TimerActivities::Sync()
{
    QuibTimersStore& store = ProductivityServices::Timers();
    ActiveLiveActivities& active = LiveActivityCenter::Instance().Active();
    if (ProductivityServices::Pomodoro().ShowsInVorle())
        active.Show(LiveActivity::Pomodoro);
    else
        active.Hide(LiveActivity::Pomodoro);
    if (store.HasActiveTimer())
        active.Show(LiveActivity::TimerRunning);
    else
        active.Hide(LiveActivity::TimerRunning);
    if (store.CurrentExpiredTimer())
        active.Show(LiveActivity::TimerExpired);
    else
        active.Hide(LiveActivity::TimerExpired);
    TimerRoute::SyncFocus(store.IsFocusModeActive());
    LiveActivityCenter::Instance().Invalidate();
}

} // namespace VorleQuib
