// The overlay window's side of the closed layer of live activities, its bubble, and the optional material under
// the panel.

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IClosedLayer.h"
#include "VorleQuib.App/Overlay/IVorleMaterial.h"
#include "VorleQuib.App/Overlay/Window/ShapeLayer.h"
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <algorithm>

namespace VorleQuib {
namespace {

/// The closed layer is fully shown while closed and gone by this far into the opening.
constexpr double LayerFadeEnd = 0.3;

// Connects the closed layer and the material, both made by features through FeatureRegistry, to
// the controller, the window's region and the frames. CreateClosedLayer puts the layer in the
// content grid and its bubble in the root. The footprint the layer reports becomes the
// controller's closed content, and a change of it widens the region and starts frames.
// RenderClosedLayer fades and places both views from the animated values, with bud_ moving the
// bubble when the target floats. An exception while either one is created, or while the material
// draws, is logged and the window goes on without it.
bool IsPresent(const ClosedBubble& bubble)
{
    return bubble.Width > 0 && bubble.Height > 0;
}

} // namespace

// The size of the closed shape without live activities; ApplyClosedFootprint adds the layer's
// wings to its width.
Size2 VorleWindow::ClosedCore() const
{
    const GeneralSettings& settings = controller_->Settings();
    return settings.LayoutStyle == VorleLayoutStyle::Pill ? VorleLayout::PillClosedSize : settings.HandleSize;
}

void VorleWindow::CreateClosedLayer()
{
    // Without a provider closedLayer_ stays null, which the other methods here take as no layer.
    if (!FeatureRegistry::IsInitialized() || !FeatureRegistry::Host().ClosedLayer)
        return;
    IClosedLayer* layer = nullptr;
    try {
        layer = FeatureRegistry::Host().ClosedLayer(*this);
        if (!layer)
            return;
        layer->SetHorizontalAlignment(HorizontalAlignment::Center);
        layer->SetVerticalAlignment(VerticalAlignment::Top);
        contentGrid_->Insert(*layer);
        if (Element* bubble = layer->BubbleView()) {
            bubble->SetHorizontalAlignment(HorizontalAlignment::Left);
            bubble->SetVerticalAlignment(VerticalAlignment::Top);
            bubble->SetHitTestVisible(false);
            bubble->SetOpacity(0);
            // The bubble goes into root_ rather than contentGrid_, whose clip would cut it off at
            // the shape's outline.
            root_->Insert(*bubble);
            bubbleView_ = bubble;
        }
        ArrangeClosedLayer(*layer);
        footprintChanged_ = layer->FootprintChanged.Add(*this, [this] { OnClosedFootprintChanged(); });
        controller_->HoverOpenBlocked = [layer] { return layer->PointerOverControl() || layer->OwnsHover(); };
        controller_->ClaimHover = [layer] { return layer->ClaimHover(); };
        // Until this assignment OnClosedFootprintChanged returns early, so a change raised during
        // set-up is ignored; the call below passes on the first footprint.
        closedLayer_ = layer;
        ApplyClosedFootprint(*layer);
    } catch (...) {
        Log::Info("closed layer failed: {0}", CurrentMessage());
        // The callbacks hold the raw layer pointer, so they must be gone before
        // ReleaseFailedClosedLayer may delete the layer.
        footprintChanged_.Disconnect();
        controller_->HoverOpenBlocked = {};
        controller_->ClaimHover = {};
        closedLayer_ = nullptr;
        // The bubble is a child of root_, so removing the layer would not take it along.
        if (bubbleView_)
            bubbleView_->RemoveFromParent();
        bubbleView_ = nullptr;
        if (layer)
            ReleaseFailedClosedLayer(*layer);
    }
}

void VorleWindow::ReleaseFailedClosedLayer(IClosedLayer& layer)
{
    // The feature that made the layer still counts it among its windows until it is told otherwise.
    try {
        if (FeatureRegistry::Host().ClosedLayerRemoved)
            FeatureRegistry::Host().ClosedLayerRemoved(layer);
    } catch (...) {
        Log::Info("closed layer release failed: {0}", CurrentMessage());
    }
    // A layer that failed before Insert has no parent to let it go, so it is deleted here. The
    // caller must not touch the layer afterwards.
    if (layer.Parent())
        layer.RemoveFromParent();
    else
        delete &layer;
}

void VorleWindow::ArrangeClosedLayer()
{
    if (!closedLayer_)
        return;
    ArrangeClosedLayer(*closedLayer_);
    ApplyClosedFootprint(*closedLayer_);
}

void VorleWindow::ArrangeClosedLayer(IClosedLayer& layer)
{
    layer.SetIsland(controller_->Settings().LayoutStyle == VorleLayoutStyle::Pill);
    const Size2 core = ClosedCore();
    layer.Arrange(core.Width, core.Height);
}

// Wings count on both sides: a wing of 40 and a core 200 wide give 280, and a row of 32 with a
// card of 60 gives a height of 92. An empty footprint clears the content, and RenderClosedLayer
// then collapses the layer.
void VorleWindow::ApplyClosedFootprint(IClosedLayer& layer)
{
    const ClosedFootprint footprint = layer.Footprint();
    if (footprint.IsEmpty())
        controller_->SetClosedContent(std::nullopt);
    else
        controller_->SetClosedContent(
            Size2{2 * footprint.Wing + ClosedCore().Width, footprint.Row + footprint.Card});
}

void VorleWindow::OnClosedFootprintChanged()
{
    if (!closedLayer_)
        return;
    ApplyClosedFootprint(*closedLayer_);
    // Before the first region there is nothing to widen; RenderFrame(true) sets that one.
    if (composed_ && !region_.IsUnset()) {
        // The old bubble area stays in the region because the bubble may still be retreating
        // through it. OnRendering sets the exact region once the motion settles.
        SetRegion(region_.Shape(), region_.Dock(),
                  region_.Bubble().Union(Area().BubbleRegionFor(controller_->Target().Shape)));
        RenderClosedLayer();
        // Needed even if no value moves: the frame runs UpdateBud with the new bubble and, when
        // settled, trims the region.
        StartRendering();
    }
    // The volume or brightness indicator closes an open panel so that it can show.
    const ClosedFootprint footprint = closedLayer_->Footprint();
    if (!footprint.IsEmpty() && footprint.IsHud && controller_->Mode() != VorleMode::Closed && !preview_)
        controller_->Close();
}

void VorleWindow::RenderClosedLayer()
{
    if (!closedLayer_)
        return;
    // At pose 0 this is 1, at 0.15 it is 0.5 and from 0.3 on it is 0. Without closed content it is
    // 0 at any pose.
    const double f =
        controller_->ClosedContent() ? std::clamp(1 - poseValue_.Value() / LayerFadeEnd, 0.0, 1.0) : 0.0;
    if (closedLayer_->IsCollapsed() != (f <= 0.001))
        closedLayer_->SetCollapsed(f <= 0.001);
    closedLayer_->SetOpacity(f);
    // Clicks depend on the mode, not on the opacity, so a layer still fading out no longer takes
    // them.
    closedLayer_->SetHitTestVisible(controller_->Mode() == VorleMode::Closed);
    if (!bubbleView_)
        return;

    const ClosedBubble bubble = closedLayer_->Footprint().Bubble;
    const bool present = IsPresent(bubble);
    // When the target does not float, the bubble follows the current width. It gets topValue_ here
    // because the translation of contentGrid_ does not reach it.
    if (!controller_->Target().Floating) {
        bubbleView_->SetOpacity(present ? f : 0);
        if (present)
            bubbleView_->SetTranslation(Area().BubbleLeft(widthValue_.Value(), bubble),
                                        bubble.Top + topValue_.Value());
        return;
    }
    const double w = widthValue_.Value();
    // A bubble that has left the footprint is drawn from the last one bud_ knows, so that it can
    // retreat.
    const ClosedBubble shown = present ? bubble : bud_.LastBubble();
    if (!IsPresent(shown)) {
        bubbleView_->SetOpacity(0);
        return;
    }
    const auto content =
        bud_.ContentFor(shown, (root_->ActualWidth() - w) * 0.5, w, heightValue_.Value(), topValue_.Value());
    // The layer's fade is left out for a departed bubble: the closed content may have gone with
    // it, and an f of 0 would hide the retreat at once.
    bubbleView_->SetOpacity(content ? content->Opacity * (present ? f : 1) : 0);
    if (content)
        bubbleView_->SetTranslation(content->Offset.x(), content->Offset.y());
}

// Called in each frame ahead of bud_.Step. The bubble is wanted only for a floating, closed target
// with content that is not a trigger.
void VorleWindow::UpdateBud()
{
    const VorleTarget& target = controller_->Target();
    const ClosedBubble bubble = closedLayer_ ? closedLayer_->Footprint().Bubble : ClosedBubble{};
    const bool closed = controller_->Mode() == VorleMode::Closed;
    const bool show =
        target.Floating && IsPresent(bubble) && closed && controller_->ClosedContent() && !target.Trigger;
    if (bud_.Want(show, bubble, closed, Now(), controller_->ReducesMotion()))
        StartRendering();
}

void VorleWindow::CreateMaterial()
{
    if (!FeatureRegistry::IsInitialized() || !FeatureRegistry::Host().Material)
        return;
    try {
        material_ = FeatureRegistry::Host().Material(*this);
        if (material_) {
            if (Element* element = material_->Element()) {
                element->SetHitTestVisible(false);
                // Index 0 places the material before the other children of root_.
                root_->Insert(*element, 0);
            }
        }
    } catch (...) {
        Log::Info("vorle material failed: {0}", CurrentMessage());
        material_.reset();
    }
}

void VorleWindow::RenderMaterial(double left, double width, double height)
{
    if (!material_ || !composed_ || materialFailed_)
        return;
    try {
        material_->Render({.Shape = backLayer_,
                           .Settings = controller_->Settings(),
                           .Left = left,
                           .Width = width,
                           .Height = height,
                           .Pose = poseValue_.Value(),
                           .ReducedEffects = !Desktop::AdvancedEffectsEnabled()});
    } catch (...) {
        // The flag stops further calls, so a failing material is logged once and not in every
        // frame.
        materialFailed_ = true;
        Log::Info("vorle material render failed, material off: {0}", CurrentMessage());
    }
}

} // namespace VorleQuib
