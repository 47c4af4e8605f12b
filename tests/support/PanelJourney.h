#pragma once

#include "support/Journey.h"
#include "support/SeededData.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <initializer_list>

// What the journeys of the panel's widgets share: a settings document written before the first start, the
// panel opened by a click on the closed shape, the settings page scrolled to what is clicked, and to-dos typed
// in.
namespace VorleQuib::Testing {

/// The settings document (and no weather cache) in the data folder the program will use; the data home for the
/// journey.
inline QString Seeded(const QTemporaryDir& home, const QByteArray& settings)
{
    const QString folder = DataFolder(home);
    QDir().mkpath(folder);
    QFile::remove(folder + "/weatherCache.json");
    QFile file(folder + "/settings.json");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
    return home.path();
}

/// Clicks the closed shape at the top of the screen, coming from beside it.
inline void OpenPanel(Journey& journey)
{
    const int width = journey.Screenshot("before-open").width();
    journey.MoveTo({width / 2 - 2, 4});
    journey.Click(QPoint(width / 2, 4));
}

/// Closes the panel with a click on the desktop below it.
inline void ClosePanel(Journey& journey)
{
    journey.MoveTo({200, 900});
    journey.Click(QPoint(200, 900));
}

inline std::string LogOf(const Journey& journey);

/// Whether the overlay's last motion in the log ended with a panel open.
inline bool LastMotionEndedOpen(const Journey& journey)
{
    static const QRegularExpression motion(QStringLiteral("motion \\w+ to (\\w+): "));
    const QStringList log = journey.Log();
    for (auto line = log.rbegin(); line != log.rend(); ++line) {
        if (const QRegularExpressionMatch match = motion.match(*line); match.hasMatch())
            return match.captured(1) != "closed";
    }
    return false;
}

/// Opens the panel by clicking the closed shape, coming from beside it, until `shown` is on the screen; the
/// pointer of an earlier run that rests on the shape is no news to the window, so it comes from below first.
/// Throws with the log when the panel never shows it.
inline void OpenPanelUntil(Journey& journey, const QString& shown)
{
    if (!journey.WaitForLog("island loaded "))
        throw std::runtime_error("the overlay's content never loaded: " + LogOf(journey));
    const QImage screen = journey.Screenshot("closed");
    const QPoint top(screen.width() / 2, 4);
    bool clicked = false;
    for (int attempt = 0; attempt < 2 && !journey.Find(shown, attempt == 0 ? 0s : 8s); ++attempt) {
        journey.MoveTo(top + QPoint(-40, 300));
        journey.MoveTo(top + QPoint(-2, 0));
        journey.Click(top);
        clicked = true;
    }
    if (!journey.Find(shown)) {
        journey.Screenshot("not-open");
        throw std::runtime_error(("the panel did not show " + shown).toStdString() + "\n" + LogOf(journey));
    }
    // The content is there before the shape has finished opening, which under Wine takes a second or more:
    // what the journey looks at or clicks next is where the open panel has it.
    if (clicked && !journey.WaitFor([&] { return LastMotionEndedOpen(journey); }))
        throw std::runtime_error("the panel's opening motion never ended\n" + LogOf(journey));
}

/// Scrolls the settings page until the element lies well inside its window, and clicks it.
inline void ScrollAndClick(Journey& journey, const QString& name)
{
    for (int turn = 0; turn < 20 && journey.Get(name).Bounds.bottom() > 860; ++turn)
        journey.Scroll({1100, 600}, 3);
    journey.Click(journey.Get(name).Centre());
}

inline std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// Adds to-dos through the to-do widget on the open panel: "Add a to-do", each title typed and entered, and the
/// box left with Escape. A title that does not come up fails the test.
inline void AddToDos(Journey& journey, std::initializer_list<const char*> titles)
{
    journey.Click("Add a to-do");
    ASSERT_TRUE(journey.Find("New to-do")) << LogOf(journey);
    for (const char* title : titles) {
        journey.Type(title);
        journey.Keys("Return");
        ASSERT_TRUE(journey.Find(title)) << title << "\n" << LogOf(journey);
    }
    journey.Keys("Escape");
}

} // namespace VorleQuib::Testing
