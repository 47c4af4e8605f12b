#pragma once

#include "VorleQuib.Core/Onboarding/LayoutPreview.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <functional>
#include <vector>

namespace VorleQuib {

class SettingsStore;

/// The interactive stage of the tour's two choice pages: a card per option, each with a live preview and a
/// radio mark. A tap writes the choice into the general settings at once, so the overlay follows it.
namespace LayoutChoiceStage {

struct Option {
    QString Name;
    Element* Preview = nullptr;
    std::function<bool()> Selected;
    std::function<void()> Select;
};

/// A stage and what ends its previews' animation for good when the page is left.
struct Built {
    Element* Stage = nullptr;
    std::function<void()> Stop;
};

/// Hover when the settings open the overlay on hover, else Click.
LayoutPreviewOpening Opening(SettingsStore& settings);
/// The pill and the cut-out, both opening by the gesture set now.
Built BuildLayout(SettingsStore& settings);
/// Click and hover, both in the layout style set now.
Built BuildOpening(SettingsStore& settings);
/// The shared layout of both pages; the stage takes over the previews.
Built Build(std::vector<Option> options);

} // namespace LayoutChoiceStage

} // namespace VorleQuib
