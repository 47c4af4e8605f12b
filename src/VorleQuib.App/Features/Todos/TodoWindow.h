#pragma once

#include "VorleQuib.App/Features/Productivity/PanelWindow.h"
#include "VorleQuib.Core/Todos/TodoItem.h"
#include "VorleQuib.Core/Todos/TodoListWidgetSettings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <functional>

namespace VorleQuib {

class Flyout;
class ScrollViewer;
class TextBox;
class TodoStore;
class TodoWindowRow;

/// The to-dos window: a month strip and, beside it, the to-dos of the chosen day or those without a day, with
/// an add form below them. A row completes, retimes, starts its timer, deletes and is dragged to reorder; its
/// title opens the detail sheet, which edits every field of the to-do.
class TodoWindow : public PanelWindow {
    Q_OBJECT
public:
    enum class Tab { Day = 0, Unscheduled = 1 };

    static inline const QColor AccentBlue{10, 132, 255};
    static inline const QColor PriorityYellow{255, 214, 10};
    static inline const QColor TimerOrange{255, 159, 10};
    static constexpr double RowPitch = 66;

    TodoWindow();
    ~TodoWindow() override;

    /// Opens the to-do's detail on its day or tab; without a known to-do, the add form when asked.
    void Navigate(std::optional<Guid> task, bool addNew);
    void SetTab(Tab tab);
    void Render();
    void RenderRows();
    /// "Today", or the day and month in the user's language.
    QString DayLabel(QDate day) const;

    Tab CurrentTab() const { return tab_; }
    QDate SelectedDay() const { return selectedDay_; }
    QDate ShownMonth() const { return shownMonth_; }
    const std::vector<TodoItem>& Items() const { return items_; }
    bool IsAddFormOpen() const;
    TextBox& TitleBox() const { return *titleBox_; }
    TextBox& NotesBox() const { return *notesBox_; }

    /// Builders the rows, the strip and the detail sheet share.
    static TextBox* Field(const QString& placeholder, int maxLength, Border*& card, bool multiLine);
    static Border* TextButton(const QString& text, Brush background, Thickness padding,
                              std::function<void()> action);
    static Grid* IconButton(char32_t glyph, double size, std::function<void()> action,
                            std::optional<Brush> brush = std::nullopt, double glyphSize = 12);
    static Border* Capsule(const QString& text, char32_t glyph, std::function<void()> action);

    /// The focus duration's button: `get` and `set` the minutes.
    Border* DurationButton(std::function<int()> get, std::function<void(int)> set, bool rowForm);
    /// Starts, pauses or restarts the to-do's timer, as it stood when the button was made.
    Grid* TimerButton(const TodoItem& item, bool rowForm);

    /// Runs a change of the stores; a failure is logged and the window drawn again from the store.
    bool Act(const QString& what, const std::function<void()>& action);
    TodoStore& Todos() const { return todos_; }

private:
    friend class TodoWindowRow;
    friend class TodoDetailSheet;

    void RenderCalendar();
    void ShowDetail(const TodoItem& item);
    void ShowAddForm();
    void ResetForm();
    void AddTask();
    void UpdateCounter();
    Element* AddTaskButton();
    void StopRowAnimations();
    void DragPressed(TodoWindowRow& row, PointerArgs& args);
    void DragMoved(TodoWindowRow& row, PointerArgs& args);
    void DragEnded();
    void OpenDurationFlyout(Element& anchor, std::function<int()> get, std::function<void(int)> set);

    TodoStore& todos_;
    StackPanel* calendarPanel_;
    TextBlock* dayTitle_;
    StackPanel* rowsPanel_;
    Element* addButton_;
    StackPanel* addForm_;
    TextBox* titleBox_;
    TextBox* notesBox_;
    TextBlock* counterText_;
    std::vector<TodoWindowRow*> rows_;
    std::vector<TodoItem> items_;
    double dragStartY_ = 0;
    Tab tab_ = Tab::Day;
    bool pointerDown_ = false;
    bool closed_ = false;
    QDate selectedDay_;
    QDate shownMonth_;
    TodoDragState drag_;
    std::unique_ptr<Flyout> flyout_;
    QMetaObject::Connection todosChanged_;
    QMetaObject::Connection timersChanged_;
};

} // namespace VorleQuib
