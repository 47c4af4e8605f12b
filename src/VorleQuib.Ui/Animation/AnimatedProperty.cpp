/*
 * Ties each animated property to its name, its getter and its setter on an element, so that an
 * animation can drive any of them as a single number.
 */
#include "VorleQuib.Ui/Animation/AnimatedProperty.h"

#include "VorleQuib.Ui/Core/Element.h"

#include <cmath>

namespace VorleQuib {

QString NameOf(AnimatedProperty property)
{
    switch (property) {
    case AnimatedProperty::Opacity: return QStringLiteral("Opacity");
    case AnimatedProperty::Scale: return QStringLiteral("Scale");
    case AnimatedProperty::TranslationX: return QStringLiteral("TranslationX");
    case AnimatedProperty::TranslationY: return QStringLiteral("TranslationY");
    }
    return {};
}

double ReadProperty(const Element& element, AnimatedProperty property)
{
    switch (property) {
    case AnimatedProperty::Opacity: return element.Opacity();
    // The horizontal scale stands for both axes, because WriteProperty sets them alike: an element
    // scaled 2 by 3 reads as 2, and writing that back makes it 2 by 2.
    case AnimatedProperty::Scale: return element.ScaleX();
    case AnimatedProperty::TranslationX: return element.TranslationX();
    case AnimatedProperty::TranslationY: return element.TranslationY();
    }
    // Reached only by a value outside the enumeration, as the switch covers each named one.
    return 0;
}

void WriteProperty(Element& element, AnimatedProperty property, double value)
{
    // A value that is not a number would leave the element's transform unusable.
    if (!std::isfinite(value))
        return;
    switch (property) {
    case AnimatedProperty::Opacity: element.SetOpacity(value); break;
    case AnimatedProperty::Scale: element.SetScale(value, value); break;
    case AnimatedProperty::TranslationX: element.SetTranslation(value, 0); break;
    case AnimatedProperty::TranslationY: element.SetTranslation(0, value); break;
    }
}

} // namespace VorleQuib
