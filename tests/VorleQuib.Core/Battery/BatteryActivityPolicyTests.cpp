/*
 * Feeds a battery policy one status after another and checks whether it shows, hides or does
 * nothing. The policy remembers the last bucket and whether the low warning is up, so the order of
 * calls within a test matters and each expectation rests on the calls before it. In Refresh the
 * flag after the status says that the battery is full, and the last flag makes the look silent.
 * SettingsChanged judges the same state again when only the options have changed.
 */
#include "VorleQuib.Core/Battery/BatteryActivityPolicy.h"
#include "support/Support.h"

using namespace VorleQuib;
using enum BatteryActivityEvent;

namespace {

constexpr BatteryDecision None{};
constexpr BatteryDecision Hide{.Kind = BatteryDecisionKind::Hide};

constexpr BatteryDecision Show(BatteryActivityEvent event)
{
    return {.Kind = BatteryDecisionKind::Show, .Event = event};
}

BatteryStatus OnBattery(int percent)
{
    return {.Percent = percent, .IsCharging = false, .PluggedIn = false};
}

// Pass charging as false for a battery that is plugged in but no longer filling, as in the full
// case below.
BatteryStatus Charger(int percent, bool charging = true)
{
    return {.Percent = percent, .IsCharging = charging, .PluggedIn = true};
}

} // namespace

