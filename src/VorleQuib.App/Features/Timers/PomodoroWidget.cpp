/*
 * Draws the pomodoro widget: an idle layer with phase pills, a minute ruler and start buttons, and
 * a running layer with pause, stop and the clock. The controls send their commands to the shared
 * timer or the settings, and the answer comes back through OnChanged, which brings the ruler,
 * colours, layers and texts into line. One animated number, from 0 for focus to 1 for break,
 * drives the tint through Recolour. The ruler keeps its own value while the user holds it and
 * reports whole minutes through MinutesPicked. The widget follows changes between Attach and
 * Detach.
 */
#include "VorleQuib.App/Features/Timers/PomodoroWidget.h"

#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Timers/PomodoroRuler.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Layout/ViewBox.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace VorleQuib {
namespace {

// The clamp keeps a value outside 0 to 1, should an animation deliver one, from reaching the tint.
QColor TintColour(double mix, double opacity = 1)
{
    const auto tint = PomodoroLayout::Tint(std::clamp(mix, 0.0, 1.0));
    return ProductivityUI::Rgb(tint[0], tint[1], tint[2], opacity);
}

double MixOf(PomodoroPhase phase)
{
    return phase == PomodoroPhase::Break ? 1 : 0;
}

// Shared by the ruler and the widget's tint, so both change phase at the same pace.
const SpringMotion Glide{0.55, 1};

// Digits of equal width keep the clock from shifting sideways as it counts. The colour is a start
// value that Recolour replaces.
TextBlock* ClockText(double size)
{
    auto* clock = ProductivityUI::Text({}, size, QFont::DemiBold, TintColour(0));
    clock->SetFontFamily(ProductivityUI::DisplayFont);
    clock->SetTrimming(TextTrimming::None);
    clock->SetTabularDigits(true);
    return clock;
}

} // namespace

// Dragging and the wheel are two ways into the same path: both set dragOrigin_, pass their
// distance through Update and finish in EndInteraction. A drag ends with the pointer; a wheel run
// has no end event, so settle_ ends it 220 ms after the last step.
PomodoroRulerView::PomodoroRulerView(double width, int minutes, PomodoroPhase phase)
    : width_(width), centreFont_(Fonts::Make(Fonts::TextFamily, 12.5, QFont::Bold)),
      labelFont_(Fonts::Make(Fonts::TextFamily, 12.5, QFont::DemiBold)),
      minutes_([this](double) { Redraw(); }, minutes, 0.002),
      tint_([this](double) { Redraw(); }, MixOf(phase), 0.002)
{
    Size(width, PomodoroRuler::Height).Background(Visuals::Clear);
    std::tie(minimum_, maximum_) = PomodoroLayout::Range(phase);
    settle_.setSingleShot(true);
    settle_.setInterval(220);
    QObject::connect(&settle_, &QTimer::timeout, this, [this] { EndInteraction(); });

    PointerPressed.Add([this](PointerArgs& args) {
        // Without the capture, a release outside the ruler could go unnoticed, so no drag begins.
        if (!CapturePointer())
            return;
        settle_.stop();
        wheelOffset_ = 0;
        minutes_.Stop();
        // The drag starts from a whole minute even if the ruler is caught in the middle of a
        // glide; held_ takes the same value, so the ruler stays put from here on.
        dragOrigin_ = PomodoroRuler::Nearest(Shown());
        pressX_ = args.PositionIn(*this).x();
        held_ = *dragOrigin_;
        dragging_ = true;
        DragChanged.Raise(true);
        args.Handled = true;
    });
    PointerMoved.Add([this](PointerArgs& args) {
        if (!dragOrigin_ || !dragging_)
            return;
        // Uses the whole distance from the press, not the step since the last move, so rounding
        // errors do not add up.
        Update(PomodoroRuler::Dragged(*dragOrigin_, args.PositionIn(*this).x() - pressX_, minimum_, maximum_));
        args.Handled = true;
    });
    const auto release = [this](PointerArgs& args) {
        if (!dragging_)
            return;
        // Should this raise PointerCaptureLost at once, that handler ends the interaction; the
        // call below then finds dragging_ false and held_ empty and raises nothing more.
        ReleasePointerCapture();
        EndInteraction();
        args.Handled = true;
    };
    PointerReleased.Add(release);
    PointerCanceled.Add(release);
    PointerCaptureLost.Add([this](PointerArgs&) {
        if (dragging_)
            EndInteraction();
    });
    PointerWheel.Add([this](WheelArgs& args) {
        const double steps = args.AngleDelta.y() / 120.0;
        // A new run takes its origin from what is shown now. Later steps of the run keep that
        // origin and add to wheelOffset_.
        if (!dragOrigin_ || (wheelOffset_ == 0 && !settle_.isActive())) {
            minutes_.Stop();
            dragOrigin_ = PomodoroRuler::Nearest(Shown());
            wheelOffset_ = 0;
        }
        // One full step is an angle of 120, so a delta of 240 moves the offset by two minute
        // widths.
        wheelOffset_ -= steps * PomodoroRuler::MinuteWidth;
        Update(PomodoroRuler::Dragged(*dragOrigin_, wheelOffset_, minimum_, maximum_));
        // Starting a timer that already runs sets it back to the full 220 ms, so the run lasts as
        // long as steps keep coming.
        settle_.start();
        args.Handled = true;
    });
}

