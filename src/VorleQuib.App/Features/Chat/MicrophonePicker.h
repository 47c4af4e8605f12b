#pragma once

#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <vector>

namespace VorleQuib {

class PopupButton;
class SettingsStore;

/// The settings control that chooses the microphone of voice notes: the system's default, or one of the
/// microphones that can record now, and a button that looks for them again.
class MicrophonePicker : public PanelOf<MicrophonePicker, StackPanelBase> {
public:
    explicit MicrophonePicker(SettingsStore& settings);

    void Reload();
    /// Replaces the choice with one for these microphones.
    void Show(const std::vector<AudioInput>& microphones);

    /// The choice shown now; none until the first list arrives.
    PopupButton* Choice() const { return choice_; }

private:
    SettingsStore& settings_;
    Grid* host_;
    PopupButton* choice_ = nullptr;
};

} // namespace VorleQuib
