#pragma once

#include "VorleQuib.Core/Motion/AnimatedValue.h"

#include <QString>

namespace VorleQuib {

/// Turns album art over when the album changes: the old art turns away, the new one comes in from the far side.
class AlbumFlip {
public:
    void Start();
    /// True while the flip runs.
    bool Step(double dt);
    /// The rotation in degrees; 0 while not running.
    double Angle() const;

    /// Only between two known, different albums.
    static bool ShouldFlip(const QString& previous, const QString& current);

private:
    /// The new art takes over after this long.
    static constexpr double TurnOver = 0.1;

    AnimatedValue value_{0, 0.0005};
    double seconds_ = 0;
    bool running_ = false;
};

} // namespace VorleQuib
