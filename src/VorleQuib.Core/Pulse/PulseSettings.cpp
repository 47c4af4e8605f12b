/*
 * Turns the statistics widget's stored choices into what must be measured and drawn, and figures
 * into short texts. Normalized repairs values outside the permitted lists; the style then decides
 * which of the cards, the ring with its rows, or the visible metrics feed SampledMetrics, and how
 * much detail is needed. The formatting functions keep no state and turn missing or unusable
 * figures into a dash, an empty text or zero, depending on the function.
 */
#include "VorleQuib.Core/Pulse/PulseSettings.h"

#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

bool Contains(const std::vector<PulseMetric>& list, PulseMetric metric)
{
    return std::find(list.begin(), list.end(), metric) != list.end();
}

// The patterns "0.0" and "0": the culture's decimal point and no group separator.
QString Fixed(double value, const QLocale& culture)
{
    return FormatFixed(value, 1, culture);
}

QString Whole(double value, const QLocale& culture)
{
    return FormatFixed(value, 0, culture);
}

} // namespace

PulseWidgetSettings PulseWidgetSettings::Normalized() const
{
    PulseWidgetSettings normal = *this;
    // The checks read this object and the repairs go to the copy. An empty metric list is left as
    // it is, because ShownMetrics copes with it.
    if (std::find(std::begin(Intervals), std::end(Intervals), Interval) == std::end(Intervals))
        normal.Interval = 2;
    if (!normal.VisibleMetrics)
        normal.VisibleMetrics = AllMetrics;
    if (!Contains(RingMetrics, DetailedRing))
        normal.DetailedRing = PulseMetric::Cpu;
    return normal;
}

std::vector<PulseMetric> PulseWidgetSettings::ShownMetrics() const
{
    std::vector<PulseMetric> shown;
    // Walking AllMetrics instead of the stored list fixes the order and drops duplicates: a stored
    // Disk, Cpu, Disk gives Cpu, Disk.
    for (const PulseMetric metric : AllMetrics) {
        if (!VisibleMetrics || Contains(*VisibleMetrics, metric))
            shown.push_back(metric);
    }
    if (shown.empty())
        shown.push_back(PulseMetric::Cpu);
    return shown;
}

std::vector<PulseMetric> PulseWidgetSettings::DetailedRows() const
{
    std::vector<PulseMetric> rows;
    for (const PulseMetric metric : {PulseMetric::Cpu, PulseMetric::Ram, PulseMetric::Gpu, PulseMetric::Disk}) {
        // With the ring on Ram the rows are Cpu, Gpu and Disk. With it on Battery none of the four
        // is skipped, and the size limit drops Disk.
        if (metric != DetailedRing && rows.size() < 3)
            rows.push_back(metric);
    }
    return rows;
}

std::set<PulseMetric> PulseWidgetSettings::SampledMetrics() const
{
    // The set merges repeats, so two cards on the same metric ask for it once.
    switch (Style) {
    case PulseStyle::Cards: return {LeftCard, RightCard};
    case PulseStyle::Detailed: {
        std::set<PulseMetric> metrics{DetailedRing};
        for (const PulseMetric row : DetailedRows())
            metrics.insert(row);
        return metrics;
    }
    default: {
        const std::vector<PulseMetric> shown = ShownMetrics();
        return {shown.begin(), shown.end()};
    }
    }
}

PulseDetailLevel PulseWidgetSettings::DetailLevel() const
{
    switch (Style) {
    case PulseStyle::Cards: return PulseDetailLevel::Details;
    case PulseStyle::Detailed: return PulseDetailLevel::WithProcesses;
    default: return PulseDetailLevel::None;
    }
}

QString PulseWidgetSettings::ToString() const
{
    const auto names = [](const auto& metrics) {
        QStringList list;
        for (const PulseMetric metric : metrics)
            list << NameOf(metric);
        return "[" + list.join(", ") + "]";
    };
    return QStringLiteral("PulseWidgetSettings { Style = %1, LeftCard = %2, RightCard = %3, DetailedRing = %4, "
                          "VisibleMetrics = %5, Interval = %6, ShowsHoverLabels = %7, ShownMetrics = %8, "
                          "SampledMetrics = %9, DetailLevel = %10, WidthCells = %11 }")
        .arg(NameOf(Style), NameOf(LeftCard), NameOf(RightCard), NameOf(DetailedRing),
             VisibleMetrics ? names(*VisibleMetrics) : QStringLiteral("null"))
        .arg(Interval)
        .arg(ShowsHoverLabels)
        .arg(names(ShownMetrics()), names(SampledMetrics()), NameOf(DetailLevel()))
        .arg(WidthCells());
}

