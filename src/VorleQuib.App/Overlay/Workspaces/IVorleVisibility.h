#pragma once

namespace VorleQuib {

/// A workspace view that wants to know when its overlay window shows or hides it. Only WorkspaceHost calls it.
class IVorleVisibility {
public:
    virtual ~IVorleVisibility() = default;
    virtual void OnVisibleChanged(bool visible) = 0;
};

} // namespace VorleQuib
