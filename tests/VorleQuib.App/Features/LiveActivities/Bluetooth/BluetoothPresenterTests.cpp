/*
 * Checks the colour and fill of a device's ring and the glyph for some kinds of device, calling
 * the presenter directly with snapshots.
 */
#include "VorleQuib.App/Features/LiveActivities/Bluetooth/BluetoothPresenter.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(BluetoothPresenter, TintsAndFillsTheRingByConnectionAndBattery)
{
    const QColor green(51, 209, 97), yellow(242, 196, 51), red(245, 92, 76), faint(254, 254, 254, 115);
    // Disconnected wins over the level: 80 percent still gives a faint, empty ring. Connected
    // without a level gives a full green one. Otherwise the fill is the level over 100, so 45
    // gives 0.45, and colour coding changes the colour alone: 15 percent is red with it and green
    // without, filled to 0.15 both times.
    const struct {
        BluetoothConnectionState state;
        std::optional<int> level;
        bool colorCoded;
        QColor color;
        double fraction;
    } cases[] = {
        {BluetoothConnectionState::Disconnected, 80, true, faint, 0},
        {BluetoothConnectionState::Connected, std::nullopt, true, green, 1},
        {BluetoothConnectionState::Connected, 15, true, red, 0.15},
        {BluetoothConnectionState::Connected, 45, true, yellow, 0.45},
        {BluetoothConnectionState::Connected, 80, true, green, 0.8},
        {BluetoothConnectionState::Connected, 15, false, green, 0.15},
    };
    for (const auto& [state, level, colorCoded, color, fraction] : cases) {
        BluetoothDeviceSnapshot snapshot;
        snapshot.ConnectionState = state;
        snapshot.BatteryLevel = level;
        // The level is printed to tell which case failed, with -1 for the one that has none.
        EXPECT_EQ(BluetoothPresenter::RingColor(snapshot, colorCoded), color) << level.value_or(-1);
        EXPECT_DOUBLE_EQ(BluetoothPresenter::RingFraction(snapshot), fraction) << level.value_or(-1);
    }
    EXPECT_EQ(BluetoothPresenter::GlyphOf(BluetoothDeviceKind::AirpodsPro), 0xE7F6);
    EXPECT_EQ(BluetoothPresenter::GlyphOf(BluetoothDeviceKind::Trackpad), 0xE962);
    EXPECT_EQ(BluetoothPresenter::GlyphOf(BluetoothDeviceKind::Generic), 0xE702);
}
