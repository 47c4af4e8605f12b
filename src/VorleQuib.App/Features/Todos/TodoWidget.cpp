/*
 * Shows the to-dos chosen for the widget as rows, or an empty state, and turns clicks, renames and
 * drags into store calls. A handler runs its change through Act; the store's Changed signal, or a
 * failure, then leads to Render, which reads the store again and builds the rows anew. What must
 * outlive a row, such as the rename's id, the drag and the add field, is therefore kept by the
 * widget. Render does nothing during an active drag, and the add field and the rename share one
 * hold on the host.
 */
#include "VorleQuib.App/Features/Todos/TodoWidget.h"

#include "VorleQuib.App/Features/Productivity/FrameAnimation.h"
#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Productivity/VorleHold.h"
#include "VorleQuib.App/Features/Todos/TodoActivityPanel.h"
#include "VorleQuib.App/Features/Todos/TodoQuickAdd.h"
#include "VorleQuib.App/Features/Todos/TodoWindowController.h"
#include "VorleQuib.App/Features/Todos/TodoWindowRow.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

/// One to-do of the widget's list.
class TodoWidgetRow : public Grid {
public:
    TodoWidgetRow(TodoWidget& widget, const TodoItem& item, int index, double width);

    static Element* CheckCircle(bool done);
    static Grid* DragHandle();

    void SetHovered(bool hovered);
    void FocusRename();

    TodoWidget& widget_;
    TodoItem item_;
    // Place in the widget's items_ when the row was built. Rows are replaced, not renumbered, so
    // it holds until the next rebuild.
    int index_;
    Border* highlight_;
    // Null unless this row was built for the to-do being renamed.
    TextBox* renameBox_ = nullptr;
    TodoTimerPill* pill_;
    Grid* handle_;
    // Offset from the row's resting place during a drag. It is applied as a translation, so the
    // canvas position set by Render stays as it is.
    FrameAnimation shift_;
    bool hovered_ = false;
};

