#pragma once

#include "VorleQuib.App/Features/Mirror/MirrorCamera.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

namespace VorleQuib {

class Grid;
class SettingsStore;

/// The camera chooser of the mirror's settings: the cameras in a pop-up button and a button that lists them
/// again. The choice is stored under "defaultMirrorDevice".
class MirrorCameraPicker : public StackPanel {
public:
    explicit MirrorCameraPicker(SettingsStore& store,
                                std::shared_ptr<Camera::Cameras> cameras = Camera::SystemCameras());

    void Load();
    void Show(const std::vector<Camera::Device>& cameras);

private:
    SettingsStore& store_;
    std::shared_ptr<Camera::Cameras> cameras_;
    Grid* host_;
};

} // namespace VorleQuib
