#pragma once

#include "VorleQuib.App/Features/Mirror/MirrorCamera.h"
#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Mirror/MirrorMachine.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class Image;
class ProgressRing;

namespace MirrorLayout {

/// The widget's width: its columns, or the picture at the row's height and the padding it needs, whichever
/// is wider.
double Width(const MirrorWidgetSettings& settings, double rowHeight, double padding, ArrayPosition position,
             double cellWidth);

} // namespace MirrorLayout

/// The camera mirror: a live, optionally flipped camera picture in a rounded rectangle or a circle. It starts
/// on a tap (or, when asked, as soon as the panel shows it) and stops when the panel hides it.
class MirrorWidget : public PanelOf<MirrorWidget, GridPanel>, public IVorleVisibility {
public:
    explicit MirrorWidget(const WidgetContext& context,
                          std::shared_ptr<Camera::Cameras> cameras = Camera::SystemCameras());
    ~MirrorWidget() override;

    void OnVisibleChanged(bool visible) override;
    void Dispatch(MirrorEvent event);

    MirrorMode Mode() const { return mode_; }
    Image& Video() const { return *video_; }
    Element& Stage() const { return *stage_; }

    /// Clips `element` to the largest circle centred in a box of `width` by `height`.
    static void ClipToCircle(Element& element, double width, double height);
    static void OpenCameraSettings();

private:
    void StartCamera();
    void StopCamera();
    void Render();
    Element* Placeholder() const;
    void PostReady(std::uint32_t generation);

    WidgetContext context_;
    MirrorWidgetSettings settings_;
    std::shared_ptr<Camera::Cameras> cameras_;
    MirrorCamera camera_;
    MirrorMode mode_ = MirrorMode::Off;
    std::uint32_t generation_ = 0;
    bool visible_ = false;
    double videoWidth_ = 0;
    double videoHeight_ = 0;
    Grid* stage_ = nullptr;
    Grid* placeholder_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    Image* video_ = nullptr;
};

} // namespace VorleQuib
