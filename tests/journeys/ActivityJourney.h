#pragma once

#include "support/Journey.h"
#include "support/SeededData.h"

#include <QDir>
#include <QFile>

// What the journeys of the live activities share: switching activities on as the settings window stores them,
// a browser's downloads growing, and screenshots of the pill once its shape has come to rest.
namespace VorleQuib::Testing {

/// A data home whose settings switch on the given activities besides the media activity; the home for the
/// journey on Linux (under Wine the program's folder lies in the prefix, and is written there).
inline QString SwitchedOn(const QTemporaryDir& home, const QStringList& activities)
{
    const QString folder = DataFolder(home);
    QDir().mkpath(folder);
    const QStringList names = QStringList{"media"} + activities;
    QFile file(folder + "/settings.json");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"liveActivitiesSettings": {"enabledLiveActivities": [")" + names.join(R"(", ")").toUtf8() +
               R"("]}})");
    return home.path();
}

/// The first element whose name starts with `prefix`, in one look.
inline std::optional<AccessibleElement> NamedFrom(Journey& journey, const QString& prefix)
{
    for (const AccessibleElement& element : journey.Elements()) {
        if (element.Name.startsWith(prefix))
            return element;
    }
    return std::nullopt;
}

/// Writes `bytes` more to the end of a file, as a browser does to a download.
inline void Append(const QString& path, int bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(bytes, 'x'));
}

/// Grows the partial download at `path` until the pill shows it as downloading; the browser keeps writing, as
/// it does, until the program has noticed.
inline std::optional<AccessibleElement> GrowUntilShown(Journey& journey, const QString& path)
{
    std::optional<AccessibleElement> wing;
    journey.WaitFor([&] {
        wing = NamedFrom(journey, "Downloading, ");
        if (!wing)
            Append(path, 1024);
        return wing.has_value();
    });
    return wing;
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
