#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace VorleQuib {

/// The connection to the internet as the system reports it.
struct NetworkConnection {
    QString Name;
    bool IsWifi = false;
    /// As reported; without a report 3 for Wi-Fi and 0 otherwise.
    int SignalBars = 0;
    bool HasInternet = false;
    /// Dotted IPv4.
    std::optional<QString> LocalAddress;

    bool operator==(const NetworkConnection&) const = default;
    QString ToString() const;
};

/// The last 40 download and upload speeds, bytes per second, oldest first.
class NetworkHistory {
public:
    static constexpr int Capacity = 40;
    /// The charts' scale never drops below this, in bytes per second.
    static constexpr double Floor = 65536;

    void Add(double down, double up);
    const std::vector<double>& DownSeries() const { return down_; }
    const std::vector<double>& UpSeries() const { return up_; }
    double LastDown() const { return lastDown_; }
    double LastUp() const { return lastUp_; }
    double Peak() const;
    /// The series against the peak, each value 0 to 1.
    std::vector<double> Scale(const std::vector<double>& series) const;

private:
    std::vector<double> down_;
    std::vector<double> up_;
    double lastDown_ = 0;
    double lastUp_ = 0;
};

namespace NetworkFormat {
/// Bits per second: ("0.0", "kb/s"), ("100", "kb/s"), ("10.0", "Mb/s"), ("1.2", "Gb/s").
std::pair<QString, QString> Speed(double bytesPerSecond, const QLocale& culture = QLocale());
/// "23 ms".
QString Ping(double milliseconds);
/// 0 good, 1 fair, 2 poor, 3 none.
int Quality(std::optional<double> milliseconds);
} // namespace NetworkFormat

enum class NetworkWidgetStyle { Full, Compact };

/// The network widget's choices, stored under "networkWidgetSettings".
struct NetworkWidgetSettings {
    /// A public resolver that answers echo requests.
    static inline const QString DefaultPingHost = QStringLiteral("1.1.1.1");

    NetworkWidgetStyle Style = NetworkWidgetStyle::Full;
    QString PingHost = DefaultPingHost;

    /// A blank host reads as the default; others are trimmed.
    NetworkWidgetSettings Normalized() const;
    int WidthCells() const { return Style == NetworkWidgetStyle::Compact ? 3 : 4; }

    bool operator==(const NetworkWidgetSettings&) const = default;
    QString ToString() const;

    static constexpr auto Fields = std::tuple{
        Field{"style", &NetworkWidgetSettings::Style},
        Field{"pingHost", &NetworkWidgetSettings::PingHost},
    };
};

} // namespace VorleQuib
