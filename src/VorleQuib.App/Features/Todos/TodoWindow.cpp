/*
 * Builds the to-dos window and its rows, and carries each user action to the store and back to the
 * screen. Buttons and the add form call the store through Act. The store's change signal then
 * leads to Render, which reads the list for the current tab and builds the row elements anew, so
 * rows are short-lived and hold copies of their to-dos. Dragging is the exception: the window
 * tracks it in drag_, shifts the existing rows by translation, and holds back redrawing until the
 * pointer is released or its capture is lost.
 */
#include "VorleQuib.App/Features/Todos/TodoWindow.h"

#include "VorleQuib.App/Features/Productivity/FrameAnimation.h"
#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Todos/TodoWindowRow.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.Core/Basics/LocaleFormats.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QLocale>

namespace VorleQuib {

// Returns a new handle without a parent, so the caller has to insert it into the element tree.
Grid* TodoDragHandle(double width, double height, double dotOpacity)
{
    auto* handle = new Grid();
    handle->Size(width, height).Background(Visuals::Clear);
    // The canvas just fits two columns and three rows of 3 px dots at a 6 px step: 6 + 3 = 9 wide,
    // 12 + 3 = 15 high.
    auto& dots = handle->Add<Canvas>().Size(9, 15).Centered();
    // The dots ignore the pointer, so a press on one of them lands on the handle, which carries
    // the drag handlers.
    dots.SetHitTestVisible(false);
    for (double left : {0.0, 6.0}) {
        for (double top : {0.0, 6.0, 12.0})
            dots.Add<Ellipse>().Size(3, 3).Fill(Visuals::White(dotOpacity)).At(left, top);
    }
    return handle;
}

// The slide spring only sets a vertical translation. Rows can thus move aside during a drag while
// their places in the panel and their index_ stay as they were.
TodoWindowRow::TodoWindowRow(TodoWindow& window, const TodoItem& item, int index)
    : window_(window), item_(item), index_(index), slide_([this](double y) { SetTranslation(0, y); }, 0, 0.05)
{
    Height(58);
    card_ = &Add<Border>().CornerRadius(14).Background(Visuals::White(0.08));
    content_ = &Add<Grid>().ColumnSpacing(9).Margin({12, 0, 12, 0});

    Grid* check = TodoWindow::IconButton(
        item.IsCompleted ? Glyphs::CompletedSolid : Glyphs::CircleRing, 22,
        [this] {
            // The store's change signal makes the window replace its rows while SetCompleted may
            // still be running, so the store is given a local copy and not this row's item_.
            TodoItem changed = item_;
            window_.Act("completing a to-do",
                        [&] { window_.Todos().SetCompleted(changed, !changed.IsCompleted); });
        },
        item.IsCompleted ? Brush(TodoWindow::AccentBlue) : Visuals::White(0.6), 16);
    check->SetAccessibleName(
        Strings::Format(item.IsCompleted ? "TodosReopenTask" : "TodosCompleteTask", item.Title));
    Place(*check, false);

    auto& titleArea = *new Grid();
    titleArea.Height(58).Background(Visuals::Clear).AccessibleName(item.Title).Role(AccessibleRole::Button);
    auto& lines = titleArea.Add<StackPanel>().Spacing(3).VAlign(VerticalAlignment::Center);
    auto& titleLine = lines.Add<Grid>();
    TextBlock* title = ProductivityUI::Text(item.Title, 13, QFont::Medium, Visuals::White(1));
    title->HAlign(HorizontalAlignment::Left);
    titleLine.Insert(*title);
    // The line through a completed title is a separate border whose width follows the measured
    // title. The title is aligned left, so the line covers the text and not the whole column.
    if (item.IsCompleted) {
        auto& strike = titleLine.Add<Border>()
                           .Height(1)
                           .Background(Visuals::White(0.8))
                           .Align(HorizontalAlignment::Left, VerticalAlignment::Center);
        strike.HitTestVisible(false);
        title->SizeChanged.Add([title, &strike] { strike.SetWidth(title->ActualWidth()); });
    }
    if (item.Notes && !item.Notes->isEmpty()) {
        QString notes = *item.Notes;
        // The pair goes first so that a Windows line break becomes one space: "a\r\nb" turns into
        // "a b", where replacing the single characters first would leave two spaces.
        notes.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
        lines.Insert(*ProductivityUI::Text(notes, 11, QFont::Normal, Visuals::White(0.6)));
    }
    ProductivityUI::Clickable(
        titleArea, 0, 0, [this] { window_.ShowDetail(item_); }, false);
    // The one star column of the row: the title takes the width the other elements leave, which
    // keeps the buttons and the handle at the right edge.
    Place(titleArea, true);

    if (item.IsPriority)
        Place(*ProductivityUI::Icon(Glyphs::FavoriteStarFill, 10, TodoWindow::PriorityYellow), false);
    if (item.ScheduledDay)
        Place(
            *ProductivityUI::Text(window.DayLabel(*item.ScheduledDay), 10, QFont::Normal, Visuals::White(0.6)),
            false);
    // The flyout outlives this row, which every store change draws anew: it reaches the to-do by its id.
    const Guid id = item.Id;
    const int shownMinutes = item.FocusDurationMinutes;
    TodoWindow* owner = &window;
    Place(*window.DurationButton(
              [owner, id, shownMinutes] {
                  // Stays empty when the read fails or the to-do no longer exists; the minutes the
                  // row was drawn with are then returned.
                  std::optional<TodoItem> current;
                  ProductivityUI::Try("reading a to-do", [&] { current = owner->Todos().Find(id); });
                  return current ? current->FocusDurationMinutes : shownMinutes;
              },
              [owner, id](int minutes) {
                  // The to-do is looked up again when the minutes are chosen, so the change starts
                  // from its current state. If it has been deleted meanwhile, nothing is written.
                  owner->Act("changing a focus duration", [&] {
                      if (std::optional<TodoItem> current = owner->Todos().Find(id))
                          owner->Todos().SetFocusDuration(*current, minutes);
                  });
              },
              true),
          false);
    Place(*window.TimerButton(item, true), false);
    Grid* remove = TodoWindow::IconButton(
        Glyphs::Delete, 22,
        [this] {
            // Copied for the same reason as in the completion button: the deletion leads to a
            // redraw that replaces this row.
            TodoItem deleted = item_;
            window_.Act("deleting a to-do", [&] { window_.Todos().Delete(deleted); });
        },
        Visuals::White(0.6), 12);
    remove->ToolTip(Strings::Get("TodosDeleteTask")).AccessibleName(Strings::Get("TodosDeleteTask"));
    Place(*remove, false);

    handle_ = TodoDragHandle(20, 20, 0.6);
    handle_->ToolTip(Strings::Get("TodosDragToReorder")).AccessibleName(Strings::Get("TodosDragToReorder"));
    handle_->OnPointerPressed([this](PointerArgs& args) { window_.DragPressed(*this, args); });
    handle_->OnPointerMoved([this](PointerArgs& args) { window_.DragMoved(*this, args); });
    handle_->OnPointerReleased([this](PointerArgs&) {
        handle_->ReleasePointerCapture();
        window_.DragEnded();
    });
    // Losing the capture without a release, for instance to another window, must end the drag too.
    // When both events arrive, the second finds pointerDown_ false and does nothing.
    handle_->PointerCaptureLost.Add([this](PointerArgs&) { window_.DragEnded(); });
    Place(*handle_, false);
}

// Appends a column and puts the element in it, so the order of the calls is the order from left to
// right. With two columns present, the next element makes the count 3 and lands in column 2.
// Optional parts such as the priority star simply push the later ones along.
Element& TodoWindowRow::Place(Element& element, bool star)
{
    lengths_.push_back(star ? Star : Auto);
    content_->SetColumns(lengths_);
    element.SetGridCell(0, int(lengths_.size()) - 1);
    element.SetVerticalAlignment(VerticalAlignment::Center);
    content_->Insert(element);
    return element;
}

TodoWindow::TodoWindow()
    : PanelWindow(Strings::Get("TodosTitle"), Glyphs::CheckList, 800, 540),
      todos_(ProductivityServices::Todos())
{
    const QDate today = todos_.Today();
    selectedDay_ = today;
    // The shown month is kept as its first day, so 17 March is stored as 1 March.
    shownMonth_ = QDate(today.year(), today.month(), 1);

    auto& main = Body().Add<Grid>().Columns({Auto, Star}).ColumnSpacing(14).Margin({16, 0, 16, 16});
    auto& left = *new Grid();
    calendarPanel_ = &left.Add<StackPanel>().Spacing(10).VAlign(VerticalAlignment::Top);
    left.Insert(*Capsule(Strings::Get("TodosToday"), Glyphs::Brightness,
                         [this] {
                             // The date is read at each click and not taken from the constructor,
                             // so the button still finds the right day after midnight in a window
                             // left open.
                             const QDate now = todos_.Today();
                             selectedDay_ = now;
                             shownMonth_ = QDate(now.year(), now.month(), 1);
                             SetTab(Tab::Day);
                         }))
        .VAlign(VerticalAlignment::Bottom);
    main.Insert(*Card(&left, 14)).Width(270);

    auto& right = main.Add<Grid>().Column(1).Rows({Auto, Star, Auto}).RowSpacing(12);
    dayTitle_ = ProductivityUI::Text({}, 20, QFont::Bold, Visuals::White(1));
    right.Insert(*dayTitle_);
    auto& scroller = right.Add<ScrollViewer>().Row(1);
    rowsPanel_ = new StackPanel();
    rowsPanel_->Spacing(8);
    scroller.SetContent(rowsPanel_);

    auto& footer = right.Add<Grid>().Row(2);
    // The button and the form share one footer cell, and ShowAddForm and ResetForm collapse one
    // whenever they show the other.
    addButton_ = AddTaskButton();
    footer.Insert(*addButton_);
    addForm_ = &footer.Add<StackPanel>().Spacing(8).Collapsed(true);
    Border* titleCard = nullptr;
    Border* notesCard = nullptr;
    titleBox_ = Field(Strings::Get("TodosTaskTitle"), TodoItem::MaxTitle, titleCard, false);
    addForm_->Insert(*titleCard);
    auto& notesLine = addForm_->Add<Grid>().Columns({Star, Auto, Auto}).ColumnSpacing(8);
    notesBox_ = Field(Strings::Get("TodosNotesOptional"), TodoItem::MaxNotes, notesCard, false);
    notesLine.Insert(*notesCard);
    notesLine.Insert(*TextButton(Strings::Get("TodosAdd"), AccentBlue, {15, 9, 15, 9}, [this] { AddTask(); }))
        .Column(1);
    notesLine
        .Insert(*TextButton(Strings::Get("TodosCancel"), Visuals::White(0.08), {12, 9, 12, 9},
                            [this] { ResetForm(); }))
        .Column(2);
    counterText_ = ProductivityUI::Text({}, 10, QFont::Normal, Visuals::White(0.6));
    counterText_->HAlign(HorizontalAlignment::Right);
    addForm_->Insert(*counterText_);

    ProductivityUI::OnEnterAndEscape(
        *titleBox_, [this] { AddTask(); }, [this] { ResetForm(); });
    ProductivityUI::OnEnterAndEscape(*notesBox_, [this] { AddTask(); });
    titleBox_->OnTextChanged([this] { UpdateCounter(); });
    notesBox_->OnTextChanged([this] { UpdateCounter(); });

    todosChanged_ = QObject::connect(&todos_, &TodoStore::Changed, this, [this] { Render(); });
    // Timers() can be null; timersChanged_ then stays an empty connection, which disconnect
    // accepts. A timer change redraws the rows alone, as the calendar is left to Render.
    if (TodoTimers* timers = todos_.Timers())
        timersChanged_ = QObject::connect(timers, &TodoTimers::Changed, this, [this] { RenderRows(); });
    // Closing comes before destruction, and the object may live on in between. closed_ turns later
    // Render calls into no-ops, and the springs are stopped. The destructor disconnects again,
    // which has no effect on connections already cut.
    Closed.Add([this] {
        closed_ = true;
        QObject::disconnect(todosChanged_);
        QObject::disconnect(timersChanged_);
        StopRowAnimations();
    });
    UpdateCounter();
    // Comes last because it renders: the calendar panel, the day title, the rows panel and the
    // selected day must all be set by now.
    SetTab(Tab::Day);
}

TodoWindow::~TodoWindow()
{
    QObject::disconnect(todosChanged_);
    QObject::disconnect(timersChanged_);
}

// Returns true when the action ran through. After a failure the redraw replaces whatever the
// controls showed with the store's state, unless the window is closed or a row is being dragged.
bool TodoWindow::Act(const QString& what, const std::function<void()>& action)
{
    if (ProductivityUI::Try(what, action))
        return true;
    Render();
    return false;
}

// Works on a local copy of all to-dos, so the found item stays valid while SetTab redraws the
// window. If the read fails the list is empty, and the call goes on as for an unknown to-do.
void TodoWindow::Navigate(std::optional<Guid> task, bool addNew)
{
    std::vector<TodoItem> all;
    Act("opening the to-dos", [&] { all = todos_.All(); });
    const auto found =
        task ? std::find_if(all.begin(), all.end(), [&](const TodoItem& item) { return item.Id == *task; })
             : all.end();
    if (found != all.end()) {
        if (found->ScheduledDay) {
            // The day is set before SetTab, which renders at once and would otherwise list the day
            // chosen before.
            selectedDay_ = *found->ScheduledDay;
            shownMonth_ = QDate(selectedDay_.year(), selectedDay_.month(), 1);
            SetTab(Tab::Day);
        } else {
            SetTab(Tab::Unscheduled);
        }
        ShowDetail(*found);
        return;
    }
    // With no to-do to open and no add form wanted, the tab changes only if every to-do lacks a
    // day, as the Day tab would then be empty. The empty list is ruled out first because all_of is
    // true for it.
    if (addNew)
        ShowAddForm();
    else if (!all.empty() &&
             std::all_of(all.begin(), all.end(), [](const TodoItem& item) { return !item.ScheduledDay; }))
        SetTab(Tab::Unscheduled);
}

// Also the handler of the tab control it creates, so each switch installs a fresh control with the
// new tab selected. Drag state is cleared first, since Render returns early while a drag is
// active.
void TodoWindow::SetTab(Tab tab)
{
    tab_ = tab;
    drag_ = {};
    auto* tabs = new Segmented({Strings::Get("TodosDay"), Strings::Get("TodosUnscheduled")}, int(tab));
    tabs->OnSelectionChanged([this](int index) { SetTab(Tab(index)); });
    SetAccessory(tabs);
    Render();
}

void TodoWindow::Render()
{
    // A redraw in the middle of a drag would remove the row whose handle holds the pointer.
    // DragEnded clears the state and sees to it that the rows are drawn again.
    if (closed_ || drag_.Active)
        return;
    RenderCalendar();
    RenderRows();
}

void TodoWindow::RenderRows()
{
    if (closed_ || drag_.Active)
        return;
    ProductivityUI::Try("showing the to-dos", [&] {
        // If the read throws, items_ keeps the previous list and the code below draws that one
        // again. An empty day asks for the to-dos without one.
        items_ = todos_.Listed(tab_ == Tab::Day ? std::optional(selectedDay_) : std::nullopt);
    });
    const auto done =
        std::count_if(items_.begin(), items_.end(), [](const TodoItem& item) { return item.IsCompleted; });
    // With five to-dos of which two are completed, the subtitle gets 3 open and 2 done.
    SetSubtitle(Strings::Format("TodosOpenDone", int(items_.size() - std::size_t(done)), int(done)));
    dayTitle_->SetText(tab_ == Tab::Unscheduled ? Strings::Get("TodosUnscheduled") : DayLabel(selectedDay_));
    // The springs move the row elements, so they stop before the panel lets the rows go. rows_
    // holds plain pointers and is emptied along with it.
    StopRowAnimations();
    rowsPanel_->Clear();
    rows_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The index is the row's position in items_; the drag code relies on the two matching when
        // it asks the store for a move.
        auto* row = new TodoWindowRow(*this, items_[i], int(i));
        rowsPanel_->Insert(*row);
        rows_.push_back(row);
    }
}