// The value in the user's hand wins over the animated one, and may lie between two minutes.
double PomodoroRulerView::Shown() const
{
    return held_.value_or(minutes_.Value());
}

// While the user holds the ruler, the new minutes are ignored, because they may just be the echo
// of the ruler's own MinutesPicked; the range and tint still follow the phase. Comparing targets
// rather than current values lets a repeated call pass without restarting a glide under way.
void PomodoroRulerView::Show(int minutes, PomodoroPhase phase, bool animate)
{
    std::tie(minimum_, maximum_) = PomodoroLayout::Range(phase);
    const double mix = MixOf(phase);
    if (held_) {
        tint_.Snap(mix);
        Redraw();
        return;
    }
    if (minutes_.Target() == minutes && tint_.Target() == mix)
        return;
    if (animate && !ProductivityUI::ReduceMotion()) {
        minutes_.AnimateTo(minutes, Glide);
        tint_.AnimateTo(mix, Glide);
    } else {
        minutes_.Snap(minutes);
        tint_.Snap(mix);
        Redraw();
    }
}

void PomodoroRulerView::Update(double value)
{
    // Read before held_ changes, so listeners hear of each new whole minute but not of every
    // pixel. Going from 25.2 to 25.3 redraws the ruler and raises nothing.
    const int before = PomodoroRuler::Nearest(Shown());
    held_ = value;
    Redraw();
    if (const int now = PomodoroRuler::Nearest(value); now != before)
        MinutesPicked.Raise(now);
}

// Ends a drag or a wheel run, and does no harm when neither is under way: without a held value it
// raises no minutes. held_ is cleared before MinutesPicked goes out, so a Show that comes back in
// answer is no longer turned away.
void PomodoroRulerView::EndInteraction()
{
    if (dragging_) {
        dragging_ = false;
        DragChanged.Raise(false);
    }
    settle_.stop();
    wheelOffset_ = 0;
    dragOrigin_.reset();
    if (!held_)
        return;
    const double value = *held_;
    held_.reset();
    const int target = PomodoroRuler::Nearest(value);
    // minutes_ still has its value from before the interaction. Let go at 25.3, the ruler must
    // glide from 25.3 to 25; without this snap it would first jump back to the old place.
    minutes_.Snap(value);
    if (ProductivityUI::ReduceMotion())
        minutes_.Snap(target);
    else
        minutes_.AnimateTo(target, SpringMotion{0.22, 1});
    MinutesPicked.Raise(target);
}

void PomodoroRulerView::OnUnloaded()
{
    minutes_.Stop();
    tint_.Stop();
    // A drag cut short by unloading still raises DragChanged(false), so the host is not left
    // thinking that it goes on.
    EndInteraction();
}

