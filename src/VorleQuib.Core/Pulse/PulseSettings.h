#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace VorleQuib {

enum class PulseStyle { Cards, Rings, List, Detailed };
enum class PulseMetric { Cpu, Ram, Gpu, Disk, Battery, Network };
/// How much beyond the figures a style needs measured; never stored.
enum class PulseDetailLevel { None, Details, WithProcesses };

/// The statistics widget's choices, stored under "pulseWidgetSettings".
struct PulseWidgetSettings {
    PulseStyle Style = PulseStyle::Cards;
    PulseMetric LeftCard = PulseMetric::Cpu;
    PulseMetric RightCard = PulseMetric::Ram;
    PulseMetric DetailedRing = PulseMetric::Cpu;
    /// Nothing shows every metric.
    std::optional<std::vector<PulseMetric>> VisibleMetrics = AllMetrics;
    int Interval = 2;
    bool ShowsHoverLabels = false;

    static constexpr int Intervals[] = {1, 2, 5, 10};
    static inline const std::vector<PulseMetric> AllMetrics = {PulseMetric::Cpu,     PulseMetric::Ram,
                                                               PulseMetric::Gpu,     PulseMetric::Disk,
                                                               PulseMetric::Battery, PulseMetric::Network};
    static inline const std::vector<PulseMetric> RingMetrics = {
        PulseMetric::Cpu, PulseMetric::Ram, PulseMetric::Gpu, PulseMetric::Disk, PulseMetric::Battery};

    /// An interval off the list reads as 2, no list as every metric, a ring on the network as the processor.
    PulseWidgetSettings Normalized() const;
    /// In value order, never empty: the processor alone when nothing is chosen.
    std::vector<PulseMetric> ShownMetrics() const;
    /// What the style draws.
    std::set<PulseMetric> SampledMetrics() const;
    PulseDetailLevel DetailLevel() const;
    int WidthCells() const { return Style == PulseStyle::Detailed ? 6 : 4; }
    /// The three rows of the detailed style: the first of processor, memory, graphics and disk besides the
    /// ring.
    std::vector<PulseMetric> DetailedRows() const;

    bool operator==(const PulseWidgetSettings&) const = default;
    QString ToString() const;

    static constexpr auto Fields = std::tuple{
        Field{"style", &PulseWidgetSettings::Style},
        Field{"leftCard", &PulseWidgetSettings::LeftCard},
        Field{"rightCard", &PulseWidgetSettings::RightCard},
        Field{"detailedRing", &PulseWidgetSettings::DetailedRing},
        Field{"visibleMetrics", &PulseWidgetSettings::VisibleMetrics},
        Field{"interval", &PulseWidgetSettings::Interval},
        Field{"showsHoverLabels", &PulseWidgetSettings::ShowsHoverLabels},
    };
};

namespace PulseLayout {
/// Half the count rounded up, 1 to 3.
int RingColumns(int count);
} // namespace PulseLayout

namespace PulseMetrics {
/// 0xRRGGBB.
std::uint32_t Color(PulseMetric metric);
/// The sending direction beside the network's colour.
inline constexpr std::uint32_t Upload = 0xF2A6C7;
} // namespace PulseMetrics

/// The battery glyph for a level from 0 to 1 in tenths (halves to even), with the charging bolt or without.
char32_t BatteryLevelGlyph(double level, bool charging);

/// The texts of figures. Halves round away from zero; "–" stands for a figure that cannot be had.
namespace PulseFormat {
inline const QString Missing = QStringLiteral("\u2013");
QString Percent(std::optional<double> fraction);
/// 999B, 1.5K, 977K, 4.8M: binary steps, written without a blank.
QString Rate(double bytesPerSecond);
/// Empty for nothing or no clock.
QString Ghz(std::optional<double> mhz, const QLocale& culture = QLocale());
QString Temperature(std::optional<double> degrees);
QString Gigabytes(std::int64_t bytes, const QLocale& culture = QLocale());
/// "7.8 / 16 GB"; empty unless both are there and the total is above 0.
QString UsedOfTotal(std::optional<std::int64_t> used, std::optional<std::int64_t> total,
                    const QLocale& culture = QLocale());
QString DiskRate(double bytesPerSecond, const QLocale& culture = QLocale());
} // namespace PulseFormat

} // namespace VorleQuib