int PulseLayout::RingColumns(int count)
{
    // Counts 1 and 2 give one column, 3 and 4 two, 5 and 6 three. The clamp lifts a count of 0 to
    // one column.
    return std::clamp((count + 1) / 2, 1, 3);
}

std::uint32_t PulseMetrics::Color(PulseMetric metric)
{
    switch (metric) {
    case PulseMetric::Cpu: return 0x87E3A3;
    case PulseMetric::Ram: return 0xF7C96B;
    case PulseMetric::Gpu: return 0xC4A8F5;
    case PulseMetric::Disk: return 0x8CC7F5;
    case PulseMetric::Battery: return 0xA6E37A;
    case PulseMetric::Network: return 0x70D4F0;
    }
    return 0xFFFFFF;
}

char32_t BatteryLevelGlyph(double level, bool charging)
{
    // NaN is replaced before rounding because the clamp could not repair it. A level of 0.25
    // becomes 2.5, rounds to 2 and gives U+E852 when not charging.
    const int step = std::clamp(std::isnan(level) ? 0 : RoundEvenToInt(level * 10), 0, 10);
    if (charging)
        return step == 10 ? U'\uEA93' : char32_t(0xE85A + step);
    // The full glyph stands outside the run: 0xE850 + 10 would be 0xE85A, the glyph for charging
    // at step 0.
    return step == 10 ? U'\uE83F' : char32_t(0xE850 + step);
}

QString PulseFormat::Percent(std::optional<double> fraction)
{
    if (!fraction || std::isnan(*fraction))
        return Missing;
    // There is no clamp: 0.125 gives 13%, and 1.2 gives 120%.
    return QString::number(RoundAwayToInt(*fraction * 100)) + "%";
}

QString PulseFormat::Rate(double bytesPerSecond)
{
    static const char* const units[] = {"B", "K", "M", "G"};
    double value = std::isnan(bytesPerSecond) ? 0 : std::max(0.0, bytesPerSecond);
    int unit = 0;
    // Stepping up at 1000 but dividing by 1024 avoids four-digit figures such as 1010K. For
    // 5000000 the value goes to 4882.8, then 4.77, and prints as 4.8M. The limit on unit keeps the
    // index inside the table, so larger rates stay in G.
    while (value >= 1000 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    const QString number = unit > 0 && value < 10 ? Fixed(value, QLocale::c()) : Whole(value, QLocale::c());
    return number + units[unit];
}

QString PulseFormat::Ghz(std::optional<double> mhz, const QLocale& culture)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative clocks.
    if (!mhz || !(*mhz > 0))
        return {};
    return Fixed(*mhz / 1000, culture) + " GHz";
}

QString PulseFormat::Temperature(std::optional<double> degrees)
{
    // Zero and below count as no reading, and so does NaN.
    if (!degrees || !(*degrees > 0))
        return {};
    return QString::number(RoundAwayToInt(*degrees)) + QChar(u'\u00B0');
}

QString PulseFormat::Gigabytes(std::int64_t bytes, const QLocale& culture)
{
    const double gigabytes = double(bytes) / double(1LL << 30);
    // One decimal below 100, none from there on. The unit is left to the caller, as UsedOfTotal
    // does by adding one GB for both figures.
    return gigabytes < 100 ? Fixed(gigabytes, culture) : Whole(gigabytes, culture);
}

QString PulseFormat::UsedOfTotal(std::optional<std::int64_t> used, std::optional<std::int64_t> total,
                                 const QLocale& culture)
{
    if (!used || !total || *total <= 0)
        return {};
    return Gigabytes(*used, culture) + " / " + Whole(double(*total) / double(1LL << 30), culture) + " GB";
}

QString PulseFormat::DiskRate(double bytesPerSecond, const QLocale& culture)
{
    // NaN and negative rates become 0. A rate of 1000 MB then reads as 1.0 GB/s, since the switch
    // comes at 1000 but the divisor is 1024.
    const double megabytes = (std::isnan(bytesPerSecond) ? 0 : std::max(bytesPerSecond, 0.0)) / double(1 << 20);
    if (megabytes >= 1000)
        return Fixed(megabytes / 1024, culture) + " GB/s";
    if (megabytes < 10)
        return Fixed(megabytes, culture) + " MB/s";
    return Whole(megabytes, culture) + " MB/s";
}

} // namespace VorleQuib
