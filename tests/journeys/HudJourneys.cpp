// The volume and brightness indicator and the battery activity in the running program, on the desktop's sound
// server, a power daemon played by a double on the stand-in system bus, and the volume keys typed through
// XTest.

#include "support/ActivitiesStage.h"
#include "support/Journey.h"
#include "support/Pactl.h"
#include "support/UPowerDouble.h"
#include "support/XTestKeys.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>

using namespace VorleQuib;
namespace Keys = VorleQuib::XTestKeys;

namespace {

/// Keys typed on the X server reach Wine's hooks only in Wine's own focused windows, and Wine 8 does not write
/// the endpoint's volume, so the volume keys are tried on Linux alone (docs/platforms.md).
bool KeysReachTheProgram()
{
    return !Journey::UnderWine();
}

/// The pixels of `area` that are the closed shape's black, and those that are light (the indicator's ink and
/// lit segments), so that an indicator that is listed but not drawn shows.
std::pair<int, int> BlackAndLight(const QImage& screen, const QRect& area)
{
    int black = 0, light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int value = QColor(screen.pixel(x, y)).value();
            black += value < 24;
            light += value > 160;
        }
    return {black, light};
}

void WriteSettings(const Journey& journey, const QByteArray& json)
{
    QFile file(journey.DataFolder() + "/settings.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
}

} // namespace

TEST(Hud, VolumeKeysShowTheIndicatorInBothLooksAndGoBackToTheSystemWhenSwitchedOff)
{
    if (!KeysReachTheProgram())
        GTEST_SKIP() << "volume keys are not seen under Wine";
    Pactl({"set-default-sink", "null"});
    Pactl({"set-sink-volume", "null", "50%"});
    Pactl({"set-sink-mute", "null", "0"});

    // In the cut-out style, whose closed shape shows on its own.
    Journey seed;
    ASSERT_TRUE(seed.WaitForLog("live activities: started"));
    const QString home = seed.DataHome();
    seed.End();
    WriteSettings(seed, R"({"generalSettings": {"layoutStyle": "vorle"}})");
    std::unique_ptr<Journey> first = std::make_unique<Journey>(JourneyOptions{.DataHome = home});
    ASSERT_TRUE(first->WaitForLog("live activities: started"));
    ASSERT_TRUE(first->WaitFor([] { return !Keys::IsFree(Keys::VolumeUp); })) << "the keys are the program's";
    Keys::Type({Keys::VolumeUp});
    ASSERT_TRUE(first->WaitFor([] {
        return Pactl({"get-sink-volume", "null"}).contains("36864 /  56%");
    })) << Pactl({"get-sink-volume", "null"});
    first->Get("Volume, 56%");
    EXPECT_TRUE(first->Log().filter("off the UI thread").isEmpty())
        << "the key was decided over the UI's connection";
    // The closed shape springs open to the panel's size first.
    first->WaitFor([] { return false; }, 0.4s);
    first->Screenshot("classic-volume-56");
    EXPECT_TRUE(first->WaitUntilGone("Volume, 56%", 5s)) << "the indicator goes a second after the key";
    first->Screenshot("classic-gone");

    // In the floating pill the indicator draws inside the pill. The pill's spring and the two looks that
    // Get() takes until the element rests use most of the indicator's second, so the picture is taken at once.
    first->End();
    WriteSettings(*first, R"({"generalSettings": {"layoutStyle": "pill"}})");
    first = std::make_unique<Journey>(JourneyOptions{.DataHome = home});
    ASSERT_TRUE(first->WaitForLog("live activities: started"));
    ASSERT_TRUE(first->WaitFor([] { return !Keys::IsFree(Keys::VolumeUp); }));
    Keys::Type({Keys::VolumeUp});
    const AccessibleElement floating = first->Get("Volume, 63%");
    const auto [black, light] = BlackAndLight(first->Screenshot("pill-classic-volume-63"), floating.Bounds);
    EXPECT_GT(black, floating.Bounds.width() * floating.Bounds.height() / 2) << "the pill's black is drawn";
    EXPECT_GT(light, 200) << "the icon, the number and the lit segments are drawn";

    // Inline, and a mute.
    first->End();
    WriteSettings(*first, R"({"generalSettings": {"layoutStyle": "vorle"}, "hudIndicatorStyle": "inline"})");
    Journey inlined({.DataHome = home});
    ASSERT_TRUE(inlined.WaitForLog("live activities: started"));
    ASSERT_TRUE(inlined.WaitFor([] { return !Keys::IsFree(Keys::Mute); }));
    Keys::Type({Keys::Mute});
    inlined.Get("Volume, 0%");
    EXPECT_EQ(Pactl({"get-sink-mute", "null"}), "Mute: yes");
    inlined.Screenshot("inline-muted");
    inlined.End();

    // Switched off: the keys are the desktop's again.
    WriteSettings(inlined, R"({"liveActivitiesSettings": {"enableHUDReplacement": false}})");
    Journey off({.DataHome = home});
    ASSERT_TRUE(off.WaitForLog("live activities: started"));
    EXPECT_TRUE(off.WaitForLog("hud: False"));
    EXPECT_TRUE(Keys::IsFree(Keys::VolumeUp));
    EXPECT_TRUE(Keys::IsFree(Keys::Mute));
}

