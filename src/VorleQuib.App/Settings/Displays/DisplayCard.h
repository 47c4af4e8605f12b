#pragma once

#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include <functional>

namespace VorleQuib {

/// One connected display: a small monitor with the overlay's cut-out, its name, kind and resolution, and
/// whether the overlay is on for it. A tap runs the toggle and then the refresh action; the card itself
/// changes nothing, since its owner builds it anew. UI thread only.
class DisplayCard : public BorderOf<DisplayCard> {
public:
    DisplayCard(const OverlayManager::DisplayInfo& display, std::function<void()> toggle,
                std::function<void()> refresh);

    /// "2560 × 1440": whole numbers, never with group separators.
    static QString Resolution(int width, int height);

    QString AccessibleValue() const override;

private:
    bool on_;
};

} // namespace VorleQuib
