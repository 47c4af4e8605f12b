/*
 * Lays out one tappable border per label and keeps pointers to them in segments_, in label order,
 * so that one position serves as index for labels, segments and the event alike. A tap runs
 * Select, which stores the position and repaints, and then raises SelectionChanged.
 */
#include "VorleQuib.App/Settings/Kit/Segmented.h"

#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"

namespace VorleQuib {

Segmented::Segmented(QStringList labels, int index)
{
    Background(SettingsTheme::Control).CornerRadius(7);
    // The track's padding, as the track is a panel without padding of its own.
    auto& track = Add<Border>().Padding({2, 2, 2, 2});
    auto& row = track.Set<StackPanel>(Horizontal).Spacing(2);
    for (int position = 0; position < labels.size(); ++position) {
        auto& segment = row.Add<Border>()
                            .CornerRadius(5)
                            .Padding({12, 3, 12, 4})
                            .AccessibleName(labels[position])
                            .Role(AccessibleRole::Button);
        segment.SetChild(SettingsUI::Text(labels[position], 13));
        segment.OnTap([this, position](TapArgs&) {
            Select(position);
            SelectionChanged.Raise(position);
        });
        segments_.push_back(&segment);
    }
    // Must follow the loop, as Select paints only the borders already in segments_.
    Select(index);
}

void Segmented::Select(int index)
{
    selected_ = index;
    // Repainting all of them clears the former choice without having to know which it was.
    for (int position = 0; position < int(segments_.size()); ++position) {
        const bool chosen = position == index;
        segments_[std::size_t(position)]->SetBackground(chosen ? Brush(SettingsTheme::Accent)
                                                               : Brush::Transparent());
    }
}

} // namespace VorleQuib
