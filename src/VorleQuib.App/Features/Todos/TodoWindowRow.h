#pragma once

#include "VorleQuib.App/Features/Productivity/FrameAnimation.h"
#include "VorleQuib.Core/Todos/TodoItem.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class TodoWindow;

/// The six dots by which a to-do row is dragged, in a hit area of the given size.
Grid* TodoDragHandle(double width, double height, double dotOpacity);

/// One to-do of the window's list, 58 DIP high: check, title and notes, priority star, day, focus duration,
/// timer, delete and the drag handle.
class TodoWindowRow : public Grid {
public:
    TodoWindowRow(TodoWindow& window, const TodoItem& item, int index);

    TodoWindow& window_;
    TodoItem item_;
    int index_;
    Border* card_;
    Grid* handle_;
    FrameAnimation slide_;

private:
    Element& Place(Element& element, bool star);

    Grid* content_;
    std::vector<GridLength> lengths_;
};

} // namespace VorleQuib
