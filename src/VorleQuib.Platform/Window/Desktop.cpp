/*
 * Holds the decisions about full-screen programs and screen matching apart from the system
 * queries, so that they work on plain values. ScreenOf copies the framework's screens into such
 * values and turns the index it gets back into a pointer.
 */
#include "VorleQuib.Platform/Window/Desktop.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace VorleQuib::Desktop {

bool IsFullscreenApplication(std::optional<UserState> state, bool coversMonitor)
{
    // An unknown state counts as no full-screen application, even when the window covers its
    // monitor.
    if (!state)
        return false;
    switch (*state) {
    case UserState::RunningDirect3D: return true;
    case UserState::Busy:
    case UserState::Presentation: return coversMonitor;
    default: return false;
    }
}

std::optional<std::size_t> ScreenIndexOf(std::span<const ScreenPlace> screens, const QString& name,
                                         const PixelRect& bounds)
{
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (!name.isEmpty() && screens[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Reached when no screen has the name, so a match by name wins over one by position.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QPoint origin = screens[i].Geometry.topLeft();
        const double ratio = screens[i].Ratio;
        const bool asItStands = origin.x() == bounds.Left && origin.y() == bounds.Top;
        // With a ratio of 1.5, an origin of (1920, 0) also fits bounds that start at (2880, 0).
        const bool scaled =
            std::lround(origin.x() * ratio) == bounds.Left && std::lround(origin.y() * ratio) == bounds.Top;
        if (asItStands || scaled)
            return i;
    }
    return std::nullopt;
}

QScreen* ScreenOf(const QString& name, const PixelRect& bounds)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<ScreenPlace> places;
    for (const QScreen* screen : screens)
        places.push_back({screen->name(), screen->geometry(), screen->devicePixelRatio()});
    const std::optional<std::size_t> index = ScreenIndexOf(places, name, bounds);
    return index ? screens[qsizetype(*index)] : nullptr;
}

} // namespace VorleQuib::Desktop
