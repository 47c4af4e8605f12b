// The to-dos window's month strip and its detail sheet.

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Todos/TodoWindow.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.Core/Basics/LocaleFormats.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Controls/DatePicker.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QLocale>

namespace VorleQuib {

// Builds the whole strip anew from `shownMonth_`, which must be the first of a month, since the
// days are counted on from it. The arrows move `shownMonth_` by a month and call this again;
// `selectedDay_` stays as it is, so browsing does not change the chosen day.
void TodoWindow::RenderCalendar()
{
    calendarPanel_->Clear();
    const QLocale locale;
    auto& header = calendarPanel_->Add<Grid>();
    header
        .Insert(*ProductivityUI::Text(LocaleFormats::YearMonth(locale, shownMonth_), 13, QFont::DemiBold,
                                      Visuals::White(1)))
        .HAlign(HorizontalAlignment::Center);
    Grid* previous = IconButton(Glyphs::ChevronLeft, 24, [this] {
        shownMonth_ = shownMonth_.addMonths(-1);
        RenderCalendar();
    });
    previous->HAlign(HorizontalAlignment::Left).AccessibleName(Strings::Get("TodosPreviousMonth"));
    header.Insert(*previous);
    Grid* next = IconButton(Glyphs::ChevronRight, 24, [this] {
        shownMonth_ = shownMonth_.addMonths(1);
        RenderCalendar();
    });
    next->HAlign(HorizontalAlignment::Right).AccessibleName(Strings::Get("TodosNextMonth"));
    header.Insert(*next);

    // Qt numbers the weekdays from Monday as 1, so `lead` is the count of empty cells before the
    // first. A 31-day month that starts on a Thursday has a lead of 3 and (3 + 31 + 6) / 7 = 5
    // weeks; one that starts on a Sunday has a lead of 6 and needs 6.
    const int lead = shownMonth_.dayOfWeek() - 1;
    const int days = shownMonth_.daysInMonth();
    const int weeks = (lead + days + 6) / 7;
    std::vector<GridLength> rows{Auto};
    rows.insert(rows.end(), std::size_t(weeks), GridLength(29));
    auto& grid = calendarPanel_->Add<Grid>()
                     .Columns({Star, Star, Star, Star, Star, Star, Star})
                     .Rows(std::move(rows))
                     .ColumnSpacing(3)
                     .RowSpacing(4);
    // Columns run from Monday to Sunday in every locale, matching `lead`; the locale supplies just
    // the names.
    for (int column = 0; column < 7; ++column) {
        TextBlock* name = ProductivityUI::Text(locale.dayName(column + 1, QLocale::ShortFormat), 10,
                                               QFont::Normal, Visuals::White(0.6));
        name->HAlign(HorizontalAlignment::Center).Margin({0, 0, 0, 6}).Column(column);
        grid.Insert(*name);
    }
    const QDate today = todos_.Today();
    for (int i = 0; i < days; ++i) {
        const QDate date = shownMonth_.addDays(i);
        // Row 0 holds the weekday names, hence the + 1. With a lead of 3, the 1st lands in row 1,
        // column 3, and the 5th (i = 4) in row 2, column 0.
        auto& cell = grid.Add<Grid>().Background(Visuals::Clear).Cell((lead + i) / 7 + 1, (lead + i) % 7);
        // The chosen day is marked while the day tab is open and on no other tab; today is told
        // apart by its bold number instead.
        if (date == selectedDay_ && tab_ == Tab::Day)
            cell.Add<Ellipse>().Size(29, 29).Fill(AccentBlue).Centered();
        TextBlock* number = ProductivityUI::Text(
            QString::number(i + 1), 12, date == today ? QFont::Bold : QFont::Normal, Visuals::White(1));
        number->Centered();
        cell.Insert(*number);
        cell.AccessibleName(locale.toString(date, QLocale::LongFormat)).Role(AccessibleRole::Button);
        ProductivityUI::Clickable(
            cell, 0, 0,
            [this, date] {
                // Set before the tab changes, so that whatever SetTab draws from it already uses
                // the new day.
                selectedDay_ = date;
                SetTab(Tab::Day);
            },
            false);
    }
}

namespace {

/// The caption and its counter above a box's card.
StackPanel* Labelled(const QString& caption, TextBox& box, Border& card, int maximum)
{
    auto* stack = new StackPanel();
    stack->Spacing(5);
    auto& top = stack->Add<Grid>();
    top.Insert(*ProductivityUI::Text(caption, 10, QFont::Medium, Visuals::White(0.6)))
        .HAlign(HorizontalAlignment::Left);
    TextBlock* counter = ProductivityUI::Text({}, 10, QFont::Medium, Visuals::White(0.6));
    counter->HAlign(HorizontalAlignment::Right);
    top.Insert(*counter);
    // The handler is added to the box itself, so its reference to the box cannot outlive it.
    // Length is counted in UTF-16 units, as QString does, so an emoji can count as two.
    const auto count = [counter, &box, maximum] {
        counter->SetText(QString("%1/%2").arg(box.Text().size()).arg(maximum));
    };
    // The callers fill the box before this handler exists, so the first count has to be made by
    // hand.
    count();
    box.TextChanged.Add(count);
    stack->Insert(card);
    return stack;
}

// The caption takes the free width and the control its own size at the right. The grid is returned
// so that a caller can collapse the whole line, as the date line does.
Grid* Line(const QString& caption, Element& control)
{
    auto* line = new Grid();
    line->Columns({Star, Auto}).ColumnSpacing(8);
    line->Insert(*ProductivityUI::Text(caption, 13, QFont::Normal, Visuals::White(1)));
    // Assistive technology names the control after its line.
    if (control.AccessibleName().isEmpty())
        control.SetAccessibleName(caption);
    control.SetGridCell(0, 1);
    control.SetVerticalAlignment(VerticalAlignment::Center);
    line->Insert(control);
    return line;
}

} // namespace

// Builds the sheet over a working copy. Title, notes and the switches are read from their controls
// when saving, while the day and the focus duration live in `edit`. Save, Enter and the timer
// button write these edits to the store; Escape and the close button call CloseSheet without
// saving.
void TodoWindow::ShowDetail(const TodoItem& item)
{
    // Shared by the handlers, which run long after this method has returned. It carries the
    // to-do's id rather than the to-do, so that each action looks up the current one.
    struct Edit {
        Guid Id;
        std::optional<QDate> Day;
        int Focus = 25;
        bool Completed = false;
    };
    auto edit =
        std::make_shared<Edit>(Edit{item.Id, item.ScheduledDay, item.FocusDurationMinutes, item.IsCompleted});

    auto* sheet = new Border();
    sheet->Background(QColor(0, 0, 0)).Outline(Visuals::White(0.10), 1).CornerRadius(14).Padding(Thickness(20));
    sheet->AccessibleName(Strings::Get("TodosTask")).Role(AccessibleRole::Dialog);
    auto& content = sheet->Set<StackPanel>().Spacing(15).Width(380);

    auto& header = content.Add<Grid>();
    header.Insert(*ProductivityUI::Text(Strings::Get("TodosTask"), 15, QFont::DemiBold, Visuals::White(1)));
    Grid* close = IconButton(
        Glyphs::Cancel, 22, [this] { CloseSheet(); }, std::nullopt, 12);
    close->HAlign(HorizontalAlignment::Right)
        .ToolTip(Strings::Get("TodosClose"))
        .AccessibleName(Strings::Get("TodosClose"));
    header.Insert(*close);

    Border* titleCard = nullptr;
    Border* notesCard = nullptr;
    TextBox* title = Field(Strings::Get("TodosTaskTitle"), TodoItem::MaxTitle, titleCard, false);
    title->SetText(item.Title);
    TextBox* notes = Field(Strings::Get("TodosNotesOptional"), TodoItem::MaxNotes, notesCard, true);
    notes->SetText(item.Notes.value_or(QString()));
    content.Insert(*Labelled(Strings::Get("TodosTitleLabel"), *title, *titleCard, TodoItem::MaxTitle));
    content.Insert(*Labelled(Strings::Get("TodosNotesLabel"), *notes, *notesCard, TodoItem::MaxNotes));

    auto* schedule = new MacSwitch(bool(item.ScheduledDay));
    content.Insert(*Line(Strings::Get("TodosScheduleForADay"), *schedule));
    auto* picker = new DatePicker();
    picker->SetDate(item.ScheduledDay);
    picker->SetAccessibleName(Strings::Get("TodosDate"));
    Grid* dateLine = Line(Strings::Get("TodosDate"), *picker);
    dateLine->SetCollapsed(!item.ScheduledDay);
    content.Insert(*dateLine);

    auto& durationStack = *new StackPanel(Horizontal);
    durationStack.Spacing(8);
    durationStack.Insert(*DurationButton([edit] { return edit->Focus; },
                                         [edit](int minutes) { edit->Focus = TodoItem::ClampFocus(minutes); },
                                         false));
    // Left empty here and filled by `renderTimer`, which swaps the button inside it without
    // touching the rest of the sheet.
    auto& timerHolder = durationStack.Add<Grid>();
    content.Insert(*Line(Strings::Get("TodosFocusDuration"), durationStack));
    auto* completed = new MacSwitch(item.IsCompleted);
    content.Insert(*Line(Strings::Get("TodosCompleted"), *completed));
    auto* priority = new MacSwitch(item.IsPriority);
    content.Insert(*Line(Strings::Get("TodosPriority"), *priority));

    auto& footer = content.Add<Grid>();
    auto& remove = footer.Add<StackPanel>(Horizontal)
                       .Spacing(6)
                       .Background(Visuals::Clear)
                       .HAlign(HorizontalAlignment::Left);
    remove.Insert(*ProductivityUI::Icon(Glyphs::Delete, 12, QColor(0xFF, 0x45, 0x3A)))
        .VAlign(VerticalAlignment::Center);
    remove.Insert(
        *ProductivityUI::Text(Strings::Get("TodosDelete"), 13, QFont::Normal, QColor(0xFF, 0x45, 0x3A)));
    remove.AccessibleName(Strings::Get("TodosDelete")).Role(AccessibleRole::Button);
    // A title of nothing but spaces counts as blank. Save, Enter and the timer button each check
    // this, as the dimmed save button still takes clicks.
    const auto blank = [title] { return title->Text().trimmed().isEmpty(); };
    // The to-do as the store holds it now: another view may have reordered, completed or deleted it since the
    // sheet opened, and an edit must not write back what the sheet first read. A switch the user left as it
    // opened keeps what the store holds.
    const auto save = [this, edit, title, notes, priority, completed, openedPriority = item.IsPriority,
                       openedCompleted = item.IsCompleted] {
        Act("saving a to-do", [&] {
            // A to-do deleted in the meantime is not found, and the save ends without bringing it
            // back.
            std::optional<TodoItem> current = todos_.Find(edit->Id);
            if (!current)
                return;
            // Say the sheet opened with the switch off and another view has since turned the value
            // on. A switch still off equals its opening state, so the store's "on" is kept;
            // comparing with the store instead would undo the other view's change. Title, notes,
            // day and duration have no such check and are written as the sheet has them.
            const bool isPriority = priority->IsOn() != openedPriority ? priority->IsOn() : current->IsPriority;
            const bool isCompleted =
                completed->IsOn() != openedCompleted ? completed->IsOn() : current->IsCompleted;
            todos_.SaveEdits(*current, title->Text(), notes->Text(), edit->Day, edit->Focus, isPriority,
                             isCompleted);
        });
    };
    ProductivityUI::Clickable(
        remove, 0, 0,
        [this, edit] {
            CloseSheet();
            Act("deleting a to-do", [&] {
                // Finding nothing here means the to-do is already gone, and there is nothing left
                // to delete.
                if (std::optional<TodoItem> current = todos_.Find(edit->Id))
                    todos_.Delete(*current);
            });
        },
        false);
    Border* saveButton = TextButton(Strings::Get("TodosSave"), AccentBlue, {15, 7, 15, 7}, [this, blank, save] {
        if (blank())
            return;
        CloseSheet();
        save();
    });
    saveButton->HAlign(HorizontalAlignment::Right);
    footer.Insert(*saveButton);

    // The timer button shows the timer as it stood when it was drawn.
    auto renderTimer = std::make_shared<std::function<void()>>();
    *renderTimer = [this, edit, &timerHolder, completed, blank, save,
                    weak = std::weak_ptr<std::function<void()>>(renderTimer)] {
        // With no timer service, or no timer for this to-do, both flags are false and the button
        // reads as a plain start. A paused timer looks the same.
        TodoTimers* timers = todos_.Timers();
        const std::optional<TodoTimerStatus> timer = timers ? timers->TodoTimer(edit->Id) : std::nullopt;
        const bool running = timer && timer->State == TimerState::Running;
        const bool expired = timer && timer->State == TimerState::Expired;
        auto* button = new Border;
        button->Background(Visuals::White(0.08)).CornerRadius(8).Padding({10, 7, 10, 7});
        button->SetHorizontalAlignment(HorizontalAlignment::Left);
        // Follows the switch in the sheet, not the stored to-do, so it dims before anything is
        // saved. The dimming blocks nothing; the click handler checks the switch itself.
        button->SetOpacity(completed->IsOn() ? 0.38 : 1);
        auto& content = button->Set<StackPanel>(Horizontal).Spacing(5);
        auto* glyph = ProductivityUI::Icon(running   ? Glyphs::Pause
                                           : expired ? Glyphs::Refresh
                                                     : Glyphs::Play,
                                           10, Visuals::White(1));
        glyph->VAlign(VerticalAlignment::Center);
        content.Insert(*glyph);
        const QString label = Strings::Get(running ? "PomodoroPause" : expired ? "TodosRestart" : "TodosStart");
        content.Insert(*ProductivityUI::Text(label, 11, QFont::DemiBold, Visuals::White(1)));
        button->AccessibleName(label).Role(AccessibleRole::Button);
        ProductivityUI::Clickable(
            *button, 0, 0,
            [this, edit, completed, blank, save, weak] {
                if (completed->IsOn() || blank())
                    return;
                // Saved first and looked up again afterwards, so that the timer is toggled for the
                // to-do with the title and duration now in the sheet, not as it was when the sheet
                // opened. The redraw comes last, to show the state after the toggle.
                save();
                Act("starting the to-do's timer", [&] {
                    if (std::optional<TodoItem> current = todos_.Find(edit->Id))
                        todos_.ToggleTimer(*current);
                });
                // The function holds itself weakly, since a strong pointer in its own capture
                // would form a cycle and never be freed. The strong copy that keeps it alive after
                // ShowDetail returns is in the handler of the completed switch.
                if (const auto again = weak.lock())
                    (*again)();
            },
            false);
        timerHolder.Clear();
        timerHolder.Insert(*button);
    };

    schedule->OnToggled([this, edit, picker, dateLine](bool on) {
        if (on) {
            // Turning the switch on without a day proposes today, and the picker is then set to
            // match. Turning it off forgets the day, so off and on again gives today, not the day
            // chosen before.
            if (!edit->Day)
                edit->Day = todos_.Today();
            picker->SetDate(edit->Day);
        } else {
            edit->Day.reset();
        }
        dateLine->SetCollapsed(!on);
    });
    picker->OnDateChanged([edit](QDate date) { edit->Day = date; });
    // Redraws the timer button so that its dimming follows the switch.
    completed->OnToggled([renderTimer](bool) { (*renderTimer)(); });
    title->OnTextChanged([saveButton, blank] { saveButton->SetOpacity(blank() ? 0.4 : 1); });
    // Enter in the notes, or with a blank title, returns without marking the key as handled, which
    // leaves it to the usual handling, such as a new line in the notes. Qt reports the main key as
    // Return and the keypad's as Enter, so both are tested.
    sheet->OnKeyDown([this, notes, blank, save](KeyArgs& args) {
        if (args.Key == Qt::Key_Escape) {
            args.Handled = true;
            CloseSheet();
        } else if (args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter) {
            if (notes->ContainsFocus() || blank())
                return;
            args.Handled = true;
            CloseSheet();
            save();
        }
    });

    ShowSheet(*sheet);
    (*renderTimer)();
    // The focus is requested through a zero delay, after the sheet has been shown. The sheet may
    // be closed before then, and the QPointer is null if the box is gone.
    After(*this, 0s, [title = QPointer<TextBox>(title)] {
        if (title)
            title->Focus();
    });
}

} // namespace VorleQuib
