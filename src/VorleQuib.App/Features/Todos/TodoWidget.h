#pragma once

#include "VorleQuib.App/Features/Productivity/LiveGrid.h"
#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Motion/Motion.h"
#include "VorleQuib.Core/Todos/TodoItem.h"
#include "VorleQuib.Core/Todos/TodoListWidgetSettings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <functional>
#include <memory>

namespace VorleQuib {

class MenuFlyout;
class ScrollViewer;
class TodoActivityPanel;
class TodoQuickAdd;
class TodoStore;
class TodoWidgetRow;
class TextBlock;

/// The to-do widget of the widget row: the day's to-dos, each with a completion circle, its title (a click
/// opens the to-dos window on it, a double click renames it in place), a timer pill and a drag handle; an add
/// field at the foot; the completion activity beside the list when the settings ask for it. Everything is
/// written to the store and drawn again from it.
class TodoWidget : public LiveGrid {
public:
    /// The orange of the circles, a running timer and the add field.
    static const QColor Accent;
    static QColor AccentAt(double opacity);
    static constexpr double RowPitch = 20;
    static inline const SpringMotion RowShiftSpring{0.28, 0.85};

    explicit TodoWidget(const WidgetContext& context);
    ~TodoWidget() override;

    /// "25m", "1h", "1h 30m".
    static QString DurationLabel(int minutes);

    double ContentWidth() const;
    TodoStore& Todos() const { return todos_; }
    const std::vector<TodoItem>& Items() const { return items_; }
    std::optional<Guid> RenamingId() const { return renamingId_; }
    TodoQuickAdd& QuickAdd() const { return *quickAdd_; }
    bool IsPlacingQuickAdd() const { return placingQuickAdd_; }
    const TodoDragState& Drag() const { return drag_; }

    void HoldVorle();
    void ReleaseVorle();
    void Render();
    /// Runs a change of the stores; a failure is logged and the widget drawn again from the store.
    bool Act(const QString& what, const std::function<void()>& action);

protected:
    void Attach() override;
    void Detach() override;
    void OnScreenChanged() override;

private:
    friend class TodoWidgetRow;

    Element* OpenWindowButton();
    void ShowStorageWarnings();
    void PlaceQuickAdd(bool empty);
    void SetHovering(bool hovering);
    void UpdateTicking();
    void UpdatePills();
    void StopRowAnimations();
    void ApplyDrag();
    void OnTimersChanged();
    void BeginRename(const TodoItem& item);
    void EndRename(const Guid& id, std::optional<QString> text);
    void ShowMenu(TodoWidgetRow& row, const TodoItem& item, QPointF point);
    void DragPressed(TodoWidgetRow& row, PointerArgs& args);
    void DragMoved(TodoWidgetRow& row, PointerArgs& args);
    void DragEnded();

    WidgetContext context_;
    TodoStore& todos_;
    TodoListWidgetSettings settings_;
    double columnWidth_;
    bool hovering_ = false;
    bool placingQuickAdd_ = false;
    bool handlePressed_ = false;
    bool rebuilding_ = false;
    double dragStartY_ = 0;
    std::optional<Guid> renamingId_;
    TodoDragState drag_;
    std::vector<TodoItem> items_;
    std::vector<TodoWidgetRow*> rows_;
    Timer refresh_;
    Timer tick_;
    TodoQuickAdd* quickAdd_;
    Grid* listColumn_;
    Grid* emptyState_;
    StackPanel* emptyStack_;
    TextBlock* emptyMessage_;
    Element* emptyWindowButton_;
    Grid* list_;
    Element* clearChip_;
    StackPanel* titled_;
    StackPanel* headerActions_;
    ScrollViewer* scroller_;
    Canvas* canvas_;
    TodoActivityPanel* activity_ = nullptr;
    std::unique_ptr<MenuFlyout> menu_;
    QMetaObject::Connection todosChanged_;
    QMetaObject::Connection timersChanged_;
};

} // namespace VorleQuib
