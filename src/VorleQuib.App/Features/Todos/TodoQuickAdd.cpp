#include "VorleQuib.App/Features/Todos/TodoQuickAdd.h"

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Todos/TodoWidget.h"
#include "VorleQuib.App/Features/Todos/TodoWindowController.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Timers/TimerDurationFormatter.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

TodoQuickAdd::TodoQuickAdd(TodoWidget& widget) : widget_(widget)
{
    const QString label = Strings::Get("TodosAddATask");
    chip_ = &Add<Border>()
                 .Background(TodoWidget::AccentAt(0.16))
                 .Padding({9, 0, 10, 0})
                 .HAlign(HorizontalAlignment::Left);
    chip_->AccessibleName(label).Role(AccessibleRole::Button);
    auto& chipContent = chip_->Set<StackPanel>(Horizontal).Spacing(5);
    chipContent.Insert(*ProductivityUI::Icon(Glyphs::Add, 9.5, TodoWidget::Accent))
        .Bold()
        .VAlign(VerticalAlignment::Center);
    chipContent.Insert(*ProductivityUI::Text(label, 11, QFont::DemiBold, TodoWidget::Accent));
    chip_->OnTap([this] { Begin(); });
    // Marked as handled, so that a quick second click on the chip is not also taken as a double
    // tap by an element around it.
    chip_->OnDoubleTap([](TapArgs& args) { args.Handled = true; });

    field_ = &Add<Border>().Background(TodoWidget::AccentAt(0.16)).Padding({9, 0, 2, 0}).Collapsed(true);
    auto& fieldGrid = field_->Set<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(5);
    fieldGrid.Insert(*ProductivityUI::Icon(Glyphs::Add, 9.5, TodoWidget::Accent))
        .Bold()
        .VAlign(VerticalAlignment::Center);
    box_ = ProductivityUI::PlainTextBox(11, QFont::Medium, Visuals::White(1), TodoWidget::AccentAt(0.6), label);
    box_->MaxLength(TodoItem::MaxTitle).Column(1).AccessibleName(Strings::Get("TodosNewTask"));
    fieldGrid.Insert(*box_);
    ProductivityUI::OnEnterAndEscape(
        *box_, [this] { Submit(); }, [this] { End(); });
    box_->LostFocus.Add([this] {
        // End clears editing_ before it collapses the field, so a focus loss caused by closing
        // stops here.
        if (widget_.IsPlacingQuickAdd() || !editing_)
            return;
        // Moving the field between the empty state and the list takes the focus away for a moment; the
        // field closes only when the focus has really gone elsewhere.
        After(*this, 0s, [this] {
            // Asked again on the later turn, because the focus may have come back or End may have
            // run since. Typed text keeps the field open even without the focus.
            if (editing_ && !widget_.IsPlacingQuickAdd() && !box_->HasKeyboardFocus() && box_->Text().isEmpty())
                End();
        });
    });
    scheduleButton_ = &fieldGrid.Add<Grid>().Background(Visuals::Clear).Column(2);
    scheduleButton_->Insert(*ProductivityUI::Icon(Glyphs::Calendar, 9.5, TodoWidget::Accent)).Centered();
    scheduleButton_->AccessibleName(Strings::Get("TodosScheduleATask"))
        .ToolTip(Strings::Get("TodosScheduleATask"))
        .Role(AccessibleRole::Button);
    ProductivityUI::Clickable(
        *scheduleButton_, 0, 0, [] { TodoWindowController::Show(std::nullopt, true); }, false);
}

void TodoQuickAdd::SetPillHeight(double height, bool centred)
{
    SetHeight(height);
    // Half the height as radius gives round ends: 24 high has a radius of 12, 18 high one of 9.
    chip_->CornerRadius(height / 2).Height(height);
    field_->CornerRadius(height / 2).Height(height);
    chip_->SetHorizontalAlignment(centred ? HorizontalAlignment::Center : HorizontalAlignment::Left);
    scheduleButton_->Size(height, height);
}

void TodoQuickAdd::Begin()
{
    if (editing_)
        return;
    editing_ = true;
    chip_->SetCollapsed(true);
    field_->SetCollapsed(false);
    widget_.HoldVorle();
    // The field has only just stopped being collapsed, so the focus is asked for on a later turn.
    // FocusField looks at editing_ again, as End may have run in between.
    After(*this, 0s, [this] { FocusField(); });
}

