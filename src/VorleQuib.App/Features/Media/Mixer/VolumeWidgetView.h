#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class AppMixerService;
class VolumePillList;

/// The Volume widget of the panel's widget row: the mixer's pills in a scrolling column.
class VolumeWidgetView : public Grid {
public:
    VolumeWidgetView(double width, bool showOutput);
    VolumeWidgetView(AppMixerService& mixer, double width, bool showOutput);

    /// The muted speaker and "nothing is playing".
    static Element* EmptyState();

    VolumePillList& List() const { return *list_; }

private:
    VolumePillList* list_ = nullptr;
};

} // namespace VorleQuib
