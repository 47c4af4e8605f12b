// The camera mirror as a person meets it on a machine without a camera: the prompt to start, a tap that finds
// no camera and offers to try again, the try, and the round Classic shape.

#include "support/PanelJourney.h"

#include <QRegularExpression>

#include <iostream>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

JourneyOptions Options(const QString& home)
{
    return {.Arguments = Journey::UnderWine() ? QStringList{"--open"} : QStringList{}, .DataHome = home};
}

void Open(Journey& journey, const QString& shown)
{
    if (!Journey::UnderWine() || !journey.WaitForLog("island loaded ") || !journey.Find(shown, 10s))
        OpenPanelUntil(journey, shown);
    journey.WaitFor([] { return false; }, 1500ms);
}

/// Whether the program has mapped a library whose file name contains `name`.
bool HasLoaded(const Journey& journey, const QString& name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(journey.ProcessId()));
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(name);
}

void PrintLog(const Journey& journey)
{
    for (const QString& line : journey.Log().filter(QRegularExpression("mirror")))
        std::cout << "app: " << line.toStdString() << std::endl;
}

} // namespace

TEST(Mirror, WithoutACameraTheTapOffersToTryAgain)
{
    for (const char* shape : {"rectangle", "classic"}) {
        SCOPED_TRACE(shape);
        QTemporaryDir home;
        Seeded(home, QByteArray(R"({"quibSettings": {"enabledWidgets": ["mirror"]},
            "mirrorWidgetSettings": {"shape": ")") +
                         shape + R"("}})");
        Journey app(Options(home.path()));
        Open(app, "The camera stays off until you tap.");
        EXPECT_TRUE(app.Find("Start camera", 2s));
        app.Screenshot(QStringLiteral("mirror-off-%1").arg(shape));
        // An overlay that has not looked for a camera has not paid for the multimedia libraries.
        if (!Journey::UnderWine()) {
            EXPECT_FALSE(HasLoaded(app, "libQt6Multimedia"));
        }

        app.Click("Mirror");
        ASSERT_TRUE(app.Find("No camera was found.", 10s)) << LogOf(app);
        if (!Journey::UnderWine()) {
            EXPECT_TRUE(HasLoaded(app, "libVorleQuibMultimedia.so"));
        }
        EXPECT_TRUE(app.Find("Try again", 2s));
        app.Screenshot(QStringLiteral("mirror-no-camera-%1").arg(shape));

        // Trying again lists the cameras anew and lands on the same answer.
        app.Click("Mirror");
        EXPECT_TRUE(app.Find("No camera was found.", 10s));
        app.Screenshot(QStringLiteral("mirror-try-again-%1").arg(shape));
        EXPECT_FALSE(app.Log().join('\n').contains("mirror: camera failed")) << LogOf(app);
        PrintLog(app);
    }
}