QString TodoWindow::DayLabel(QDate day) const
{
    if (day == todos_.Today())
        return Strings::Get("TodosToday");
    return LocaleFormats::DayMonth(QLocale(), day);
}

void TodoWindow::StopRowAnimations()
{
    for (TodoWindowRow* row : rows_)
        row->slide_.Stop();
}

bool TodoWindow::IsAddFormOpen() const
{
    return !addForm_->IsCollapsed();
}

void TodoWindow::ShowAddForm()
{
    addButton_->SetCollapsed(true);
    addForm_->SetCollapsed(false);
    // The focus is requested through a zero-delay callback and not in the same call that makes the
    // form visible.
    After(*this, 0s, [this] { titleBox_->Focus(); });
}

void TodoWindow::ResetForm()
{
    titleBox_->SetText({});
    notesBox_->SetText({});
    addForm_->SetCollapsed(true);
    addButton_->SetCollapsed(false);
}

// The new to-do goes to the selected day, or gets no day on the Unscheduled tab. The form is reset
// only once a to-do came back, so after a failure the typed text is still there.
void TodoWindow::AddTask()
{
    std::optional<TodoItem> added;
    Act("adding a to-do", [&] {
        added = todos_.Add(titleBox_->Text(), notesBox_->Text(),
                           tab_ == Tab::Day ? std::optional(selectedDay_) : std::nullopt, 25);
    });
    if (added)
        ResetForm();
}

