#pragma once

#include "VorleQuib.Core/Todos/TodoItem.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class FontIcon;
class TextBlock;
class TextBox;
class TodoWidget;

/// The widget's add field: a chip at rest; clicked, a text field in which every Enter adds a to-do for today,
/// with a calendar button that opens the window's add form for another day.
class TodoQuickAdd : public Grid {
public:
    explicit TodoQuickAdd(TodoWidget& widget);

    /// 18 and left-aligned at the foot of the list, 24 and centred in the empty state.
    void SetPillHeight(double height, bool centred);
    void Begin();
    /// Discards what was typed.
    void End();
    void Submit();
    void FocusField();

    bool IsEditing() const { return editing_; }
    TextBox& Box() const { return *box_; }
    Border& Chip() const { return *chip_; }

private:
    TodoWidget& widget_;
    Border* chip_;
    Border* field_;
    TextBox* box_;
    Grid* scheduleButton_;
    bool editing_ = false;
};

/// The small pill of a widget row: the to-do's focus duration, or the time left while its timer runs; a click
/// starts, pauses, resumes or restarts the timer.
class TodoTimerPill : public Grid {
public:
    TodoTimerPill(TodoWidget& widget, const TodoItem& item);

    /// Redraws from the timers.
    void Update();

    const TextBlock& Readout() const { return *readout_; }

private:
    TodoWidget& widget_;
    TodoItem item_;
    Border* chrome_;
    FontIcon* symbol_;
    TextBlock* readout_;
    bool hovered_ = false;
};

} // namespace VorleQuib
