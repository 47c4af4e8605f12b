#pragma once

#include "ActivityJourney.h"
#include "support/Journey.h"
#include "support/ProgramCopy.h"

#include <stdexcept>
#include <utility>

// The activity that offers an update, as the journeys of an installed copy meet it.
namespace VorleQuib::Testing {

/// Hovers the activity of the update to `version` until its card shows the button of that name, and returns the
/// button; it keeps a picture of each, "activity" and "activity-card" followed by `suffix`.
inline AccessibleElement UpdateButton(Journey& journey, const QString& version, const QString& suffix = {},
                                      const QString& name = "Update")
{
    const AccessibleElement wing = journey.Get("Updates, Version " + version, 30s);
    KeepScreenshot(journey, "activity" + suffix);
    // Brought in from below in small steps, as a hand does: under Wine a pointer that jumps onto the closed
    // shape in one move leaves the card shut until it moves again there.
    for (int below = 40; below >= 0; below -= 5)
        journey.MoveTo(wing.Centre() + QPoint(0, below));
    // The About section offers the same button: the card's is the one in the overlay's band at the top, beside
    // the activity.
    const auto nearest = [&journey, &wing, &name] {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name == name && !element.Bounds.isEmpty() &&
                std::abs(element.Centre().y() - wing.Centre().y()) < 4 * wing.Bounds.height())
                return std::optional(element);
        return std::optional<AccessibleElement>();
    };
    // The shape springs open around the card: the button is where it stays once two looks agree.
    std::optional<AccessibleElement> button;
    const bool settled = journey.WaitFor([&] {
        const std::optional<AccessibleElement> again = nearest();
        return again && std::exchange(button, again) && button->Bounds == again->Bounds;
    });
    if (!settled)
        throw std::runtime_error("the activity's card shows no button");
    // The shape follows the card's layout a few frames later, under Wine many.
    SettledScreenshot(journey, "activity-card" + suffix);
    KeepScreenshot(journey, "activity-card" + suffix);
    return *button;
}

} // namespace VorleQuib::Testing