TodoWidgetRow::TodoWidgetRow(TodoWidget& widget, const TodoItem& item, int index, double width)
    : widget_(widget), item_(item), index_(index), shift_([this](double y) { SetTranslation(0, y); }, 0, 0.05)
{
    Size(width, 18).Background(Visuals::Clear);
    highlight_ = &Add<Border>().CornerRadius(6).Background(Visuals::White(0)).HitTestVisible(false);
    auto& inner = Add<Grid>().Columns({12, Star, Auto, 12}).ColumnSpacing(7).Margin({0, 0, 2, 0});

    // The click target is 18 wide but takes up just the 12 of its column, as the negative margins
    // take off the rest: 18 - 2 - 4 = 12.
    auto& check = inner.Add<Grid>().Size(18, 18).Background(Visuals::Clear).Margin({-2, 0, -4, 0});
    Element* circle = CheckCircle(item.IsCompleted);
    circle->SetHorizontalAlignment(HorizontalAlignment::Center);
    circle->SetVerticalAlignment(VerticalAlignment::Center);
    check.Insert(*circle);
    check
        .AccessibleName(Strings::Format(item.IsCompleted ? "TodosReopenTask" : "TodosCompleteTask", item.Title))
        .Role(AccessibleRole::CheckBox);
    ProductivityUI::Clickable(
        check, 18, 18,
        [this] {
            // The new state is the opposite of what the row shows. A copy is handed over because
            // the store's change signal can rebuild the rows before the call returns.
            TodoItem changed = item_;
            widget_.Act("completing a to-do",
                        [&] { widget_.Todos().SetCompleted(changed, !changed.IsCompleted); });
        },
        false);

    // With no rename under way the optional is empty and equals no id, so the row gets its plain
    // title.
    if (widget.renamingId_ == item.Id) {
        renameBox_ =
            ProductivityUI::PlainTextBox(12.5, QFont::Medium, Visuals::White(1), Visuals::White(0.4), {});
        renameBox_->MaxLength(TodoItem::MaxTitle)
            .Text(item.Title)
            .Column(1)
            .AccessibleName(Strings::Get("TodosRenameBox"));
        inner.Insert(*renameBox_);
        // Enter hands over the text to be saved; Escape hands over nullopt, which EndRename takes
        // as dropping it.
        ProductivityUI::OnEnterAndEscape(
            *renameBox_, [this] { widget_.EndRename(item_.Id, renameBox_->Text()); },
            [this] { widget_.EndRename(item_.Id, std::nullopt); });
        // A rebuild of the rows moves the box's text into the new box: that is no focus loss.
        renameBox_->LostFocus.Add([this] {
            // Losing the focus saves, as Enter does. After Enter or Escape the rename's id is
            // already reset, so a focus loss that follows ends nothing a second time.
            if (!widget_.rebuilding_)
                widget_.EndRename(item_.Id, renameBox_->Text());
        });
    } else {
        auto& titleArea = inner.Add<Grid>().Column(1).Background(Visuals::Clear);
        TextBlock* title = ProductivityUI::Text(item.Title, 12.5, QFont::Medium,
                                                item.IsCompleted ? Visuals::White(0.45) : Visuals::White(1));
        titleArea.Insert(*title);
        if (item.IsCompleted) {
            // Struck through: a hairline across the text's middle, as wide as the text.
            auto& strike = titleArea.Add<Border>()
                               .Height(1)
                               .Background(Visuals::White(0.45))
                               .VAlign(VerticalAlignment::Center);
            strike.HitTestVisible(false);
            strike.HAlign(HorizontalAlignment::Left);
            // The text's width is known only after layout, so the line takes it over each time it
            // changes.
            title->SizeChanged.Add([title, &strike] { strike.SetWidth(title->ActualWidth()); });
        }
        titleArea.ToolTip(Strings::Get("TodosDoubleClickToRename"))
            .AccessibleName(item.Title)
            .Role(AccessibleRole::Button);
        titleArea.OnDoubleTap([this](TapArgs& args) {
            args.Handled = true;
            // The first click of the pair has already asked for the window; without this it would
            // open on top of the rename.
            TodoWindowController::CancelPending();
            widget_.BeginRename(item_);
        });
        titleArea.OnTap([this](TapArgs& args) {
            args.Handled = true;
            // Opening waits out the double-click time, so that a second click can still turn the
            // gesture into a rename.
            TodoWindowController::ShowAfterDoubleClickTime(item_.Id);
        });
    }

    pill_ = &inner.Insert(*new TodoTimerPill(widget, item));
    pill_->Column(2);

    handle_ = DragHandle();
    // Transparent rather than collapsed: the handle keeps its column, and the title does not jump
    // when hovering reveals it.
    handle_->Column(3).Opacity(0).AccessibleName(Strings::Get("TodosDragToReorder"));
    inner.Insert(*handle_);
    handle_->OnPointerPressed([this](PointerArgs& args) { widget_.DragPressed(*this, args); });
    handle_->OnPointerMoved([this](PointerArgs& args) { widget_.DragMoved(*this, args); });
    handle_->OnPointerReleased([this](PointerArgs&) {
        handle_->ReleasePointerCapture();
        widget_.DragEnded();
    });
    // Losing the capture ends the drag like a release. A release can bring both calls; the second
    // finds handlePressed_ false and returns at once.
    handle_->PointerCaptureLost.Add([this](PointerArgs&) { widget_.DragEnded(); });

    OnPointerEntered([this](PointerArgs&) { SetHovered(true); });
    OnPointerExited([this](PointerArgs&) { SetHovered(false); });
    OnRightTap([this](TapArgs& args) {
        args.Handled = true;
        widget_.ShowMenu(*this, item_, args.PositionIn(*this));
    });
}

Element* TodoWidgetRow::CheckCircle(bool done)
{
    auto* circle = new Grid();
    // Takes no pointer input itself, so a click lands on the larger cell around it.
    circle->Size(13, 13).HitTestVisible(false);
    if (done) {
        circle->Add<Ellipse>().Fill(TodoWidget::Accent);
        circle->Insert(*ProductivityUI::Icon(Glyphs::CheckMark, 7.15, QColor(0, 0, 0, 217)))
            .Weight(QFont::Black)
            .Centered();
    } else {
        circle->Add<Ellipse>().Stroke(TodoWidget::Accent, 1.6);
    }
    return circle;
}

