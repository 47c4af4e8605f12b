// The program started as a user would: the self-test of the element tree.

#include "support/Journey.h"
#include "support/SeededData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace VorleQuib;

namespace {

/// Chooses Quit, the last entry of the notification-area menu, and waits for the program to end.
void QuitFromTrayMenu(Journey& journey)
{
    journey.ChooseFromTrayMenu(5);
    EXPECT_EQ(journey.WaitForExit(), 0);
}

} // namespace

TEST(Startup, ProbeChecksTheElementTreeWithoutAFailure)
{
    for (const double scale : {1.0, 1.5}) {
        Journey journey({.Arguments = {"--probe"}, .Scale = scale});
        ASSERT_TRUE(journey.WaitForLog("probe: ok: walk up finds a Slider by type from its thumb"))
            << journey.Log().join('\n').toStdString();
        journey.Screenshot(scale == 1 ? "probe-scale-1" : "probe-scale-1.5");
        ASSERT_TRUE(journey.WaitForLog("probe: done")) << journey.Log().join('\n').toStdString();
        const QStringList log = journey.Log();
        EXPECT_EQ(log.filter("probe: FAILED").size(), 0) << log.join('\n').toStdString();
        EXPECT_GE(log.filter("probe: ok: ").size(), 33) << log.join('\n').toStdString();
        EXPECT_TRUE(journey.IsRunning()) << "the program runs on after the probe";
    }
}

TEST(Startup, EveryFeatureRegistersAndNothingFails)
{
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("island loaded ", 60s)) << journey.Log().join('\n').toStdString();
    const QStringList log = journey.Log();
    const std::string shown = log.join('\n').toStdString();

    // The program counts the rows of its own feature table.
    static const QRegularExpression counted(R"(^features: (\d+) of (\d+) registered$)");
    const QStringList counts = log.filter(counted);
    ASSERT_EQ(counts.size(), 1) << shown;
    const QRegularExpressionMatch match = counted.match(counts.first());
    EXPECT_GT(match.captured(2).toInt(), 0);
    EXPECT_EQ(match.captured(1), match.captured(2)) << shown;

    // What the registry, the overlay, its workspaces and the widgets log when a feature's piece throws.
    static const QRegularExpression failure(
        R"(^(feature|workspace|widget|closed layer|vorle material|menu item|overlay)\b.* failed\b)");
    EXPECT_EQ(log.filter(failure), QStringList()) << shown;
}

TEST(Startup, FirstStartRunsOnceAndQuitSavesTheSeed)
{
    Journey journey({.FirstRun = true});
    const std::optional<QPoint> icon = journey.TrayIcon(60s);
    ASSERT_TRUE(icon) << "no icon in the notification area";
    // The icon shows before the overlays are built; the log is complete once they are.
    ASSERT_TRUE(journey.WaitForLog("island loaded "));
    // The tour opens a moment later and takes the activation, which closes a menu opened before it: it is
    // waited for, as a user's click on the icon would come after it.
    ASSERT_TRUE(journey.Find("Welcome to VorleQuib", 30s)) << "no tour on the first start";
    journey.Screenshot("tour");
    const QStringList before = journey.Log();

    // A second copy leaves at once and leaves the first one's log alone. The first copy may still be logging
    // the last of its start (the drop area, the media sessions): what it wrote stays, and no second start is
    // logged.
    EXPECT_EQ(journey.RunAgain({}), 0);
    EXPECT_TRUE(journey.IsRunning());
    const QStringList after = journey.Log();
    EXPECT_EQ(after.mid(0, before.size()), before);
    for (const char* start : {"hotkeys: started", "island loaded "})
        EXPECT_EQ(after.filter(start).size(), before.filter(start).size()) << start;

    QuitFromTrayMenu(journey);
    QFile file(journey.DataFolder() + "/settings.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "quitting saved no settings";
    EXPECT_TRUE(file.readAll().contains("\"layoutStyle\": \"pill\"")) << "the new installation's seed";
}

TEST(Startup, ADamagedFieldDefaultsAloneAndWhatTheProgramDoesNotKnowSurvivesQuitting)
{
    const Testing::SeededData seed(
        R"("onboardingCompleted": true, "future": {"x": [1, 2.50]},)"
        R"("generalSettings": {"layoutStyle": "pill", "contentPadding": "wide", "demoMode": true, "later": 1})");
    Journey journey({.DataHome = seed.Home()});
    const std::optional<QPoint> icon = journey.TrayIcon(60s);
    ASSERT_TRUE(icon) << "no icon in the notification area";
    ASSERT_TRUE(journey.WaitForLog("island loaded "));
    // The document was read, not set aside as unreadable.
    EXPECT_FALSE(QFile::exists(journey.DataFolder() + "/settings.json.bad"));

    QuitFromTrayMenu(journey);
    QFile file(journey.DataFolder() + "/settings.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject general = saved["generalSettings"].toObject();
    EXPECT_EQ(saved["future"].toObject()["x"].toArray().size(), 2);
    EXPECT_EQ(general["later"].toInt(), 1);
    EXPECT_TRUE(general["demoMode"].toBool()) << "a sound field next to the damaged one was lost";
    EXPECT_EQ(general["layoutStyle"].toString(), "pill");
    // The damaged field was never set, so it is written back as it was found.
    EXPECT_EQ(general["contentPadding"].toString(), "wide");
}
