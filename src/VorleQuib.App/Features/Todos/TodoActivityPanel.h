#pragma once

#include "VorleQuib.App/Features/Productivity/LiveGrid.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Todos/TodoListWidgetSettings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

namespace VorleQuib {

class TodoStore;

/// The month beside the to-do widget's list, each day a square tinted by the to-dos completed on it. It
/// follows the store, and midnight and a new month while it is on screen.
class TodoActivityPanel : public LiveGrid {
public:
    static constexpr double PanelWidth = 250;

    /// `room`: the height the widget has for it; its cells shrink where the month would not fit.
    explicit TodoActivityPanel(const TodoListWidgetSettings& settings, double room = 0);

    void Render();
    /// The drawn day squares, in the order of the days.
    const Canvas& Cells() const { return *cells_; }

protected:
    void Attach() override;
    void Detach() override;
    void OnScreenChanged() override;

private:
    TodoStore& todos_;
    TodoListWidgetSettings settings_;
    double room_;
    Canvas* cells_;
    Timer refresh_;
    QMetaObject::Connection changed_;
};

} // namespace VorleQuib