void TodoWindow::UpdateCounter()
{
    // QString sizes count UTF-16 units, so one emoji usually adds two or more to the number shown.
    counterText_->SetText(
        Strings::Format("TodosFormCounter", int(titleBox_->Text().size()), int(notesBox_->Text().size())));
}

Element* TodoWindow::AddTaskButton()
{
    auto* button = new Grid();
    button->Height(36)
        .Background(Visuals::Clear)
        .AccessibleName(Strings::Get("TodosAddATask"))
        .Role(AccessibleRole::Button);
    button->Add<Rectangle>()
        .CornerRadius(12)
        .Fill(Visuals::White(0.08))
        .Stroke(Visuals::White(0.12), 1)
        .StrokeStyle({.Dashes = {4, 4}});
    auto& label = button->Add<StackPanel>(Horizontal).Spacing(6).Centered();
    label.Insert(*ProductivityUI::Icon(Glyphs::Add, 11, Visuals::White(0.8)))
        .Weight(QFont::DemiBold)
        .VAlign(VerticalAlignment::Center);
    label.Insert(
        *ProductivityUI::Text(Strings::Get("TodosAddATask"), 12, QFont::DemiBold, Visuals::White(0.8)));
    ProductivityUI::Clickable(
        *button, 0, 0, [this] { ShowAddForm(); }, false);
    return button;
}

