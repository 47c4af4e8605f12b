#pragma once

#include "support/Journey.h"

#include <QDir>
#include <QFile>

// What the journeys of the live activities share: switching activities on as the settings window stores them,
// and screenshots of the pill once its shape has come to rest.
namespace VorleQuib::Testing {

/// A data home whose settings switch on the given activities besides the media activity; the home for the
/// journey on Linux (under Wine the program's folder lies in the prefix, and is written there).
inline QString SwitchedOn(const QTemporaryDir& home, const QStringList& activities)
{
    const QString folder = Journey::UnderWine() ? qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" +
                                                      qEnvironmentVariable("USER") + "/AppData/Local/VorleQuib"
                                                : home.filePath("VorleQuib");
    QDir().mkpath(folder);
    const QStringList names = QStringList{"media"} + activities;
    QFile file(folder + "/settings.json");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"liveActivitiesSettings": {"enabledLiveActivities": [")" + names.join(R"(", ")").toUtf8() +
               R"("]}})");
    return home.path();
}

/// Takes screenshots until two in a row show the same top of the screen, a few at the most: a spinning ring
/// never rests.
inline void SettledScreenshot(Journey& journey, const QString& name)
{
    QImage last;
    for (int look = 0; look < 6; ++look) {
        const QImage now = journey.Screenshot(name).copy(0, 0, 1920, 200);
        if (now == last)
            return;
        last = now;
    }
}

} // namespace VorleQuib::Testing
