#pragma once

#include "VorleQuib.Ui/Core/Element.h"

namespace VorleQuib {

/// Set<T>() for an element that holds one child: `Host` supplies SetChild(Element*), which puts the new child
/// in place of the old one (deleted on a later turn unless pinned).
template <class Host>
class SingleChild {
public:
    /// Makes the child.
    template <class T, class... Arguments>
    T& Set(Arguments&&... arguments)
    {
        T* child = new T(std::forward<Arguments>(arguments)...);
        static_cast<Host&>(*this).SetChild(child);
        return *child;
    }
    /// Puts a pinned element in.
    template <class T>
    T& Set(const Pinned<T>& child)
    {
        static_cast<Host&>(*this).SetChild(child.Get());
        return *child;
    }
};

} // namespace VorleQuib
