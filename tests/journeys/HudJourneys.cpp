// The volume and brightness indicator and the battery activity in the running program, on the desktop's sound
// server, a power daemon played by a double on the stand-in system bus, and the volume keys typed through
// XTest.

#include "support/Journey.h"
#include "support/Pactl.h"
#include "support/UPowerDouble.h"
#include "support/XTestKeys.h"

#include <QFile>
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
    // The closed shape springs open to the panel's size first.
    first->WaitFor([] { return false; }, 0.4s);
    first->Screenshot("classic-volume-56");
    EXPECT_TRUE(first->WaitUntilGone("Volume, 56%", 5s)) << "the indicator goes a second after the key";
    first->Screenshot("classic-gone");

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
