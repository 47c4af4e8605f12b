#pragma once

#include "VorleQuib.Core/Basics/Numbers.h"

#include <QObject>

#include <cmath>
#include <optional>
#include <vector>

namespace VorleQuib {

/// The two looks of the volume and brightness indicator: a wide panel, or wings beside the row. Stored as the
/// plain value "hudIndicatorStyle", "classic" or "inline".
enum class HudIndicatorStyle { Classic = 0, Inline = 1 };

enum class HudKind { Brightness = 0, Volume = 1 };

/// What the indicator shows: a level from 0 to 1.
class HudIndicator {
public:
    /// A level that is not a finite number, or below 0, becomes 0; above 1 becomes 1.
    static HudIndicator Of(HudKind kind, double value);

    HudKind Kind() const { return kind_; }
    double Value() const { return value_; }
    /// Rounded half away from zero.
    int Percent() const { return RoundAwayToInt(value_ * 100); }

    friend bool operator==(const HudIndicator& a, const HudIndicator& b)
    {
        return a.kind_ == b.kind_ && (a.value_ == b.value_ || (std::isnan(a.value_) && std::isnan(b.value_)));
    }

private:
    HudIndicator(HudKind kind, double value) : kind_(kind), value_(value) {}

    HudKind kind_;
    double value_;
};

/// The indicator a closed layer shows now, until one second after the last change. UI thread only.
class HudIndicatorState : public QObject {
    Q_OBJECT
public:
    const std::optional<HudIndicator>& Current() const { return current_; }
    /// On the hub's clock, in seconds.
    std::optional<double> Deadline() const { return deadline_; }

    /// Changed is raised only when the kind or the level differ; a repeat only moves the deadline.
    void Show(const HudIndicator& indicator, double now);
    void Clear();
    /// Clears once `now` has reached the deadline.
    void Advance(double now);

signals:
    void Changed();

private:
    std::optional<HudIndicator> current_;
    std::optional<double> deadline_;
};

/// Which layers show an indicator.
namespace HudRouting {

/// Every one with `allScreens`; else the preferred one when it is among them, else the first.
template <class T>
std::vector<T> Targets(const std::vector<T>& all, const std::optional<T>& preferred, bool allScreens)
{
    if (all.empty() || allScreens)
        return all;
    if (preferred)
        for (const T& member : all)
            if (member == *preferred)
                return {member};
    return {all.front()};
}

} // namespace HudRouting

} // namespace VorleQuib
