#pragma once

#include <functional>

/// Whether the user has animations off. The element layer's own motions, such as a scroll viewer's glide on the
/// wheel, then reach their end at once. The layer makes no system calls, so the program says where the switch
/// is read; until it does, animations are on. UI thread only.
namespace VorleQuib::MotionPreference {

/// `reduced` is asked each time a motion would start, so that a change of the switch counts from the next one.
void SetReducedWhen(std::function<bool()> reduced);
bool Reduced();

} // namespace VorleQuib::MotionPreference