Grid* TodoWidgetRow::DragHandle()
{
    return TodoDragHandle(12, 18, 0.45);
}

void TodoWidgetRow::SetHovered(bool hovered)
{
    // During a drag ApplyDrag sets the highlights, and passing over other rows must not repaint
    // them.
    if (widget_.drag_.Active || hovered_ == hovered)
        return;
    hovered_ = hovered;
    highlight_->SetBackground(hovered ? Visuals::White(0.06) : Visuals::White(0));
    handle_->SetOpacity(hovered ? 1 : 0);
}

void TodoWidgetRow::FocusRename()
{
    if (!renameBox_)
        return;
    renameBox_->Focus();
    // With the whole title selected, typing replaces it, while an arrow key keeps it for editing.
    renameBox_->SelectAll();
}

const QColor TodoWidget::Accent = ProductivityUI::Rgb(0.98, 0.66, 0.22);

QColor TodoWidget::AccentAt(double opacity)
{
    // Repeats the three channel values of Accent, so a change of colour has to be made in both
    // places.
    return ProductivityUI::Rgb(0.98, 0.66, 0.22, opacity);
}

QString TodoWidget::DurationLabel(int minutes)
{
    if (minutes < 60)
        return QString("%1m").arg(minutes);
    // For example 45 gives "45m" above, while 60 leaves no rest and gives "1h", and 135 gives "2h
    // 15m".
    const int rest = minutes % 60;
    return rest == 0 ? QString("%1h").arg(minutes / 60) : QString("%1h %2m").arg(minutes / 60).arg(rest);
}

