#pragma once

#include "VorleQuib.Core/Basics/Enums.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace VorleQuib {

/// What a device is, from its name and class; it decides the icon and the name shown for a device without one.
enum class BluetoothDeviceKind {
    Airpods,
    AirpodsGen3,
    AirpodsGen4,
    AirpodsPro,
    AirpodsPro3,
    AirpodsMax,
    Beats,
    BeatsStudio,
    BeatsSolo,
    Headphones,
    Speaker,
    Generic,
    Keyboard,
    Mouse,
    Trackpad,
    Gamepad,
};

enum class BluetoothConnectionState { Connected, Disconnected };

/// One announced connection or disconnection of a paired device.
struct BluetoothDeviceSnapshot {
    QString Id;
    QString Name;
    QString Address;
    BluetoothDeviceKind Kind = BluetoothDeviceKind::Generic;
    BluetoothConnectionState ConnectionState = BluetoothConnectionState::Disconnected;
    /// Percent, 0 to 100, when known.
    std::optional<int> BatteryLevel;
    /// Seconds of the live activities' clock.
    double Timestamp = 0;

    bool IsConnected() const { return ConnectionState == BluetoothConnectionState::Connected; }
    /// The name, or the kind's name for a device that reports none.
    QString DisplayName() const;
    /// A given level is clamped into 0..100.
    BluetoothDeviceSnapshot WithBatteryLevel(std::optional<int> level) const;

    bool operator==(const BluetoothDeviceSnapshot&) const = default;
};

namespace BluetoothDeviceClassifier {

/// From the name first, then from the Bluetooth class of device (0 when there is none).
BluetoothDeviceKind Kind(const QString& name, std::uint32_t classOfDevice);
/// Fixed English names: these are product names, not texts to translate.
QString DisplayName(BluetoothDeviceKind kind);
/// 0 high (60 and above), 1 medium (20 and above), 2 low.
int BatteryBand(int level);
/// "AA:BB-cc dd" and "aabbccdd" alike.
QString NormalizeBluetoothIdentifier(const QString& identifier);
/// Lower-case letters and digits only.
QString NormalizeProductName(const QString& name);
/// The address when there is one, else the product name, else the system's own id.
QString StableId(const QString& name, const QString& address, const QString& fallbackId);
/// Equal product names, or one within the other; never for an empty one.
bool NamesMatch(const QString& a, const QString& b);
bool SameDevice(const BluetoothDeviceSnapshot& a, const BluetoothDeviceSnapshot& b);

} // namespace BluetoothDeviceClassifier

/// Keeps a device's second report of the same change, which often comes within moments and under another
/// system id, from being announced twice.
class BluetoothNotificationGate {
public:
    static constexpr double Window = 5.0;

    /// True when the snapshot is to be announced now; the announcement is then recorded.
    bool ShouldPresent(const BluetoothDeviceSnapshot& snapshot, double now);
    void Clear();

    /// "name:airpodspro", else "address:...", else "id:..." (the name is preferred here, the address by
    /// StableId).
    static QString Identity(const BluetoothDeviceSnapshot& snapshot);

private:
    std::map<QString, double> announced_;
    std::optional<BluetoothDeviceSnapshot> last_;
    double lastAt_ = 0;
};

} // namespace VorleQuib
