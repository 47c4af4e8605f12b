#include "VorleQuib.App/Features/LiveActivities/Hud/HudService.h"

#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "support/Pactl.h"
#include "support/Support.h"
#include "support/XTestKeys.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace VorleQuib;
namespace Keys = VorleQuib::XTestKeys;

namespace {

/// Settings the test changes, as the store would announce them.
class TestSettings final : public ILiveActivitySettingsSource {
public:
    LiveActivitiesSettings LiveActivities() const override { return Main; }
    BatteryLiveActivitySettings Battery() const override { return {}; }
    BluetoothLiveActivitySettings Bluetooth() const override { return {}; }
    DownloadsSettings Downloads() const override { return {}; }
    HudIndicatorStyle HudStyle() const override { return HudIndicatorStyle::Classic; }

    void SetReplacement(bool on)
    {
        Main.EnableHUDReplacement = on;
        emit Changed();
    }

    LiveActivitiesSettings Main;
};

void Overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

struct Shown {
    explicit Shown(HudService& service)
    {
        QObject::connect(&service, &HudService::Indicator,
                         [this](const HudIndicator& indicator) { Indicators.push_back(indicator); });
    }
    std::vector<HudIndicator> Indicators;
};

} // namespace

TEST(HudService, StepsTheVolumeWithTheKeysWhileAnOverlayShows)
{
    const TempFolder noBacklight;
    Pactl({"set-default-sink", "null"});
    Pactl({"set-sink-volume", "null", "50%"});
    Pactl({"set-sink-mute", "null", "0"});
    TestSettings settings;
    Keys::StandInWindow overlay;
    overlay.Show(true);
    HudService service(
        settings, [&](const VolumeKeyHook::IsShown& isShown) { return isShown(overlay.Handle()); },
        noBacklight.Path());
    service.WatchOverlays({overlay.Handle()});
    Shown shown(service);
    service.Start();
    ASSERT_TRUE(service.IsHooked());
    ASSERT_TRUE(WaitUntil([] { return !Keys::IsFree(Keys::VolumeUp); }));

    Keys::Type({Keys::VolumeUp});
    ASSERT_TRUE(WaitUntil([&] { return shown.Indicators.size() == 1; }));
    EXPECT_EQ(shown.Indicators[0], HudIndicator::Of(HudKind::Volume, 0.5625));
    EXPECT_TRUE(Pactl({"get-sink-volume", "null"}).contains("36864 /  56%"));

    Keys::Type({Keys::Shift, Keys::Alt, Keys::VolumeDown});
    ASSERT_TRUE(WaitUntil([&] { return shown.Indicators.size() == 2; }));
    EXPECT_EQ(shown.Indicators[1], HudIndicator::Of(HudKind::Volume, 0.5625 - 1.0 / 64)) << "a fine step";

    Keys::Type({Keys::Mute});
    ASSERT_TRUE(WaitUntil([&] { return shown.Indicators.size() == 3; }));
    EXPECT_EQ(shown.Indicators[2].Value(), 0) << "muting shows nothing left";
    EXPECT_EQ(Pactl({"get-sink-mute", "null"}), "Mute: yes");
    Keys::Type({Keys::VolumeUp});
    ASSERT_TRUE(WaitUntil([&] { return shown.Indicators.size() == 4; }));
    EXPECT_EQ(Pactl({"get-sink-mute", "null"}), "Mute: no") << "a volume key unmutes";

    // No overlay: the keys are the desktop's, and the volume stays where it was.
    overlay.Show(false);
    ASSERT_TRUE(WaitUntil([] { return Keys::IsFree(Keys::VolumeUp); }));
    const QString before = Pactl({"get-sink-volume", "null"});
    Keys::Type({Keys::VolumeUp});
    RunPendingEvents();
    EXPECT_EQ(shown.Indicators.size(), 4u);
    EXPECT_EQ(Pactl({"get-sink-volume", "null"}), before);
}

TEST(HudService, GivesTheKeysBackWhenTheReplacementIsSwitchedOff)
{
    const TempFolder noBacklight;
    TestSettings settings;
    HudService service(
        settings, [](const VolumeKeyHook::IsShown&) { return true; }, noBacklight.Path());
    service.Start();
    ASSERT_TRUE(WaitUntil([] { return !Keys::IsFree(Keys::VolumeUp); }));

    const Stopwatch switching;
    settings.SetReplacement(false);
    EXPECT_LT(switching.Elapsed(), 1s) << "the hook's thread ends within a second";
    EXPECT_FALSE(service.IsHooked());
    EXPECT_TRUE(Keys::IsFree(Keys::VolumeUp)) << "at once";

    settings.SetReplacement(true);
    EXPECT_TRUE(service.IsHooked());
    service.Stop();
    EXPECT_TRUE(Keys::IsFree(Keys::VolumeUp));
}

TEST(HudService, ShowsEveryBrightnessChangeButTheLevelFoundAtEachStart)
{
    const TempFolder backlight;
    backlight.Write("panel/max_brightness", "100\n");
    backlight.Write("panel/brightness", "40\n");
    TestSettings settings;
    LogCapture log;
    HudService service(
        settings, [](const VolumeKeyHook::IsShown&) { return false; }, backlight.Path());
    Shown shown(service);
    service.Start();
    ASSERT_TRUE(service.HasBrightnessReports());
    RunPendingEvents();
    EXPECT_TRUE(shown.Indicators.empty()) << "the first report of a registration";

    Overwrite(backlight.Path("panel/brightness"), "65\n");
    ASSERT_TRUE(WaitUntil([&] { return shown.Indicators.size() == 1; }));
    EXPECT_EQ(shown.Indicators[0], HudIndicator::Of(HudKind::Brightness, 0.65));

    settings.SetReplacement(false);
    Overwrite(backlight.Path("panel/brightness"), "70\n");
    RunPendingEvents();
    EXPECT_EQ(shown.Indicators.size(), 1u);

    settings.SetReplacement(true);
    RunPendingEvents();
    EXPECT_EQ(shown.Indicators.size(), 1u) << "skipped again after a new registration";
    Overwrite(backlight.Path("panel/brightness"), "80\n");
    ASSERT_TRUE(WaitUntil([&] { return shown.Indicators.size() == 2; }));

    const TempFolder empty;
    HudService without(
        settings, [](const VolumeKeyHook::IsShown&) { return false; }, empty.Path());
    without.Start();
    EXPECT_TRUE(log.Contains("hud: brightness notifications unavailable: no backlight in "));
    EXPECT_TRUE(without.IsHooked()) << "the volume keys still work";
}
