#pragma once

#include "VorleQuib.Core/Basics/DeviceBatteryEntry.h"
#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Guid.h"

#include <functional>

#include <QString>

#include <optional>
#include <vector>

namespace VorleQuib {

/// The computer's own battery.
struct SystemBattery {
    double Level = 0;
    bool PluggedIn = false;
    bool Charging = false;
    /// Until full while charging, left while on battery; nothing otherwise.
    std::optional<int> Minutes;

    bool operator==(const SystemBattery& other) const;
    QString ToString() const;
};

enum class PowerDeviceKind { Laptop, Headphones, Mouse, Keyboard, Controller, Pen, Phone, Other };

/// A peripheral's battery.
struct PowerDevice {
    QString Id;
    QString Name;
    PowerDeviceKind Kind = PowerDeviceKind::Other;
    double Level = 0;

    bool operator==(const PowerDevice& other) const;
    QString ToString() const;
};

enum class PowerMode { BestEfficiency, Balanced, BestPerformance };

namespace PowerModes {
inline const std::vector<PowerMode> All = {PowerMode::BestEfficiency, PowerMode::Balanced,
                                           PowerMode::BestPerformance};
/// The system's overlay scheme that selects the mode; the all-zero one for Balanced.
Guid Overlay(PowerMode mode);
/// Any scheme not known as efficiency or performance reads as Balanced.
PowerMode FromOverlay(const Guid& scheme);
} // namespace PowerModes

namespace PowerFormat {
/// Minutes until full from the remaining and full capacity (mWh) and the charge rate (mW); nothing unless
/// 0 < minutes < 1440. Halves round to even.
std::optional<int> MinutesToFull(std::optional<double> remaining, std::optional<double> full,
                                 std::optional<double> rate);
PowerDeviceKind Classify(const QString& name, bool audio);
/// "13%": clamped, halves away from zero.
QString Percent(double level);
/// "1 h 35 min", "2 h", "7 min".
QString Duration(int minutes);
/// The devices to show: one per container, connected, with a level from 0 to 100, named by their container,
/// sorted by name. `logged` receives the container failures.
std::vector<PowerDevice> Devices(const std::vector<DeviceBatteryEntry>& entries,
                                 const std::function<void(const QString&)>& logged);
} // namespace PowerFormat

enum class PowerWidgetStyle { List, Rings };

/// The power widget's choices, stored under "powerWidgetSettings".
struct PowerWidgetSettings {
    PowerWidgetStyle Style = PowerWidgetStyle::List;
    bool ShowsPowerMode = true;

    int WidthCells() const { return Style == PowerWidgetStyle::Rings ? 4 : 6; }
    bool operator==(const PowerWidgetSettings&) const = default;
    QString ToString() const;

    static constexpr auto Fields = std::tuple{
        Field{"style", &PowerWidgetSettings::Style},
        Field{"showsPowerMode", &PowerWidgetSettings::ShowsPowerMode},
    };
};

} // namespace VorleQuib
