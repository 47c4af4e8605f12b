#pragma once

#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <QHash>
#include <QString>

#include <vector>

namespace VorleQuib {

class AppMixerService;
class VolumePill;

/// A column of volume pills in step with the mixer: optionally one for the output device, then one for each
/// application row, or the owner's empty view when there is none. While loaded it keeps the mixer reading.
class VolumePillList : public StackPanel {
public:
    /// `emptyView` is owned by the list.
    VolumePillList(double width, bool showOutput, Element* emptyView);
    /// Over another mixer than the program's one (tests).
    VolumePillList(AppMixerService& mixer, double width, bool showOutput, Element* emptyView);

    /// Brings the pills in line with the mixer.
    void Sync();

    VolumePill* OutputPill() const { return outputPill_.Get(); }
    /// The pill of the application row with `id`, or nothing.
    VolumePill* PillFor(const QString& id) const { return pills_.value(id).Get(); }

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    void SetVolumeOf(const QString& id, double volume);

    AppMixerService& mixer_;
    double width_;
    bool showOutput_;
    Pinned<Element> emptyView_;
    /// Pills stay alive between syncs while their rows exist, in the list or not.
    QHash<QString, Pinned<VolumePill>> pills_;
    Pinned<VolumePill> outputPill_;
    QMetaObject::Connection subscription_;
};

} // namespace VorleQuib