// Gives back two linked elements: the box, for reading and focusing, and through `card` the border
// that contains it. The caller inserts the card, not the box.
TextBox* TodoWindow::Field(const QString& placeholder, int maxLength, Border*& card, bool multiLine)
{
    auto* box = multiLine ? new TextBox(TextBoxLines::Multiple) : new TextBox();
    box->Size(13)
        .Foreground(Visuals::White(1))
        .PlaceholderForeground(Visuals::White(0.35))
        .Placeholder(placeholder);
    box->Background(Visuals::Clear).Padding(Thickness(0)).MaxLength(maxLength).AccessibleName(placeholder);
    if (multiLine) {
        box->MinHeight(36).MaxHeight(90).VAlign(VerticalAlignment::Top);
    } else {
        box->VAlign(VerticalAlignment::Center);
    }
    card = new Border();
    card->Background(Visuals::White(0.08)).CornerRadius(8).Padding(Thickness(10));
    card->SetChild(box);
    return box;
}

Border* TodoWindow::TextButton(const QString& text, Brush background, Thickness padding,
                               std::function<void()> action)
{
    auto* button = new Border();
    button->Background(std::move(background))
        .CornerRadius(8)
        .Padding(padding)
        .AccessibleName(text)
        .Role(AccessibleRole::Button);
    button->Set<TextBlock>(text).Size(13).Foreground(Visuals::White(1)).Centered();
    ProductivityUI::Clickable(*button, 0, 0, std::move(action), false);
    return button;
}

