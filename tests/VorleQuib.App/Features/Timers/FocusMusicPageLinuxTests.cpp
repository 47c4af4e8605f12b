// The focus-music page in the real hidden web page, against a loopback stand-in for the service's player
// script.

#include "VorleQuib.App/Features/Timers/FocusMusicPlayer.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Timers/FocusMusicPage.h"
#include "support/FocusMusicStandIn.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

void UsePlayerScriptAt(const QUrl& address)
{
    FocusMusicPage::AddDefaults();
    Json overrides{Json::Object{}};
    overrides.Set(FocusMusicPage::PlayerScriptService.toStdString(), address.toString().toStdString());
    ServiceAddresses().ApplyOverrides(overrides);
}

/// The player in a real page, with the service's script served from loopback.
struct Stage {
    Stage()
    {
        ServeFocusMusic(server);
        UsePlayerScriptAt(server.Address());
    }

    LoopbackServer server;
    TempFolder profile;
    FocusMusicPlayer player{&HiddenWebPage::Create, profile.Path()};
};

} // namespace

TEST(FocusMusicPage, PlaysPausesAndSkipsInTheHiddenPage)
{
    Stage stage;
    FocusMusicPlayer& player = stage.player;

    player.Activate(YouTubePlaybackSource::Video(QStringLiteral("AAA")));
    ASSERT_TRUE(WaitUntil([&] { return player.State().IsPlaying && player.State().Duration == 180; }, 60s));
    EXPECT_EQ(player.State().VideoId, QStringLiteral("AAA"));
    EXPECT_TRUE(WaitUntil([&] { return player.State().CurrentTime > 0; }));
    player.TogglePlayback();
    ASSERT_TRUE(WaitUntil([&] { return player.State().IsReady && !player.State().IsPlaying; }));
    player.Seek(0.5);
    EXPECT_TRUE(WaitUntil([&] { return player.State().CurrentTime == 90; }));

    // Another source goes to the same page.
    player.Activate(*YouTubePlaybackSource::Parse(QStringLiteral("youtube.com/watch?v=AAA&list=PL1")));
    ASSERT_TRUE(WaitUntil([&] { return player.State().PlaylistCount == 3; }));
    player.Next();
    EXPECT_TRUE(WaitUntil([&] { return player.State().VideoId == QStringLiteral("BBB"); }));
    EXPECT_EQ(player.State().PlaylistIndex, 1);
    EXPECT_GE(stage.server.Count("/iframe_api"), 2);
    player.Stop();
    EXPECT_FALSE(player.HasPage());
}

TEST(FocusMusicPage, KeepsARefusedVideoAndAMissingScriptAsErrors)
{
    Stage stage;
    FocusMusicPlayer& player = stage.player;

    player.Activate(YouTubePlaybackSource::Video(QStringLiteral("refusedVid")));
    ASSERT_TRUE(WaitUntil([&] { return player.State().HasError; }, 60s));
    // The page goes on polling its player, but stays quiet until it plays again.
    EXPECT_FALSE(WaitUntil([&] { return !player.State().HasError; }, 2s));

    // Offline: the player script cannot be loaded.
    UsePlayerScriptAt(stage.server.Url("/offline"));
    player.Activate(YouTubePlaybackSource::Video(QStringLiteral("AAA")));
    EXPECT_TRUE(WaitUntil([&] { return player.State().HasError; }, 60s));
    EXPECT_FALSE(player.State().IsReady);
    player.Stop();
}