TodoWidget::TodoWidget(const WidgetContext& context)
    : context_(context), todos_(ProductivityServices::Todos()),
      settings_(context.Settings.Get<TodoListWidgetSettings>(TodoListWidgetSettings::Key).Clamped())
{
    // The list gets what the activity panel leaves over, but at least 60, however narrow the
    // widget is.
    columnWidth_ = std::max(60.0, ProductivityUI::InnerWidth(context) -
                                      (settings_.ShowActivity ? TodoActivityPanel::PanelWidth : 0));
    Columns({columnWidth_, settings_.ShowActivity ? TodoActivityPanel::PanelWidth : 0.0});
    AccessibleName(Strings::Get("TodosTitle"));

    const bool lastInRow = context.Position == ArrayPosition::Single || context.Position == ArrayPosition::Last;
    listColumn_ = &Add<Grid>().Background(Visuals::Clear);
    listColumn_->Margin({0, 0, 0, 0});
    listColumn_->SetWidth(columnWidth_);
    auto& padded = *listColumn_;
    padded.OnPointerEntered([this](PointerArgs&) { SetHovering(true); });
    padded.OnPointerExited([this](PointerArgs&) { SetHovering(false); });
    padded.PointerCanceled.Add([this](PointerArgs&) { SetHovering(false); });
    const double inset = TodoWidgetLayout::TrailingInset(settings_.ShowActivity, lastInRow);

    // Has no parent yet: the first Render with the database open puts it into the empty state or
    // the list through PlaceQuickAdd.
    quickAdd_ = new TodoQuickAdd(*this);

    emptyState_ = &padded.Add<Grid>().Margin({0, 0, inset, 6});
    emptyStack_ = &emptyState_->Add<StackPanel>().Spacing(7).VAlign(VerticalAlignment::Center);
    emptyStack_->Insert(*ProductivityUI::Icon(Glyphs::CheckList, 21, AccentAt(0.65)))
        .HAlign(HorizontalAlignment::Center);
    emptyMessage_ = ProductivityUI::Text({}, 11, QFont::Medium, Visuals::White(0.52));
    emptyMessage_->HAlign(HorizontalAlignment::Center);
    emptyStack_->Insert(*emptyMessage_);
    emptyWindowButton_ = OpenWindowButton();
    emptyWindowButton_->SetHorizontalAlignment(HorizontalAlignment::Right);
    emptyWindowButton_->SetVerticalAlignment(VerticalAlignment::Top);
    emptyState_->Insert(*emptyWindowButton_);

    // The last row, 18 high, is the place of the add field while there are to-dos to show.
    list_ = &padded.Add<Grid>().Rows({14, Star, 18}).RowSpacing(2).Margin({0, 0, inset, 6});
    auto& header = list_->Add<Grid>().Height(14);
    titled_ = &header.Add<StackPanel>(Horizontal).Spacing(4).HAlign(HorizontalAlignment::Left);
    titled_->Insert(
        *ProductivityUI::Text(Strings::Get("TodosTitle"), 11.5, QFont::DemiBold, Visuals::White(0.5)));
    headerActions_ = &header.Add<StackPanel>(Horizontal).Spacing(6).HAlign(HorizontalAlignment::Right);
    auto& chip = headerActions_->Add<Border>()
                     .Height(14)
                     .CornerRadius(7)
                     .Padding({6, 0, 6, 0})
                     .Background(Visuals::White(0.08))
                     .ToolTip(Strings::Get("TodosRemoveCompleted"))
                     .AccessibleName(Strings::Get("TodosRemoveCompleted"))
                     .Role(AccessibleRole::Button);
    chip.Set<TextBlock>(Strings::Get("TodosClearDone"))
        .Size(9.5)
        .Medium()
        .Foreground(Visuals::White(0.6))
        .VAlign(VerticalAlignment::Center);
    ProductivityUI::Clickable(
        chip, 0, 0,
        [this] {
            // A copy, because the change signal can run Render, which assigns items_ anew while
            // the store is still working through the list.
            const std::vector<TodoItem> shown = items_;
            Act("clearing the completed to-dos", [&] { todos_.ClearCompleted(shown); });
        },
        false);
    clearChip_ = &chip;
    headerActions_->Insert(*OpenWindowButton());

    scroller_ = &list_->Add<ScrollViewer>().Row(1);
    scroller_->VerticalBar().SetCollapsed(true);
    canvas_ = new Canvas();
    canvas_->Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    scroller_->SetContent(canvas_);

    if (settings_.ShowActivity) {
        activity_ = new TodoActivityPanel(settings_, context_.Height);
        activity_->Column(1).VAlign(VerticalAlignment::Top);
        Insert(*activity_);
    }

    Animator::Set(*headerActions_, Animator::Property::Opacity, 0);
    Animator::Set(*emptyWindowButton_, Animator::Property::Opacity, 0);
    // Buttons that cannot be seen must not take clicks; SetHovering switches this together with
    // the opacity.
    headerActions_->SetHitTestVisible(false);
    // The database is opened on the pool: until then the widget shows nothing and reads nothing.
    const auto opened = [this] {
        ShowStorageWarnings();
        Render();
    };
    if (ProductivityServices::DatabaseOpen()) {
        opened();
    } else {
        Render();
        ProductivityServices::WhenDatabaseOpen(*this, opened);
    }
}

void TodoWidget::ShowStorageWarnings()
{
    // Called once for the empty state and once for the header, because an element can sit in one
    // parent only. A null result adds nothing.
    if (Element* warning = ProductivityUI::StorageWarning()) {
        warning->SetHorizontalAlignment(HorizontalAlignment::Left);
        warning->SetVerticalAlignment(VerticalAlignment::Top);
        emptyState_->Insert(*warning);
    }
    if (Element* warning = ProductivityUI::StorageWarning()) {
        warning->SetMargin({0, -1, 0, -1});
        titled_->Insert(*warning);
    }
}

TodoWidget::~TodoWidget()
{
    QObject::disconnect(todosChanged_);
    QObject::disconnect(timersChanged_);
    // Dropped directly, since ReleaseVorle would keep the hold while a rename or the add field is
    // still open.
    VorleHold::Set(context_.Vorle, this, false);
}