void PomodoroRulerView::Render(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double mix = std::clamp(tint_.Value(), 0.0, 1.0);
    painter.setPen(Qt::NoPen);
    // Ticks are laid out around the shown value, fractions included, so the ruler slides smoothly.
    // The centre tick and its label are white; the others take the phase tint with their own
    // opacity.
    for (const PomodoroRuler::Tick& tick : PomodoroRuler::Ticks(Shown(), maximum_, width_)) {
        const QColor colour = tick.IsCenter ? QColor(255, 255, 255) : TintColour(mix, tick.Opacity);
        QPainterPath bar;
        // The bar is 1.8 wide and centred on X; a radius of half that width makes its ends round.
        bar.addRoundedRect(QRectF(tick.X - 0.9, tick.Top, 1.8, tick.Height), 0.9, 0.9);
        painter.fillPath(bar, colour);
        if (tick.Label) {
            painter.setFont(tick.IsCenter ? centreFont_ : labelFont_);
            painter.setPen(tick.IsCenter ? QColor(255, 255, 255) : TintColour(mix, tick.LabelOpacity));
            painter.drawText(QRectF(tick.X - 20, 0, 40, 14), Qt::AlignCenter, *tick.Label);
            painter.setPen(Qt::NoPen);
        }
    }
    const auto corners = PomodoroRuler::Pointer(width_);
    QPainterPath pointer;
    pointer.moveTo(corners[0]);
    pointer.lineTo(corners[1]);
    pointer.lineTo(corners[2]);
    pointer.closeSubpath();
    painter.fillPath(pointer, TintColour(mix));
}

// A round button: the corner radius of 19 is half the side of 38. The fill and the glyph are
// separate elements, so Paint can colour each on its own.
PomodoroCircleButton::PomodoroCircleButton(char32_t glyph, std::function<void()> action) : glyph_(glyph)
{
    Size(38, 38);
    circle_ = &Add<Border>().CornerRadius(19);
    icon_ = ProductivityUI::Icon(glyph, 14, Visuals::White(0.85));
    icon_->Bold().Centered();
    Insert(*icon_);
    Role(AccessibleRole::Button);
    ProductivityUI::Clickable(*this, 38, 38, std::move(action), true);
}

void PomodoroCircleButton::SetGlyph(char32_t glyph)
{
    // RefreshTexts calls this on every change, mostly with the glyph already shown.
    if (glyph == glyph_)
        return;
    glyph_ = glyph;
    icon_->SetGlyph(glyph);
}

void PomodoroCircleButton::Paint(const QColor& glyph, const QColor& fill)
{
    icon_->SetForeground(glyph);
    circle_->SetBackground(fill);
}

