#pragma once

#include "VorleQuib.Core/Onboarding/OnboardingTour.h"
#include "VorleQuib.Ui/Core/Brush.h"
#include "VorleQuib.Ui/Core/Element.h"

namespace VorleQuib::OnboardingStages {

/// A fresh, still illustration of a tour page: nothing in it moves or takes input, so leaving the page needs no
/// clean-up. The interactive pages and the closing page get the logo.
Element* Build(OnboardingStage stage);

/// A glyph of the icon font, centred and not hit by the pointer.
Element* Icon(char32_t glyph, double size, Brush brush);

} // namespace VorleQuib::OnboardingStages