double TodoWidget::ContentWidth() const
{
    const bool lastInRow =
        context_.Position == ArrayPosition::Single || context_.Position == ArrayPosition::Last;
    // Takes off the same inset that the constructor gives the list as its right margin, so the
    // rows fit the visible width.
    return std::max(0.0, columnWidth_ - TodoWidgetLayout::TrailingInset(settings_.ShowActivity, lastInRow));
}

Element* TodoWidget::OpenWindowButton()
{
    auto* button = new Grid();
    button->Size(14, 14).Background(Visuals::Clear);
    button->Insert(*ProductivityUI::Icon(Glyphs::FullScreen, 9.5, Visuals::White(0.55))).Centered();
    button->ToolTip(Strings::Get("TodosOpenTasks"))
        .AccessibleName(Strings::Get("TodosOpenTasks"))
        .Role(AccessibleRole::Button);
    ProductivityUI::Clickable(
        *button, 14, 14, [] { TodoWindowController::Show(std::nullopt, false); }, false);
    return button;
}

bool TodoWidget::Act(const QString& what, const std::function<void()>& action)
{
    if (ProductivityUI::Try(what, action))
        return true;
    // After a failure the rows may still show what was attempted, such as the offsets of a drag,
    // so they are rebuilt from the store. After a success the redraw is left to the store's change
    // signal.
    Render();
    return false;
}

void TodoWidget::Render()
{
    // A rebuild would remove the row whose handle holds the pointer. DragEnded clears drag_ before
    // it redraws, which makes up for updates skipped here.
    if (drag_.Active)
        return;
    if (!ProductivityServices::DatabaseOpen()) {
        emptyState_->SetCollapsed(true);
        list_->SetCollapsed(true);
        return;
    }
    std::vector<TodoItem> all;
    const bool read = ProductivityUI::Try("showing the to-dos", [&] {
        all = todos_.All();
        // The clock is read once for both the day and the instant, so the two cannot fall on
        // different sides of midnight.
        const Instant now = todos_.Now();
        items_ = TodoStore::VisibleInWidget(all, todos_.LocalDay(now), now, settings_);
    });
    // After a failed read the last list stays up, and the tests for emptiness below go by that
    // list too.
    if (!read)
        all = items_;

    const bool empty = items_.empty();
    emptyState_->SetCollapsed(!empty);
    list_->SetCollapsed(empty);
    // Tells an empty store from one whose to-dos are just not shown here; in the second case the
    // button to the full window appears as well.
    emptyMessage_->SetText(Strings::Get(all.empty() ? "TodosNoTasksYet" : "TodosNothingForToday"));
    emptyWindowButton_->SetCollapsed(all.empty());
    clearChip_->SetCollapsed(
        std::none_of(items_.begin(), items_.end(), [](const TodoItem& item) { return item.IsCompleted; }));
    PlaceQuickAdd(empty);

    // The box of the to-do being renamed is carried over, text, caret and focus, into its new row. A box left
    // by another to-do's rename is not: the new rename starts from the stored title.
    struct Typing {
        QString Text;
        int Start = 0, Length = 0;
        bool Focused = false;
    };
    // Collected before the canvas is cleared below, while the old boxes still hold their text and
    // focus.
    std::optional<Typing> typing;
    for (TodoWidgetRow* row : rows_) {
        if (row->renameBox_ && row->item_.Id == renamingId_)
            typing = Typing{row->renameBox_->Text(), row->renameBox_->SelectionStart(),
                            row->renameBox_->SelectionLength(), row->renameBox_->HasKeyboardFocus()};
    }

    // Stays set until the new box has its text and focus. Otherwise the old box's focus loss would
    // end the rename in the middle of the rebuild.
    rebuilding_ = true;
    StopRowAnimations();
    canvas_->Clear();
    rows_.clear();
    const double width = ContentWidth();
    // No gap is needed below the last row, hence the 2 taken off. With no to-dos that would give
    // -2, which the lower bound turns into 0.
    canvas_->Size(width, std::max(0.0, RowPitch * double(items_.size()) - 2));
    bool renamingShown = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* row = new TodoWidgetRow(*this, items_[i], int(i), width);
        canvas_->Insert(*row).At(0, RowPitch * double(i));
        rows_.push_back(row);
        if (row->renameBox_) {
            renamingShown = true;
            if (typing) {
                row->renameBox_->SetText(typing->Text);
                if (typing->Focused)
                    row->renameBox_->Focus();
                // Selected last, because setting the text can move the caret.
                row->renameBox_->Select(typing->Start, typing->Length);
            }
        }
    }
    rebuilding_ = false;
    // The to-do being renamed is no longer among those shown, for instance because it was deleted.
    // The rename ends here, as there is no box left that could end it and let go of the hold.
    if (renamingId_ && !renamingShown) {
        renamingId_.reset();
        ReleaseVorle();
    }
    UpdateTicking();
}

