#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"

#include <optional>

namespace VorleQuib {

class BatteryService;

/// Draws the battery activity: expanded, the event's icon and label left and the percentage with a drawn
/// battery right; compact, a charge ring left and the percentage right.
class BatteryPresenter final : public ILiveActivityPresenter {
public:
    explicit BatteryPresenter(BatteryService& service) : service_(service) {}

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    /// A computer without a battery never ranks it.
    LiveActivityContext Describe(const LiveActivityContext& context) override;
    bool HasCompactView() const override;
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    /// Measured once, for the widest label and "100%".
    double ExpandedWing();

private:
    BatteryService& service_;
    std::optional<double> expandedWing_;
};

} // namespace VorleQuib
