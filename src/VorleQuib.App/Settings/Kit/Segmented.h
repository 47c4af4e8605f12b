#pragma once

#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QStringList>

namespace VorleQuib {

/// A row of segments in a rounded track, one for each short label, the chosen one in the accent colour. Each
/// segment is as wide as its text. A tap selects and raises SelectionChanged, also for the selected segment;
/// Select raises nothing.
class Segmented : public PanelOf<Segmented, GridPanel> {
public:
    /// An index that matches no label leaves every segment unselected.
    Segmented(QStringList labels, int index);

    void Select(int index);
    int SelectedIndex() const { return selected_; }
    const std::vector<Border*>& Segments() const { return segments_; }

    Event<int> SelectionChanged;

    Segmented& OnSelectionChanged(std::function<void(int)> handler)
    {
        SelectionChanged.Add(std::move(handler));
        return *this;
    }

private:
    std::vector<Border*> segments_;
    int selected_ = -1;
};

} // namespace VorleQuib
