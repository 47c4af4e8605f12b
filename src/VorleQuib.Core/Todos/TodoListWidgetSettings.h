#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Settings/GridSize.h"

namespace VorleQuib {

enum class TodoActivityBlockSize { Medium = 0, Small = 1, Large = 2 };
enum class TodoActivityCompletionColor { Green = 0, Blue = 1, Purple = 2, Orange = 3, Pink = 4 };

/// The to-do widget's settings, under "todoListWidgetSettings". A block size or colour of no known name reads
/// as the first member (Medium, Green), whatever else the record holds.
struct TodoListWidgetSettings {
    static inline const QString Key = QStringLiteral("todoListWidgetSettings");

    GridSize Size{{5}, {2}};
    bool ShowCompleted = true;
    /// Completed to-dos created more than this many days ago leave the widget; 0: never.
    int AutoArchiveCompletedAfterDays = 7;
    /// The completion-activity grid beside the list, five cells wide.
    bool ShowActivity = false;
    TodoActivityBlockSize ActivityBlockSize = TodoActivityBlockSize::Medium;
    TodoActivityCompletionColor ActivityCompletionColor = TodoActivityCompletionColor::Green;

    /// In cells: the list's width, and five more with the activity grid.
    int LayoutWidth() const { return Size.Width.Value + (ShowActivity ? 5 : 0); }

    /// Width 3 to 16 cells, height at least 1, auto-archive at least 0.
    TodoListWidgetSettings Clamped() const;
    TodoListWidgetSettings Normalized() const { return Clamped(); }

    bool operator==(const TodoListWidgetSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"size", &TodoListWidgetSettings::Size},
        Field{"showCompleted", &TodoListWidgetSettings::ShowCompleted},
        Field{"autoArchiveCompletedAfterDays", &TodoListWidgetSettings::AutoArchiveCompletedAfterDays},
        Field{"showActivity", &TodoListWidgetSettings::ShowActivity},
        Field{"activityBlockSize", &TodoListWidgetSettings::ActivityBlockSize},
        Field{"activityCompletionColor", &TodoListWidgetSettings::ActivityCompletionColor},
    };
};

/// The right inset of the widget's list: room for the activity grid's divider, or for the panel's edge.
namespace TodoWidgetLayout {
double TrailingInset(bool activityShown, bool lastInRow);
}

/// A row being dragged in a to-do list.
struct TodoDragState {
    bool Active = false;
    /// The dragged row's index when the drag began.
    int Index = 0;
    /// Pointer travel since the press, positive downwards.
    double Offset = 0;

    /// Where the dragged row would land.
    std::optional<int> Target(int count, double rowHeight) const;
    /// How far row `index` is shifted while the drag is under way.
    double Displacement(int index, int count, double rowHeight) const;
};

} // namespace VorleQuib