// Builds both layers once, one over the other; from then on SwitchLayers just changes which is
// visible. The width never falls below 120: an inner width of 130 less 28 would be 102, so 120 is
// used. Recolour works on elements that the body creates, so its first direct call comes at the
// end.
PomodoroWidget::PomodoroWidget(const WidgetContext& context)
    : context_(context), timer_(ProductivityServices::Pomodoro()),
      width_(std::max(120.0, ProductivityUI::InnerWidth(context) - 28)), lastPhase_(timer_.Phase()),
      tint_([this](double mix) { Recolour(mix); }, timer_.TintBreakMix(), 0.002)
{
    ticker_.setInterval(200);
    QObject::connect(&ticker_, &QTimer::timeout, this, [this] { UpdateClocks(); });

    idle_ = &Add<Grid>().Size(width_, 128).Centered();
    auto& pills = idle_->Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    pills.Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    // box and text are references to the member pointers, so each call below fills in two members.
    // A tap only tells the timer; the pill's look changes when the tint moves.
    const auto pill = [this, &pills](const char* key, PomodoroPhase phase, Border*& box, TextBlock*& text) {
        box = &pills.Add<Border>().Height(28).CornerRadius(14).Padding({15, 0, 15, 0});
        text = ProductivityUI::Text(Strings::Get(key), 14, QFont::DemiBold, Visuals::White(0.55));
        text->VAlign(VerticalAlignment::Center);
        box->SetChild(text);
        box->AccessibleName(Strings::Get(key)).Role(AccessibleRole::Button);
        box->OnTap([this, phase] { timer_.SelectPhase(phase); });
    };
    pill("PomodoroFocus", PomodoroPhase::Focus, focusPill_, focusText_);
    pill("PomodoroBreak", PomodoroPhase::Break, breakPill_, breakText_);
    auto& clockBox = idle_->Add<Grid>().Height(28).Align(HorizontalAlignment::Right, VerticalAlignment::Top);
    clockBox.HitTestVisible(false);
    idleClock_ = ClockText(34);
    idleClock_->VAlign(VerticalAlignment::Center);
    clockBox.Insert(*idleClock_);

    ruler_ = &idle_->Add<PomodoroRulerView>(width_, timer_.Minutes(), timer_.Phase());
    ruler_->Align(HorizontalAlignment::Left, VerticalAlignment::Top).Margin({0, 34, 0, 0});
    ruler_->AccessibleName(Strings::Get("PomodoroDuration"));
    ruler_->MinutesPicked.Add([this](int minutes) { timer_.SetMinutes(minutes); });
    ruler_->DragChanged.Add([this](bool dragging) { context_.Vorle.SetDragInProgress(dragging); });

    auto& startRow = idle_->Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    startRow.Align(HorizontalAlignment::Left, VerticalAlignment::Bottom);
    start_ = &startRow.Add<Border>().Height(38).CornerRadius(19).Padding({16, 0, 16, 0});
    startText_ = ProductivityUI::Text(Strings::Get("PomodoroStartTimer"), 15, QFont::DemiBold, TintColour(0));
    startText_->VAlign(VerticalAlignment::Center);
    start_->SetChild(startText_);
    start_->AccessibleName(Strings::Get("PomodoroStartTimer")).Role(AccessibleRole::Button);
    ProductivityUI::ClickableAuto(*start_, [this] { timer_.Start(); });
    // Only flips the setting. The glyph, name and colour follow when KeyChanged leads to
    // OnChanged.
    sound_ = &startRow.Add<PomodoroCircleButton>(Glyphs::Volume, [this] {
        context_.Settings.Update<TimerWidgetSettings>(TimerWidgetSettings::Key,
                                                      [](TimerWidgetSettings settings) {
                                                          settings.PlaySound = !settings.PlaySound;
                                                          return settings;
                                                      });
    });
    stopwatch_ = &startRow.Add<PomodoroCircleButton>(Glyphs::Stopwatch, [this] { timer_.StartStopwatch(); });
    const QString stopwatchName = Strings::Get("PomodoroStartStopwatch");
    stopwatch_->AccessibleName(stopwatchName).ToolTip(stopwatchName);

    running_ = &Add<Grid>().Size(width_, 66).Centered();
    auto& controls = running_->Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    controls.Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    pause_ = &controls.Add<PomodoroCircleButton>(Glyphs::Pause, [this] { timer_.Toggle(); });
    stop_ = &controls.Add<PomodoroCircleButton>(Glyphs::Cancel, [this] { timer_.Reset(); });
    const QString stopName = Strings::Get("PomodoroStop");
    stop_->AccessibleName(stopName).ToolTip(stopName);
    // Shrinks a long clock, such as a stopwatch past an hour, rather than cutting it. The 92 taken
    // off covers the two 38-wide buttons and the gap of 8 between them, 84 in all, and leaves 8
    // free.
    auto& readout = running_->Add<ViewBox>().ShrinkOnly();
    readout.MaxWidth(std::max(60.0, width_ - 92)).Align(HorizontalAlignment::Right, VerticalAlignment::Center);
    readout.HitTestVisible(false);
    auto* stack = new StackPanel;
    runningClock_ = ClockText(46);
    runningClock_->SetHorizontalAlignment(HorizontalAlignment::Right);
    runningClock_->SetTextAlignment(TextAlignment::Right);
    runningClock_->AccessibleName(Strings::Get("PomodoroClock"));
    stack->Insert(*runningClock_);
    phaseLabel_ = ProductivityUI::Text({}, 12, QFont::DemiBold, TintColour(0, 0.85));
    phaseLabel_->SetHorizontalAlignment(HorizontalAlignment::Right);
    phaseLabel_->SetTextAlignment(TextAlignment::Right);
    phaseLabel_->SetMargin({0, -3, 0, 0});
    stack->Insert(*phaseLabel_);
    readout.SetChild(stack);

    // Must be set before SwitchLayers, which reads it to choose the layer. The first layer appears
    // without animation.
    active_ = timer_.IsRunning() || timer_.IsPaused();
    SwitchLayers(false);
    Recolour(tint_.Value());
    RefreshTexts();
}