void TodoQuickAdd::End()
{
    if (!editing_)
        return;
    // Cleared first: ReleaseVorle keeps the hold for as long as IsEditing() is true.
    editing_ = false;
    box_->SetText({});
    field_->SetCollapsed(true);
    chip_->SetCollapsed(false);
    widget_.ReleaseVorle();
}

void TodoQuickAdd::Submit()
{
    const QString text = box_->Text();
    // The day is asked for when the title is sent, not when the field was opened, so a field left
    // open past midnight adds to the new day.
    TodoStore& todos = widget_.Todos();
    // A title the store could not take stays in the field, to be sent again.
    if (widget_.Act("adding a to-do", [&] { todos.Add(text, {}, todos.Today(), 25); }))
        box_->SetText({});
}

void TodoQuickAdd::FocusField()
{
    if (editing_)
        box_->Focus();
}

TodoTimerPill::TodoTimerPill(TodoWidget& widget, const TodoItem& item) : widget_(widget), item_(item)
{
    Height(15).VAlign(VerticalAlignment::Center).Opacity(item.IsCompleted ? 0.38 : 1);
    symbol_ = ProductivityUI::Icon(Glyphs::Play, 6.5, Visuals::White(0.55));
    symbol_->VAlign(VerticalAlignment::Center);
    readout_ = ProductivityUI::Text({}, 9, QFont::DemiBold, Visuals::White(0.55));
    readout_->TabularDigits();
    chrome_ = &Add<Border>().CornerRadius(7.5).Padding({6, 0, 6, 0});
    auto& content = chrome_->Set<StackPanel>(Horizontal).Spacing(3);
    content.Insert(*symbol_);
    content.Insert(*readout_);
    Role(AccessibleRole::Button);
    // The pill of a completed to-do gets no handlers: it is dimmed, starts nothing and does not
    // react to the pointer.
    if (!item.IsCompleted) {
        OnTap([this] {
            // The store's change signal can make the widget rebuild its rows while the action
            // still runs; this copy does not depend on the pill.
            TodoItem shown = item_;
            widget_.Act("starting the to-do's timer", [&] { widget_.Todos().ToggleTimer(shown); });
        });
        OnDoubleTap([](TapArgs& args) { args.Handled = true; });
        OnPointerEntered([this](PointerArgs&) {
            hovered_ = true;
            Update();
        });
        OnPointerExited([this](PointerArgs&) {
            hovered_ = false;
            Update();
        });
    }
    Update();
}

void TodoTimerPill::Update()
{
    TodoTimers* timers = widget_.Todos().Timers();
    // Without timers, or without a timer for this to-do, the pill falls back to the play symbol
    // and the plain duration.
    const std::optional<TodoTimerStatus> timer = timers ? timers->TodoTimer(item_.Id) : std::nullopt;
    const bool running = timer && timer->State == TimerState::Running;
    const bool expired = timer && timer->State == TimerState::Expired;
    symbol_->SetGlyph(running ? Glyphs::Pause : expired ? Glyphs::Refresh : Glyphs::Play);
    // At rest the play symbol is hidden and shows on hover; the pause and refresh symbols stay
    // visible, since they tell the timer's state.
    symbol_->SetCollapsed(!running && !expired && !hovered_);
    const QColor ink = running ? TodoWidget::Accent : ProductivityUI::WhiteColor(0.55);
    symbol_->SetForeground(ink);
    readout_->SetForeground(ink);
    // In any state but running the text is the focus duration copied at construction, so 90
    // minutes reads "1h 30m".
    readout_->SetText(running ? TimerDurationFormatter::Compact(timer->RemainingSeconds, false)
                              : TodoWidget::DurationLabel(item_.FocusDurationMinutes));
    QColor fill = running ? TodoWidget::Accent : QColor(255, 255, 255);
    fill.setAlpha(hovered_ ? 46 : 20);
    chrome_->SetBackground(fill);
    const QString tip = Strings::Get(running ? "TodosPauseTaskTimer" : "TodosStartTaskTimer");
    // Update runs once a second while a timer ticks, so the tip and the accessible name are set
    // just when the text differs.
    if (ToolTipText() != tip) {
        SetToolTip(tip);
        SetAccessibleName(tip);
    }
}

} // namespace VorleQuib