TEST(Hud, ALowBatteryWarnsRedAndStaysCompactUntilPluggedIn)
{
    // Wine has no power manager, so the Windows build reads no battery there (docs/platforms.md).
    if (Journey::UnderWine())
        GTEST_SKIP() << "no power manager under Wine";
    UPowerDouble upower;
    upower.SetOnBattery(true);
    upower.SetBattery(15, 2, 5400);
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("live activities: started"));
    journey.Get("Low battery, 15%", 10s);
    journey.Screenshot("battery-low-expanded");
    // Compact after 3 s, and it stays.
    journey.WaitFor([] { return false; }, 4s);
    journey.Screenshot("battery-low-compact");
    journey.Get("Low battery, 15%");

    upower.SetOnBattery(false);
    upower.SetDevice("State", "uint32:1");
    journey.Get("Charging, 15%", 10s);
    journey.Screenshot("battery-charging-expanded");
    EXPECT_TRUE(journey.WaitUntilGone("Charging, 15%", 10s)) << "gone after 3 s expanded and 1.6 s compact";
}

TEST(Hud, DrawsBothLooksOnTheirClosedShapes)
{
    Journey journey({.Program = Journey::TestProgram("HudStage")});
    journey.Get("Volume, 56%");
    journey.Get("Brightness, 40%");
    journey.Screenshot("both-looks");
}

TEST(Hud, AVolumeKeyClosesAnOpenPanelAndTheEarlierActivityReturnsASecondLater)
{
    if (!KeysReachTheProgram())
        GTEST_SKIP() << "volume keys are not seen under Wine";
    Pactl({"set-default-sink", "null"});
    Pactl({"set-sink-volume", "null", "50%"});
    Pactl({"set-sink-mute", "null", "0"});
    ActivitiesStage stage;
    stage.Say("show Media");
    stage.journey.Get("Stand-in music artwork");

    stage.journey.MoveTo(QPoint(stage.width / 2 - 2, 4));
    stage.journey.Click(QPoint(stage.width / 2, 4));
    stage.journey.Get("Widgets");
    stage.journey.MoveTo(QPoint(stage.width / 2, 700));
    stage.journey.Screenshot("panel-open");

    ASSERT_TRUE(stage.journey.WaitFor([] { return !Keys::IsFree(Keys::VolumeUp); }));
    Keys::Type({Keys::VolumeUp});
    ASSERT_TRUE(stage.journey.WaitFor([] {
        return Pactl({"get-sink-volume", "null"}).contains("36864 /  56%");
    })) << Pactl({"get-sink-volume", "null"});
    // The indicator lives a second after the key, about as long as Get() takes to see it come to rest, so the
    // picture is taken at once and the music is not looked for while it shows.
    stage.journey.Get("Volume, 56%");
    stage.journey.Screenshot("indicator-in-place-of-music");
    EXPECT_TRUE(stage.journey.WaitFor([&] { return !stage.Shows("Widgets"); }, 3s))
        << "the indicator closes the panel";

    ASSERT_TRUE(stage.journey.WaitUntilGone("Volume, 56%", 5s));
    EXPECT_TRUE(stage.journey.WaitFor([&] { return stage.MusicShows(); }, 3s)) << "the music comes back";
    stage.journey.Screenshot("music-back");
}

TEST(Hud, PluggingInWhileMusicShowsAnnouncesChargingThenGivesTheShapeBack)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "no power manager under Wine";
    UPowerDouble upower;
    upower.SetOnBattery(true);
    upower.SetBattery(50, 2, 7200);
    ActivitiesStage stage;
    stage.Say("show Media");
    stage.journey.Get("Stand-in music artwork");
    // The first reading only teaches the service the state; a plug after the quiet start is announced.
    stage.journey.WaitFor([] { return false; }, 2.5s);

    upower.SetOnBattery(false);
    upower.SetDevice("State", "uint32:1");
    // The left wing is wide while the announcement is expanded and 35 wide while it is compact; when it goes,
    // the music is held back for a moment before it returns.
    enum Seen { Expanded, Compact, HeldBack, Music };
    const char* const pictures[] = {"charging-expanded", "charging-compact", "held-back", "music-returns"};
    std::vector<Seen> seen;
    int compactWidth = 0;
    stage.journey.WaitFor(
        [&] {
            const QRect wing = stage.BoundsOf("Charging, 50%");
            Seen now;
            if (!wing.isEmpty())
                now = wing.width() >= 84 ? Expanded : Compact;
            else if (!seen.empty())
                now = stage.MusicShows() ? Music : HeldBack;
            else
                return false;
            if (now == Compact)
                compactWidth = wing.width();
            if (seen.empty() || seen.back() != now) {
                seen.push_back(now);
                stage.journey.Screenshot(pictures[now]);
            }
            return now == Music;
        },
        15s);
    EXPECT_EQ(seen, (std::vector<Seen>{Expanded, Compact, HeldBack, Music}));
    EXPECT_EQ(compactWidth, 35);
    stage.journey.Screenshot("music-after-charging");
}
