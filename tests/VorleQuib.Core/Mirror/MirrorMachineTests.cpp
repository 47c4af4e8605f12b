#include "VorleQuib.Core/Mirror/MirrorMachine.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(MirrorMachine, FollowsTheTransitionTable)
{
    using M = MirrorMode;
    // One row per event: the mode reached from Off, Starting, Live, Denied and NoCamera.
    const struct {
        MirrorEvent Event;
        M From[5];
    } rows[] = {
        {MirrorEvent::Tap, {M::Starting, M::Off, M::Off, M::Denied, M::Starting}},
        {MirrorEvent::Shown, {M::Off, M::Starting, M::Live, M::Off, M::Off}},
        {MirrorEvent::Hidden, {M::Off, M::Off, M::Off, M::Denied, M::NoCamera}},
        {MirrorEvent::Ready, {M::Off, M::Live, M::Live, M::Denied, M::NoCamera}},
        {MirrorEvent::AccessRefused, {M::Denied, M::Denied, M::Denied, M::Denied, M::Denied}},
        {MirrorEvent::NoCameraFound, {M::NoCamera, M::NoCamera, M::NoCamera, M::NoCamera, M::NoCamera}},
        {MirrorEvent::Stopped, {M::Off, M::Off, M::Off, M::Off, M::Off}},
    };
    const MirrorWidgetSettings settings;
    for (const auto& row : rows) {
        for (int from = 0; from < 5; ++from)
            EXPECT_EQ(MirrorMachine::Next(M(from), row.Event, settings, true), row.From[from])
                << "event " << int(row.Event) << " from " << from;
    }
    EXPECT_EQ(MirrorMachine::Next(M::Live, MirrorEvent(42), settings, true), M::Live);
}

TEST(MirrorMachine, ShownStartsAtOnceOnlyWithTheOptionAndAccess)
{
    MirrorWidgetSettings instant;
    instant.StartInstantly = true;
    for (const MirrorMode from : {MirrorMode::Off, MirrorMode::Denied, MirrorMode::NoCamera}) {
        EXPECT_EQ(MirrorMachine::Next(from, MirrorEvent::Shown, instant, true), MirrorMode::Starting);
        EXPECT_EQ(MirrorMachine::Next(from, MirrorEvent::Shown, instant, false), MirrorMode::Off);
        EXPECT_EQ(MirrorMachine::Next(from, MirrorEvent::Shown, MirrorWidgetSettings{}, true), MirrorMode::Off);
    }
}

TEST(MirrorWidgetSettings, ReadsStoredNamesAndDefaults)
{
    const TempFolder folder;
    folder.Write("settings.json",
                 R"({"mirrorWidgetSettings": {"size": {"width": {"value": 3}, "height": {"value": 2}},
        "shape": "classic", "startInstantly": true}})");
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    const auto settings = store->Get<MirrorWidgetSettings>(MirrorWidgetSettings::Key);
    EXPECT_EQ(settings.Size.Width.Value, 3);
    EXPECT_EQ(settings.Shape, MirrorShape::Classic);
    EXPECT_TRUE(settings.StartInstantly);
    EXPECT_DOUBLE_EQ(settings.AspectRatio(), 1.0);

    const MirrorWidgetSettings defaults;
    EXPECT_EQ(defaults.Size.Width.Value, 2);
    EXPECT_EQ(defaults.Size.Height.Value, 2);
    EXPECT_EQ(defaults.Shape, MirrorShape::Rectangle);
    EXPECT_FALSE(defaults.StartInstantly);
    EXPECT_DOUBLE_EQ(defaults.AspectRatio(), 4.0 / 3.0);
    EXPECT_EQ(ToJson(settings).Write(),
              ToJson(store->Get<MirrorWidgetSettings>(MirrorWidgetSettings::Key)).Write());
    EXPECT_NE(ToJson(settings).Write().find("\"classic\""), std::string::npos);
}

TEST(MirrorCameras, AStoredCameraThatIsGoneFallsBackToTheFirst)
{
    const std::vector<QString> cameras = {"usb-1", "usb-2"};
    EXPECT_EQ(MirrorCameras::IndexOf(cameras, "usb-2"), 1);
    EXPECT_EQ(MirrorCameras::IndexOf(cameras, "usb-9"), 0);
    EXPECT_EQ(MirrorCameras::IndexOf(cameras, ""), 0);
}