void TodoWidget::PlaceQuickAdd(bool empty)
{
    Panel* target = empty ? static_cast<Panel*>(emptyStack_) : static_cast<Panel*>(list_);
    // A redraw that does not switch between empty and filled leaves the field where it is, with
    // its focus undisturbed.
    if (quickAdd_->Parent() == target)
        return;
    placingQuickAdd_ = true;
    // Read before the move, which can take the focus away.
    const bool hadFocus = quickAdd_->Box().HasKeyboardFocus();
    quickAdd_->SetPillHeight(empty ? 24 : 18, empty);
    quickAdd_->SetMargin(empty ? Thickness(6, 0) : Thickness(0));
    quickAdd_->SetGridCell(empty ? 0 : 2, 0);
    target->Insert(*quickAdd_);
    placingQuickAdd_ = false;
    if (quickAdd_->IsEditing() || hadFocus) {
        // The box takes the keys only once it is laid out in its new place.
        if (ElementTree* tree = Tree())
            tree->UpdateLayout();
        quickAdd_->FocusField();
        // Asked for once more on a later turn; FocusField ignores it if editing has ended by then.
        After(*quickAdd_, 0s, [field = quickAdd_] { field->FocusField(); });
    }
}

void TodoWidget::SetHovering(bool hovering)
{
    if (hovering_ == hovering)
        return;
    hovering_ = hovering;
    const SpringMotion motion{0.2, 1};
    Animator::Spring(*headerActions_, Animator::Property::Opacity, hovering ? 1 : 0, motion);
    Animator::Spring(*emptyWindowButton_, Animator::Property::Opacity, hovering ? 1 : 0, motion);
    headerActions_->SetHitTestVisible(hovering);
}

void TodoWidget::HoldVorle()
{
    VorleHold::Set(context_.Vorle, this, true);
    context_.Vorle.FocusKeyboard();
}

void TodoWidget::ReleaseVorle()
{
    // One hold serves both the add field and the rename, so it goes only when neither needs it.
    // Callers must clear their own state first, as End does with editing_ and EndRename with
    // renamingId_.
    if (quickAdd_->IsEditing() || renamingId_)
        return;
    VorleHold::Set(context_.Vorle, this, false);
}

void TodoWidget::BeginRename(const TodoItem& item)
{
    // Turning to another to-do is clicking elsewhere: the rename under way keeps what was typed.
    if (renamingId_ && *renamingId_ != item.Id) {
        for (TodoWidgetRow* row : rows_) {
            if (row->renameBox_ && row->item_.Id == *renamingId_) {
                EndRename(row->item_.Id, row->renameBox_->Text());
                // Saving can run Render and replace rows_, so the loop must not go on over it.
                break;
            }
        }
    }
    // One editor at a time: text not yet sent from the add field is discarded here.
    quickAdd_->End();
    // Set before Render, which builds the rename box for the row with this id. The loop after it
    // then walks the new rows, not the ones from before.
    renamingId_ = item.Id;
    HoldVorle();
    Render();
    for (TodoWidgetRow* row : rows_) {
        if (row->item_.Id == item.Id)
            row->FocusRename();
    }
}