// Without a brush the glyph is drawn in white at 0.85 opacity. The button is returned without a
// parent, for the caller to insert.
Grid* TodoWindow::IconButton(char32_t glyph, double size, std::function<void()> action,
                             std::optional<Brush> brush, double glyphSize)
{
    auto* button = new Grid();
    button->Size(size, size).Background(Visuals::Clear).Role(AccessibleRole::Button);
    button->Insert(*ProductivityUI::Icon(glyph, glyphSize, brush.value_or(Visuals::White(0.85)))).Centered();
    ProductivityUI::Clickable(*button, size, size, std::move(action), false);
    return button;
}

Border* TodoWindow::Capsule(const QString& text, char32_t glyph, std::function<void()> action)
{
    auto* capsule = new Border();
    capsule->Background(Visuals::White(0.08))
        .CornerRadius(18)
        .Padding(Thickness(9))
        .AccessibleName(text)
        .Role(AccessibleRole::Button);
    auto& content = capsule->Set<StackPanel>(Horizontal).Spacing(6).Centered();
    content.Insert(*ProductivityUI::Icon(glyph, 12, Visuals::White(1))).VAlign(VerticalAlignment::Center);
    content.Insert(*ProductivityUI::Text(text, 12, QFont::DemiBold, Visuals::White(1)));
    ProductivityUI::Clickable(*capsule, 0, 0, std::move(action), false);
    return capsule;
}

