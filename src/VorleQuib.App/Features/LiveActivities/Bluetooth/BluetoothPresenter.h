#pragma once

#include "VorleQuib.App/Features/LiveActivities/Bluetooth/BluetoothService.h"
#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"

#include <QColor>

namespace VorleQuib {

/// The Bluetooth activity: a card with the device, its state and its battery while expanded, then the device's
/// glyph and a small ring beside the pill.
class BluetoothPresenter final : public ILiveActivityPresenter {
public:
    BluetoothPresenter(BluetoothService& service, const ILiveActivitySettingsSource& settings)
        : service_(service), settings_(settings)
    {
    }

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    bool HasCompactView() const override { return service_.Current().has_value(); }
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    static char16_t GlyphOf(BluetoothDeviceKind kind);
    /// Green, yellow or red by the battery's band when colour coding is on; a faint white once disconnected.
    static QColor RingColor(const BluetoothDeviceSnapshot& snapshot, bool colorCoded);
    static double RingFraction(const BluetoothDeviceSnapshot& snapshot);

private:
    BluetoothService& service_;
    const ILiveActivitySettingsSource& settings_;
};

} // namespace VorleQuib
