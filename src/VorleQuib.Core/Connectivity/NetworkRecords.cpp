/*
 * Keeps a short history of network speeds and turns speeds, ping times and settings into the
 * values a display needs. Add cleans and bounds the two series, Peak finds one maximum over both,
 * and Scale divides by it, so download and upload curves share one scale. The formatting functions
 * hold no state.
 */
#include "VorleQuib.Core/Connectivity/NetworkRecords.h"

#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

QString NetworkConnection::ToString() const
{
    return QStringLiteral("NetworkConnection { Name = %1, IsWifi = %2, SignalBars = %3, HasInternet = %4, "
                          "LocalAddress = %5 }")
        .arg(Name)
        .arg(IsWifi)
        .arg(SignalBars)
        .arg(HasInternet)
        .arg(LocalAddress.value_or(QStringLiteral("null")));
}

void NetworkHistory::Add(double down, double up)
{
    // The latest readings are kept as given; only the series below replace NaN, zero and negative
    // values by 0.
    lastDown_ = down;
    lastUp_ = up;
    const auto push = [](std::vector<double>& series, double value) {
        series.push_back(std::isnan(value) || value <= 0 ? 0.0 : value);
        if (series.size() > std::size_t(Capacity))
            series.erase(series.begin());
    };
    push(down_, down);
    push(up_, up);
}

double NetworkHistory::Peak() const
{
    // Starting from the floor keeps the divisor in Scale above zero, even for an empty history.
    // With small traffic, a speed of 32768 scales to 32768 / 65536 = 0.5.
    double peak = Floor;
    for (const auto* series : {&down_, &up_}) {
        for (const double value : *series)
            peak = std::max(peak, value);
    }
    return peak;
}

std::vector<double> NetworkHistory::Scale(const std::vector<double>& series) const
{
    const double peak = Peak();
    std::vector<double> scaled;
    scaled.reserve(series.size());
    for (const double value : series)
        scaled.push_back(std::clamp(value / peak, 0.0, 1.0));
    return scaled;
}

std::pair<QString, QString> NetworkFormat::Speed(double bytesPerSecond, const QLocale& culture)
{
    // Bytes become bits, then the unit is chosen in steps of 1000: 12,500 bytes are 100,000 bits,
    // shown as "100" kb/s, and 1,250,000 bytes are "10.0" Mb/s.
    const double bits = (std::isnan(bytesPerSecond) ? 0 : std::max(bytesPerSecond, 0.0)) * 8;
    double n = bits / 1e3;
    QString unit = QStringLiteral("kb/s");
    if (bits >= 1e9) {
        n = bits / 1e9;
        unit = QStringLiteral("Gb/s");
    } else if (bits >= 1e6) {
        n = bits / 1e6;
        unit = QStringLiteral("Mb/s");
    }
    const QString value =
        n < 100 ? culture.toString(RoundAway(n, 1), 'f', 1) : culture.toString(RoundAway(n), 'f', 0);
    return {value, unit};
}

QString NetworkFormat::Ping(double milliseconds)
{
    return QString::number(RoundAwayToInt(milliseconds)) + " ms";
}

int NetworkFormat::Quality(std::optional<double> milliseconds)
{
    if (!milliseconds)
        return 3;
    // The upper bounds are exclusive: 59.9 gives 0, 60 gives 1 and 150 gives 2.
    if (*milliseconds < 60)
        return 0;
    return *milliseconds < 150 ? 1 : 2;
}

NetworkWidgetSettings NetworkWidgetSettings::Normalized() const
{
    NetworkWidgetSettings normal = *this;
    normal.PingHost = PingHost.trimmed();
    if (normal.PingHost.isEmpty())
        normal.PingHost = DefaultPingHost;
    return normal;
}

QString NetworkWidgetSettings::ToString() const
{
    return QStringLiteral("NetworkWidgetSettings { Style = %1, PingHost = %2, WidthCells = %3 }")
        .arg(NameOf(Style), PingHost)
        .arg(WidthCells());
}

} // namespace VorleQuib