void TodoWidget::EndRename(const Guid& id, std::optional<QString> text)
{
    // One rename can be ended twice, by Enter and by the focus loss after it; the first call
    // counts.
    if (renamingId_ != id)
        return;
    renamingId_.reset();
    ReleaseVorle();
    const auto row =
        std::find_if(rows_.begin(), rows_.end(), [&](TodoWidgetRow* shown) { return shown->item_.Id == id; });
    if (text && row != rows_.end()) {
        TodoItem item = (*row)->item_;
        bool renamed = false;
        // A changed title brings its own redraw through the store's signal. If the rename was
        // cancelled, failed or changed nothing, the row still holds its box and needs the Render
        // below.
        if (Act("renaming a to-do", [&] { renamed = todos_.Rename(item, *text); }) && renamed)
            return;
    }
    // Render on a later turn: this may run from the box's own focus loss.
    After(*this, 0s, [this] { Render(); });
}

void TodoWidget::ShowMenu(TodoWidgetRow& row, const TodoItem& item, QPointF point)
{
    // Kept in a member, so the menu lives on after this function returns.
    menu_ = std::make_unique<MenuFlyout>();
    // The id is copied because the row and its to-do can be replaced by a redraw while the menu is
    // open.
    const Guid id = item.Id;
    // Each entry acts on the to-do as the store holds it when the entry is chosen.
    const auto withItem = [this, id](const QString& what, std::function<void(TodoItem&)> change) {
        return [this, id, what, change = std::move(change)] {
            Act(what, [&] {
                // If the to-do has been deleted in the meantime, the entry does nothing.
                if (std::optional<TodoItem> current = todos_.Find(id))
                    change(*current);
            });
        };
    };
    menu_->Add(Strings::Get("TodosRename"),
               withItem("renaming a to-do", [this](TodoItem& current) { BeginRename(current); }));
    MenuFlyout& durations = menu_->AddSubMenu(Strings::Get("TodosFocusDuration"));
    for (int minutes : TodoStore::FocusDurationChoices) {
        durations
            .Add(DurationLabel(minutes),
                 withItem("changing a focus duration",
                          [this, minutes](TodoItem& current) { todos_.SetFocusDuration(current, minutes); }))
            .Checked(item.FocusDurationMinutes == minutes);
    }
    menu_->Add(
        Strings::Get("TodosMoveToTomorrow"),
        withItem("moving a to-do to tomorrow", [this](TodoItem& current) { todos_.MoveToTomorrow(current); }));
    menu_->AddSeparator();
    menu_->Add(Strings::Get("TodosOpenInTodos"), [id] { TodoWindowController::Show(id, false); });
    menu_->AddSeparator();
    menu_->Add(Strings::Get("TodosDelete"),
               withItem("deleting a to-do", [this](TodoItem& current) { todos_.Delete(current); }));
    context_.Vorle.ShowMenu(*menu_, row, point);
}

void TodoWidget::DragPressed(TodoWidgetRow& row, PointerArgs& args)
{
    // No drag starts during a rename. The capture keeps the moves coming to the handle once the
    // pointer has left it.
    if (renamingId_ || !row.handle_->CapturePointer())
        return;
    handlePressed_ = true;
    // Measured against the widget, not the row: the row moves along with the drag, and a distance
    // taken within it would shift too.
    dragStartY_ = args.PositionIn(*this).y();
    args.Handled = true;
}

void TodoWidget::DragMoved(TodoWidgetRow& row, PointerArgs& args)
{
    if (!handlePressed_)
        return;
    const double dy = args.PositionIn(*this).y() - dragStartY_;
    if (!drag_.Active) {
        // Less than 3 either way is still a press. Once the drag is active this is not asked
        // again, so moving back to the start does not end it.
        if (std::abs(dy) < 3)
            return;
        context_.Vorle.SetDragInProgress(true);
    }
    drag_ = {true, row.index_, dy};
    ApplyDrag();
    args.Handled = true;
}

void TodoWidget::DragEnded()
{
    if (!handlePressed_)
        return;
    handlePressed_ = false;
    const TodoDragState ended = drag_;
    // Cleared before Act and Render, since Render returns early while a drag is active.
    drag_ = {};
    if (ended.Active)
        context_.Vorle.SetDragInProgress(false);
    const std::optional<int> target = ended.Target(int(items_.size()), RowPitch);
    if (ended.Active && target && *target != ended.Index) {
        // Reordered as a copy, because a redraw set off by the move assigns items_ anew.
        std::vector<TodoItem> list = items_;
        Act("reordering the to-dos", [&] { todos_.Move(list, ended.Index, *target); });
        return;
    }
    // Dropped in its old place or nowhere, or never moved far enough: the rebuild puts the rows
    // back without touching the store.
    Render();
}

