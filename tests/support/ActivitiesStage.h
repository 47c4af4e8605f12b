#pragma once

#include "support/Journey.h"

#include <QFile>

#include <stdexcept>

namespace VorleQuib {

/// The stage program over the overlay manager with the program's live-activity hub (its indicator and battery
/// included) and stand-in music and timer activities, which the journey shows and hides through the stage's
/// control file.
struct ActivitiesStage {
    explicit ActivitiesStage(QStringList arguments = {})
        : journey({.Program = Journey::TestProgram("ActivitiesStage"), .Arguments = std::move(arguments)})
    {
        if (!journey.WaitForLog("live activities: started "))
            throw std::runtime_error("the hub did not start");
        if (!journey.WaitForLog("island loaded "))
            throw std::runtime_error("the overlay's content never loaded");
        width = journey.Screenshot("start").width();
    }

    /// "show Media", "hide TimerRunning": returns once the stage has followed it.
    void Say(const QString& line)
    {
        QFile control(journey.DataFolder() + "/control.txt");
        if (!control.open(QIODevice::Append))
            throw std::runtime_error("cannot write the control file");
        control.write((line + "\n").toUtf8());
        control.close();
        if (!journey.WaitForLog("stage: " + line))
            throw std::runtime_error(("the stage did not follow " + line).toStdString());
    }

    /// The bounds of the element of that name now (one look); empty when it is not there or is hidden.
    QRect BoundsOf(const QString& name)
    {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name == name && !element.Bounds.isEmpty())
                return element.Bounds;
        return {};
    }
    bool Shows(const QString& name) { return !BoundsOf(name).isEmpty(); }
    bool MusicShows() { return Shows("Stand-in music artwork"); }

    Journey journey;
    int width = 0;
};

} // namespace VorleQuib