TEST(BatteryActivityPolicy, BucketsByChargerChargeAndThreshold)
{
    // The charger is looked at first: plugged in, 100 percent or the full flag gives Full, and
    // anything else Charging. On battery the full flag is ignored and the threshold itself is not
    // yet low: with 20, a charge of 20 is Unplugged and 19 is Low.
    const struct {
        int percent;
        bool plugged, full;
        BatteryActivityEvent expected;
    } cases[] = {
        {100, true, false, Full},      {96, true, true, Full},  {96, true, false, Charging},
        {20, false, false, Unplugged}, {19, false, false, Low}, {100, false, true, Unplugged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatteryActivityPolicy::Bucket(c.percent, c.plugged, c.full, 20), c.expected) << c.percent;
}

TEST(BatteryActivityPolicy, LearnsTheStateSilentlyAndShowsOnlyALowBatteryOnTheFirstLook)
{
    const BatteryLiveActivitySettings settings;
    BatteryActivityPolicy steady;
    // The silent look records the bucket, so 59 percent is no change and nothing is announced.
    EXPECT_EQ(steady.Refresh(OnBattery(60), false, settings, true), None);
    EXPECT_EQ(steady.Refresh(OnBattery(59), false, settings, false), None);

    BatteryActivityPolicy low;
    // Silence withholds the low warning without using it up: the next look that is not silent
    // shows it, and 14 percent then adds nothing.
    EXPECT_EQ(low.Refresh(OnBattery(15), false, settings, true), None);
    EXPECT_EQ(low.Refresh(OnBattery(15), false, settings, false), Show(Low)) << "about 2 s after start";
    EXPECT_EQ(low.Refresh(OnBattery(14), false, settings, false), None);

    BatteryActivityPolicy noBattery;
    EXPECT_EQ(noBattery.Refresh(std::nullopt, false, settings, false), None);
    // Without a battery no bucket is recorded, so there is nothing for a later look to be compared
    // with.
    EXPECT_FALSE(noBattery.LastBucket());
}

TEST(BatteryActivityPolicy, AnnouncesTransitionsByTheirSwitches)
{
    BatteryLiveActivitySettings settings;
    BatteryActivityPolicy policy;
    // Sets the starting bucket to Unplugged; without it the charger below would be the first look
    // and not a transition.
    policy.Refresh(OnBattery(50), false, settings, true);
    EXPECT_EQ(policy.Refresh(Charger(50), false, settings, false), Show(Charging));
    EXPECT_EQ(policy.Refresh(Charger(96, false), true, settings, false), Show(Full));
    EXPECT_EQ(policy.Refresh(OnBattery(96), false, settings, false), Show(Unplugged));
    EXPECT_EQ(policy.Refresh(OnBattery(19), false, settings, false), Show(Low));
    EXPECT_TRUE(policy.LowWarningShown());

    // The low warning goes with a charger whose announcement is off, and is replaced by one that is on.
    settings.ShowWhenPluggedIn = false;
    // The low warning stays up by itself, so plugging in has to take it down even when the charger
    // has no announcement to put in its place.
    EXPECT_EQ(policy.Refresh(Charger(19), false, settings, false), Hide);
    EXPECT_EQ(policy.Refresh(OnBattery(19), false, settings, false), Show(Low));
    settings.ShowWhenPluggedIn = true;
    EXPECT_EQ(policy.Refresh(Charger(19), false, settings, false), Show(Charging));
    EXPECT_FALSE(policy.LowWarningShown());

    settings.ShowWhenUnplugged = false;
    // No low warning is up at this point, so a switched-off announcement gives None and not Hide.
    EXPECT_EQ(policy.Refresh(OnBattery(40), false, settings, false), None);
}

TEST(BatteryActivityPolicy, OptionsShowAndHideTheLowWarningAtOnce)
{
    BatteryLiveActivitySettings settings;
    BatteryActivityPolicy policy;
    policy.Refresh(OnBattery(15), false, settings, true);
    EXPECT_EQ(policy.Refresh(OnBattery(15), false, settings, false), Show(Low));

    settings.ShowLowBatteryWarning = false;
    // The charge is the same as before; the option alone takes the warning down and brings it
    // back.
    EXPECT_EQ(policy.SettingsChanged(OnBattery(15), settings, false), Hide);
    settings.ShowLowBatteryWarning = true;
    EXPECT_EQ(policy.SettingsChanged(OnBattery(15), settings, false), Show(Low));
    EXPECT_EQ(policy.SettingsChanged(OnBattery(15), settings, true), None) << "silent";

    // Lowering the threshold under the charge ends the warning without an announcement of its own.
    settings.LowBatteryThreshold = 10;
    EXPECT_EQ(policy.SettingsChanged(OnBattery(15), settings, false), Hide);
    // 15 is not below 10, so the bucket moves to Unplugged here. The Refresh that follows then
    // finds no transition and does not announce the charger as pulled.
    EXPECT_EQ(policy.LastBucket(), Unplugged);
    EXPECT_EQ(policy.Refresh(OnBattery(15), false, settings, false), None);

    // Raising it above the charge shows the warning without any change of power.
    settings.LowBatteryThreshold = 30;
    EXPECT_EQ(policy.SettingsChanged(OnBattery(25), settings, false), Show(Low));
    EXPECT_EQ(policy.SettingsChanged(std::nullopt, settings, false), None);
}

TEST(BatteryActivityPolicy, KeepsTheLowWarningAndEndsEveryOtherAnnouncement)
{
    // The low warning has no compact duration and is sticky, so it stays until a later decision
    // hides or replaces it.
    EXPECT_EQ(Show(Low).Timeline(), (ActivityTimeline{3s, std::nullopt, true}));
    for (const BatteryActivityEvent event : {Charging, Unplugged, Full}) {
        const ActivityTimeline times = Show(event).Timeline();
        EXPECT_FALSE(times.Sticky);
        // The other announcements must have a compact duration, as it is read without a check;
        // with the start phase it comes to 4.6 seconds.
        EXPECT_DOUBLE_EQ((times.Start + *times.CompactDuration).count(), 4.6);
    }
}

TEST(BatteryLiveActivitySettings, ReadsWhatIsStoredAndDefaultsTheRest)
{
    // "yes" is not a boolean, so that field falls back to true, while the readable 35 is kept and
    // the missing fields take their defaults.
    const auto settings = FromJsonRepaired<BatteryLiveActivitySettings>(
        Json::Parse(R"({"lowBatteryThreshold": 35, "showWhenPluggedIn": "yes"})"));
    EXPECT_EQ(settings.LowBatteryThreshold, 35);
    EXPECT_TRUE(settings.ShowWhenPluggedIn) << "an unreadable field keeps its default";
    // Fixes the stored key names and defaults. A renamed key would no longer find the value saved
    // under the old name.
    EXPECT_EQ(ToJson(BatteryLiveActivitySettings{}).Write(),
              R"({"lowBatteryThreshold":20,"showWhenPluggedIn":true,"showWhenUnplugged":true,)"
              R"("showWhenFullyCharged":true,"showLowBatteryWarning":true})");
}