void TodoWidget::ApplyDrag()
{
    const int count = int(items_.size());
    for (TodoWidgetRow* row : rows_) {
        const double d = drag_.Displacement(row->index_, count, RowPitch);
        const bool dragged = drag_.Active && row->index_ == drag_.Index;
        row->setZValue(dragged ? 1 : 0);
        row->SetOpacity(dragged ? 1 : 0.5);
        row->highlight_->SetBackground(dragged ? Visuals::White(0.12) : Visuals::White(0));
        // The dragged row follows the pointer at once, while the others glide to their places. An
        // animation already heading for the right place is left to run, so it does not start over
        // with each pointer move.
        if (dragged)
            row->shift_.Snap(d);
        else if (row->shift_.Target() != d || !row->shift_.IsRunning())
            if (row->shift_.Value() != d)
                row->shift_.AnimateTo(d, RowShiftSpring);
    }
}

void TodoWidget::StopRowAnimations()
{
    for (TodoWidgetRow* row : rows_)
        row->shift_.Stop();
}

void TodoWidget::UpdatePills()
{
    for (TodoWidgetRow* row : rows_)
        row->pill_->Update();
}

void TodoWidget::UpdateTicking()
{
    TodoTimers* timers = todos_.Timers();
    // Ticks only while the widget is loaded and on screen and a to-do in its list has a running
    // timer; otherwise no text changes from second to second.
    const bool ticking = IsLoaded() && IsOnScreen() && timers &&
                         std::any_of(items_.begin(), items_.end(), [timers](const TodoItem& item) {
                             const auto timer = timers->TodoTimer(item.Id);
                             return timer && timer->State == TimerState::Running;
                         });
    if (ticking && !tick_.IsRunning())
        tick_.Repeat(1s, [this] { UpdatePills(); });
    else if (!ticking && tick_.IsRunning())
        tick_.Stop();
}

void TodoWidget::OnTimersChanged()
{
    // Timer changes redraw just the pills, so the rows, a rename and the scroll position are left
    // alone.
    UpdatePills();
    UpdateTicking();
}

void TodoWidget::Attach()
{
    todosChanged_ = QObject::connect(&todos_, &TodoStore::Changed, this, [this] { Render(); });
    if (TodoTimers* timers = todos_.Timers())
        timersChanged_ = QObject::connect(timers, &TodoTimers::Changed, this, [this] { OnTimersChanged(); });
    // Changes made while detached sent no signal here, so the list is read afresh.
    Render();
}

void TodoWidget::Detach()
{
    QObject::disconnect(todosChanged_);
    QObject::disconnect(timersChanged_);
    refresh_.Stop();
    tick_.Stop();
    StopRowAnimations();
    // A drag cut off by detaching is dropped without a move, but the host must still hear that it
    // is over.
    if (drag_.Active) {
        drag_ = {};
        context_.Vorle.SetDragInProgress(false);
    }
    handlePressed_ = false;
    VorleHold::Set(context_.Vorle, this, false);
}

void TodoWidget::OnScreenChanged()
{
    // Only the widget hears of the panel's visibility; its activity grid follows it from here.
    if (activity_)
        activity_->OnVisibleChanged(IsOnScreen());
    if (IsOnScreen()) {
        Render();
        // The list depends on the day and the time as well as on the store, so it is read again
        // each minute, even when no change is signalled.
        refresh_.Repeat(60s, [this] { Render(); });
    } else {
        refresh_.Stop();
        quickAdd_->End();
        if (renamingId_) {
            // Going off screen drops the rename without saving. The id is reset before Render, so
            // the new rows have no box, and the hold can then be let go below.
            renamingId_.reset();
            Render();
        }
        ReleaseVorle();
    }
    UpdateTicking();
}

} // namespace VorleQuib