PomodoroWidget::~PomodoroWidget()
{
    Detach();
}

// Detaches first, so attaching twice does not connect twice. The closing OnChanged catches up with
// whatever changed while the widget was not listening.
void PomodoroWidget::Attach()
{
    Detach();
    timerChanged_ = QObject::connect(&timer_, &PomodoroTimer::Changed, this, [this] { OnChanged(); });
    keyChanged_ =
        QObject::connect(&context_.Settings, &SettingsStore::KeyChanged, this, [this](const QString& key) {
            if (key == TimerWidgetSettings::Key || key == PomodoroSettings::Key)
                OnChanged();
        });
    OnChanged();
}

// Also stops the tint animation and the ticker, which would otherwise go on calling into the
// widget; the destructor relies on this too.
void PomodoroWidget::Detach()
{
    QObject::disconnect(timerChanged_);
    QObject::disconnect(keyChanged_);
    tint_.Stop();
    ticker_.stop();
}

void PomodoroWidget::OnScreenChanged()
{
    UpdateTicker();
}

// The one place where timer and settings changes arrive. The order matters: the ruler is updated
// while active_ still tells which layer was showing, so it glides for a phase change in the idle
// layer and jumps behind the running one.
void PomodoroWidget::OnChanged()
{
    const bool phaseChanged = timer_.Phase() != lastPhase_;
    lastPhase_ = timer_.Phase();
    ruler_->Show(timer_.Minutes(), timer_.Phase(), phaseChanged && !active_);
    // Started only for a new target, as Changed can come for reasons that have nothing to do with
    // the phase.
    if (tint_.Target() != timer_.TintBreakMix())
        tint_.AnimateTo(timer_.TintBreakMix(), Glide);
    if (const bool active = timer_.IsRunning() || timer_.IsPaused(); active != active_) {
        active_ = active;
        SwitchLayers(true);
    }
    RefreshTexts();
    // Needed even when the tint stands still, because the sound button's colours also depend on
    // the setting.
    Recolour(tint_.Value());
    UpdateTicker();
}

void PomodoroWidget::RefreshTexts()
{
    const bool sounds = context_.Settings.Get<TimerWidgetSettings>(TimerWidgetSettings::Key).PlaySound;
    sound_->SetGlyph(sounds ? Glyphs::Volume : Glyphs::Mute);
    const QString soundName = Strings::Get(sounds ? "PomodoroMuteSounds" : "PomodoroTurnSoundsOn");
    sound_->SetAccessibleName(soundName);
    sound_->SetToolTip(soundName);
    pause_->SetGlyph(timer_.IsRunning() ? Glyphs::Pause : Glyphs::Play);
    const QString pauseName = Strings::Get(timer_.IsRunning() ? "PomodoroPause" : "PomodoroResume");
    pause_->SetAccessibleName(pauseName);
    pause_->SetToolTip(pauseName);
    phaseLabel_->SetText(Strings::Get(timer_.IsStopwatch()                     ? "PomodoroStopwatch"
                                      : timer_.Phase() == PomodoroPhase::Focus ? "PomodoroFocus"
                                                                               : "PomodoroBreak"));
    UpdateClocks();
}

// Runs on every tick, 200 ms apart, so each text is set only if it differs. The idle clock shows
// the chosen minutes, 25 as 1500 seconds. The running clock is left alone once the timer is
// neither running nor paused, so it keeps its last time while its layer fades out.
void PomodoroWidget::UpdateClocks()
{
    const QString idle = PomodoroLayout::Clock(timer_.Minutes() * 60.0);
    if (idleClock_->Text() != idle)
        idleClock_->SetText(idle);
    if (timer_.IsRunning() || timer_.IsPaused()) {
        const QString running =
            PomodoroLayout::RunningClock(timer_.IsStopwatch() ? timer_.Elapsed() : timer_.Remaining());
        if (runningClock_->Text() != running)
            runningClock_->SetText(running);
    }
}

