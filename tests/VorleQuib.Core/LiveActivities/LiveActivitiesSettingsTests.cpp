/*
 * Covers the live activity settings from stored JSON to change signals. Lists are read leniently,
 * Normalized and With return adjusted settings, and StoreLiveActivitySettings reads the individual
 * records out of a SettingsStore and announces changes to the keys it serves. The store tests work
 * on a settings file in a temporary folder.
 */
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include "support/Support.h"

#include "support/SignalCount.h"

using namespace VorleQuib;

namespace {

using enum LiveActivity;

Json Parse(const char* text)
{
    return Json::Parse(text);
}

// Each call uses the same file name, so a second call with the same folder replaces the text of
// the first.
std::unique_ptr<SettingsStore> StoreWith(const TempFolder& folder, const QByteArray& json)
{
    return SettingsStore::Load(folder.Write("settings.json", json));
}

} // namespace

TEST(LiveActivityList, KeepsKnownNamesInAnyCaseAndPassesOverTheRest)
{
    // Only plain strings that name an activity count. Numbers are passed over, even inside quotes,
    // and so are nested lists. Order and duplicates survive reading; sorting is left to
    // Normalized.
    const struct {
        const char* json;
        LiveActivityList expected;
    } cases[] = {
        {R"(["media", "BATTERYVISUALIZER", "3", " -2 ", "nonsense", 5, null, {"a": 1}, ["media"]])",
         {Media, BatteryVisualizer}},
        {R"(["message", "media", "message"])", {Message, Media, Message}},
        {R"([])", {}},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(FromJson<LiveActivityList>(Parse(json)), expected) << json;
    // The leniency covers the entries only: a value that is no list at all throws.
    EXPECT_THROW(FromJson<LiveActivityList>(Parse(R"("media")")), JsonError);
}

TEST(LiveActivitiesSettings, WritesTheDefaultListInItsDeclaredOrder)
{
    const Json json = ToJson(LiveActivitiesSettings{});
    // This order differs from the sorted one, in which UpdateAvailable comes before
    // BatteryVisualizer, so writing must not sort the defaults.
    EXPECT_EQ(
        json.Find("enabledLiveActivities")->Write(),
        R"(["media","batteryVisualizer","updateAvailable","videoDownloadResult","fileConversionResult"])");
    EXPECT_NE(json.Find("HUDReplacementShouldShowInAllScreens"), nullptr);
    EXPECT_EQ(json.Find("liveActivitiesHiddenInFullscreen")->Write(), "[]");
}

TEST(LiveActivitiesSettings, NormalizedClampsTheTimeoutAndSortsTheLists)
{
    const struct {
        double timeout;
        double expected;
    } timeouts[] = {{NAN, 10}, {INFINITY, 10}, {-5, 0}, {1000, 600}, {16, 16}};
    for (const auto& [timeout, expected] : timeouts) {
        LiveActivitiesSettings settings;
        settings.InactivityTimeoutInSecs = timeout;
        EXPECT_EQ(LiveActivitiesSettings::Normalized(settings).InactivityTimeoutInSecs, expected) << timeout;
    }
    LiveActivitiesSettings settings;
    // Normalizing sorts both lists and drops repeats: Message, Media, Message becomes Media,
    // Message.
    settings.EnabledLiveActivities = {Message, Media, Message};
    settings.LiveActivitiesHiddenInFullscreen = {Tray, Media, Tray};
    const LiveActivitiesSettings normalized = LiveActivitiesSettings::Normalized(settings);
    EXPECT_EQ(normalized.EnabledLiveActivities, (LiveActivityList{Media, Message}));
    EXPECT_EQ(normalized.LiveActivitiesHiddenInFullscreen, (LiveActivityList{Media, Tray}));
}

TEST(LiveActivitiesSettings, WithSwitchesOneActivityAndSortsByValue)
{
    // Bluetooth lands between its neighbours by value instead of at the end, and the defaults come
    // out sorted along with it.
    const LiveActivitiesSettings on = LiveActivitiesSettings{}.With(BluetoothDevice, true);
    EXPECT_EQ(on.EnabledLiveActivities,
              (LiveActivityList{Media, UpdateAvailable, BluetoothDevice, BatteryVisualizer, VideoDownloadResult,
                                FileConversionResult}));
    // Switching off an activity that is already off changes nothing, so the second call is
    // harmless.
    EXPECT_EQ(on.With(Media, false).With(Media, false).EnabledLiveActivities,
              (LiveActivityList{UpdateAvailable, BluetoothDevice, BatteryVisualizer, VideoDownloadResult,
                                FileConversionResult}));
}

TEST(StoreLiveActivitySettings, ReadsWhatIsStoredKeepingDefaultsForWhatIsNot)
{
    TempFolder folder;
    auto store = StoreWith(folder, R"({
        "liveActivitiesSettings": {"enabled": false, "enabledLiveActivities": "media", "interactive": false,
                                   "liveActivitiesHiddenInFullscreen": ["media", "Media"]},
        "downloadsSettings": {"style": "bar", "showsCompletionCard": false},
        "batteryLiveActivitySettings": {"lowBatteryThreshold": 35},
        "hudIndicatorStyle": "inline"
    })");
    StoreLiveActivitySettings source(*store);
    const LiveActivitiesSettings settings = source.LiveActivities();
    EXPECT_FALSE(settings.Enabled);
    EXPECT_FALSE(settings.Interactive);
    // One unreadable member takes its default without spoiling its siblings: the two false values
    // beside it are still read.
    EXPECT_EQ(settings.EnabledLiveActivities, LiveActivitiesSettings::DefaultEnabled()) << "not a list";
    EXPECT_EQ(settings.LiveActivitiesHiddenInFullscreen, (LiveActivityList{Media, Media})) << "not normalised";
    // The third member is missing from the stored record and keeps its default of true.
    EXPECT_EQ(source.Downloads(), (DownloadsSettings{DownloadsStyle::Bar, false, true}));
    EXPECT_EQ(source.Battery().LowBatteryThreshold, 35);
    EXPECT_TRUE(source.Battery().ShowWhenUnplugged);
    EXPECT_EQ(source.Bluetooth(), BluetoothLiveActivitySettings{});
    EXPECT_EQ(source.HudStyle(), HudIndicatorStyle::Inline);

    // The download style is stored by name only.
    auto numbered = StoreWith(folder, R"({"downloadsSettings": {"style": 2}, "hudIndicatorStyle": 1})");
    StoreLiveActivitySettings plain(*numbered);
    // The number 2 is not accepted as a style, which leaves Ring.
    EXPECT_EQ(plain.Downloads().Style, DownloadsStyle::Ring);
    EXPECT_EQ(plain.HudStyle(), HudIndicatorStyle::Classic);
}

TEST(StoreLiveActivitySettings, IsChangedByItsOwnKeysOnly)
{
    TempFolder folder;
    auto store = StoreWith(folder, "{}");
    StoreLiveActivitySettings source(*store);
    SignalCount changed(&source, &ILiveActivitySettingsSource::Changed);

    // Flipping the value guarantees that the store really changes, so the missing signal shows
    // that foreign keys are ignored.
    store->Update<GeneralSettings>("generalSettings", [](GeneralSettings settings) {
        settings.DemoMode = !settings.DemoMode;
        return settings;
    });
    EXPECT_EQ(changed.count(), 0);
    store->SetValue("hudIndicatorStyle", HudIndicatorStyle::Inline);
    EXPECT_EQ(changed.count(), 1);
    // The style is written by name, in camel case.
    EXPECT_EQ(store->Root().Find("hudIndicatorStyle")->Write(), R"("inline")");
    store->Update<DownloadsSettings>("downloadsSettings", [](DownloadsSettings settings) {
        settings.ClickCardToReveal = false;
        return settings;
    });
    EXPECT_EQ(changed.count(), 2);
    // The same source object returns the new value, so it need not be created again after a
    // change.
    EXPECT_EQ(source.Downloads().ClickCardToReveal, false);
}