void TodoWindow::DragPressed(TodoWindowRow& row, PointerArgs& args)
{
    // Without the capture, moves outside the small handle would be missed, so no drag begins.
    // pointerDown_ stays false and DragMoved and DragEnded ignore what follows.
    if (!row.handle_->CapturePointer())
        return;
    pointerDown_ = true;
    // Measured against the window's body, because the row and its handle move along with the drag
    // and would shift their own coordinates.
    dragStartY_ = args.PositionIn(Body()).y();
    args.Handled = true;
}

void TodoWindow::DragMoved(TodoWindowRow& row, PointerArgs& args)
{
    if (!pointerDown_)
        return;
    const double dy = args.PositionIn(Body()).y() - dragStartY_;
    // A drag starts at 3 px: pressed at 200, a move to 202 is ignored and one to 203 starts it.
    // Once active it also follows smaller distances, so the row can be brought back to its start.
    if (!drag_.Active && std::abs(dy) < 3)
        return;
    drag_ = {true, row.index_, dy};
    const int count = int(items_.size());
    for (TodoWindowRow* shown : rows_) {
        const double d = drag_.Displacement(shown->index_, count, RowPitch);
        const bool dragged = shown->index_ == drag_.Index;
        shown->setZValue(dragged ? 1 : 0);
        shown->SetOpacity(dragged ? 1 : 0.5);
        shown->card_->SetBackground(Visuals::White(dragged ? 0.16 : 0.08));
        // The dragged row follows the pointer directly. The others spring to their new offset, and
        // only when that offset changes, so that the stream of moves does not restart a running
        // animation.
        if (dragged)
            shown->slide_.Snap(d);
        else if (shown->slide_.Target() != d)
            shown->slide_.AnimateTo(d, SpringMotion{0.28, 0.85});
    }
    args.Handled = true;
}

void TodoWindow::DragEnded()
{
    if (!pointerDown_)
        return;
    pointerDown_ = false;
    const TodoDragState ended = drag_;
    // Cleared before the store is touched, because the redraw that follows a move is skipped as
    // long as drag_ is active.
    drag_ = {};
    const std::optional<int> target = ended.Target(int(items_.size()), RowPitch);
    if (ended.Active && target && *target != ended.Index) {
        // A copy, since the redraw set off by the move assigns items_ anew while the store may
        // still be reading the list. No RenderRows is needed here: the change signal draws a
        // success, and Act a failure.
        std::vector<TodoItem> list = items_;
        Act("reordering the to-dos", [&] { todos_.Move(list, ended.Index, *target); });
        return;
    }
    // Reached after a plain press or a drop on the row's own place. Drawing the rows anew resets
    // the offsets, opacity and backgrounds the drag left on them.
    RenderRows();
}

} // namespace VorleQuib
