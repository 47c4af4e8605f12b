#include "VorleQuib.Core/Overlay/DefaultWorkspaces.h"

#include "VorleQuib.Core/Overlay/VorleLayout.h"

#include <array>

namespace VorleQuib {

Size2 DefaultWorkspaces::ContentSize(VorleMode) const
{
    // The widget panel's default row, in cells: media 5, pulse 4, timer 6, to-do list 5.
    static constexpr std::array<int, 4> DefaultRow{5, 4, 6, 5};
    return VorleLayout::QuibContent(std::span<const int>(DefaultRow), 2);
}

} // namespace VorleQuib
