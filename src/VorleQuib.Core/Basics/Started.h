#pragma once

#include <memory>

namespace VorleQuib {

/// Makes a `Made` and runs its `start`: the object, as its interface `Base`, when that succeeded; null when
/// not.
template <class Base, class Made>
std::unique_ptr<Base> StartedOrNull(bool (Made::*start)())
{
    auto made = std::make_unique<Made>();
    if (!((*made).*start)())
        return nullptr;
    return made;
}

} // namespace VorleQuib
