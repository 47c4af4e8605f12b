#pragma once

#include <QString>

namespace VorleQuib {

class Element;

/// The properties of an element that animations drive. None of them changes the layout.
enum class AnimatedProperty { Opacity, Scale, TranslationX, TranslationY };

/// The enumeration name, for the log.
QString NameOf(AnimatedProperty property);

/// The scale's horizontal component; the translation along that axis.
double ReadProperty(const Element& element, AnimatedProperty property);

/// Opacity is clamped to 0..1; a scale applies to both axes; a translation moves along its axis alone and puts
/// the other axis back to 0, so that an element is translated along one axis at a time.
/// A value that is not a finite number is ignored.
void WriteProperty(Element& element, AnimatedProperty property, double value);

} // namespace VorleQuib
