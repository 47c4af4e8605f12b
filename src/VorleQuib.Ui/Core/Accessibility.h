#pragma once

class QAccessibleInterface;
class QObject;

/// Hands elements to the system's accessibility interface: each element view gets the tree of its elements as
/// accessible children, with their names, roles, states and screen rectangles. Assistive technology and the
/// journeys find elements this way.
namespace VorleQuib::Accessibility {

/// Idempotent; every ElementView calls it.
void Install();

} // namespace VorleQuib::Accessibility
