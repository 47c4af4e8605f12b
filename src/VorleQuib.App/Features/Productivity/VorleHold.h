#pragma once

namespace VorleQuib {

class IVorleHost;

/// Keeps an overlay window open on behalf of a view, at most once for each pair of window and owner.
class VorleHold {
public:
    /// Holding again replaces the hold; releasing twice is harmless.
    static void Set(IVorleHost& window, const void* owner, bool hold);
};

} // namespace VorleQuib