// Ticks only while there is a moving clock to see; a paused timer needs none. A ticker already
// active is not started again, as that would put off its next tick.
void PomodoroWidget::UpdateTicker()
{
    if (IsLoaded() && IsOnScreen() && timer_.IsRunning()) {
        if (!ticker_.isActive())
            ticker_.start();
    } else {
        ticker_.stop();
    }
}

// Both layers stay in place on top of each other, so the hidden one must also give up hit testing,
// or its invisible buttons could take clicks.
void PomodoroWidget::SwitchLayers(bool animate)
{
    Grid* shown = active_ ? running_ : idle_;
    Grid* hidden = active_ ? idle_ : running_;
    shown->SetHitTestVisible(true);
    hidden->SetHitTestVisible(false);
    // Sets the clock before it comes into view, so no old time shows until the next tick.
    if (active_)
        UpdateClocks();
    // Scaling goes from these points: the middle of the top edge for the idle layer, and the
    // centre for the running one, 33 being half its height of 66.
    idle_->SetCenterPoint(QPointF(width_ / 2, 0));
    running_->SetCenterPoint(QPointF(width_ / 2, 33));
    if (animate && !ProductivityUI::ReduceMotion()) {
        const SpringMotion spring{0.42, 0.82};
        Animator::Spring(*shown, Animator::Property::Opacity, 1, spring);
        Animator::Spring(*shown, Animator::Property::Scale, 1, spring);
        Animator::Spring(*hidden, Animator::Property::Opacity, 0, spring);
        Animator::Spring(*hidden, Animator::Property::Scale, 0.85, spring);
    } else {
        Animator::Set(*shown, Animator::Property::Opacity, 1);
        Animator::Set(*hidden, Animator::Property::Opacity, 0);
        Animator::Set(*shown, Animator::Property::Scale, 1);
        Animator::Set(*hidden, Animator::Property::Scale, 1);
    }
}

// Also the callback of tint_, so it runs at each step of the animation and must stay cheap. The
// pills blend in opposite directions: at 0.25 the focus pill is 0.75 of the way to orange and the
// break pill 0.25 of the way to blue.
void PomodoroWidget::Recolour(double mix)
{
    const double m = std::clamp(mix, 0.0, 1.0);
    const QColor orange = TintColour(0), blue = TintColour(1);
    const QColor accent = TintColour(m), soft = TintColour(m, 0.22);
    focusText_->SetForeground(ProductivityUI::Lerp(ProductivityUI::WhiteColor(0.55), orange, 1 - m));
    focusPill_->SetBackground(
        ProductivityUI::Lerp(ProductivityUI::WhiteColor(0.10), TintColour(0, 0.22), 1 - m));
    breakText_->SetForeground(ProductivityUI::Lerp(ProductivityUI::WhiteColor(0.55), blue, m));
    breakPill_->SetBackground(ProductivityUI::Lerp(ProductivityUI::WhiteColor(0.10), TintColour(1, 0.22), m));
    idleClock_->SetForeground(accent);
    runningClock_->SetForeground(accent);
    phaseLabel_->SetForeground(TintColour(m, 0.85));
    startText_->SetForeground(accent);
    start_->SetBackground(soft);
    // With sounds off the button turns grey whatever the phase, so it reads as switched off.
    const bool sounds = context_.Settings.Get<TimerWidgetSettings>(TimerWidgetSettings::Key).PlaySound;
    if (sounds)
        sound_->Paint(accent, soft);
    else
        sound_->Paint(ProductivityUI::WhiteColor(0.6), ProductivityUI::WhiteColor(0.12));
    stopwatch_->Paint(ProductivityUI::WhiteColor(0.85), ProductivityUI::WhiteColor(0.12));
    stop_->Paint(ProductivityUI::WhiteColor(0.85), ProductivityUI::WhiteColor(0.12));
    pause_->Paint(accent, soft);
}

} // namespace VorleQuib
