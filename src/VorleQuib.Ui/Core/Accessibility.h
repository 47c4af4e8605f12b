#pragma once

class QAccessibleInterface;
class QObject;

namespace VorleQuib {
class Element;
}

/// Hands elements to the system's accessibility interface: each element view gets the tree of its elements as
/// accessible children, with their names, roles, states and screen rectangles. Every element that a person can
/// click (a button, check box, link, list or menu item, or one with a tap of its own) can be pressed from
/// there, which does what a click does: ElementView::Invoke. Assistive technology and the journeys find
/// elements this way.
namespace VorleQuib::Accessibility {

/// Idempotent; every ElementView calls it.
void Install();

/// Whether assistive technology is told that the element is on the screen. One that is hidden or collapsed,
/// itself or by an ancestor, is not. One faded out all the way, itself or by an ancestor, is not either, unless
/// it still takes input where it lies: the pointer reaches it (neither it nor an ancestor refuses hits) and it
/// handles presses or taps of its own or takes the keyboard focus, as a button that shows only under the
/// pointer does. Faded-out text is never on the screen: nobody can read it.
bool IsShown(const Element& element);

} // namespace VorleQuib::Accessibility
