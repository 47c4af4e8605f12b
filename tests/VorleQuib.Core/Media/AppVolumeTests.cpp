/*
 * Merges raw audio sessions into mixer rows, turns drags, swipes and levels into numbers, and
 * keeps overlapping volume writes in order. The writer test holds back the completion callbacks,
 * so the test itself decides when a write ends.
 */
#include "VorleQuib.Core/Media/AppVolume.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(AppVolume, GroupsSessionsIntoRowsAndHidesSilentOnesAtFullVolume)
{
    // The three player entries differ only in case, process and state, and share one row. Quiet is
    // inactive at full volume and drops out, while lowered is inactive at 0.8 and stays. The empty
    // id, the flagged system session and process 7, passed as the last argument below, are left
    // out.
    const std::vector<AudioSessionInfo> sessions{
        {"player.exe", "Player", 30, false, 0.5},
        {"Player.exe", "Player", 20, true, 0.7},
        {"player.exe", "Player", 30, true, 0.2},
        {"quiet.exe", "Quiet", 40, false, 1.0},
        {"lowered.exe", "lowered", 41, false, 0.8},
        {"music.exe", "music", 42, true, 1.0},
        {"brave.exe", "Brave", 43, true, 1.0},
        {"self.exe", "Self", 7, true, 1.0},
        {"", "Nameless", 44, true, 1.0},
        {"sys.exe", "System", 45, true, 1.0, true},
    };
    const auto rows = AppVolume::Rows(sessions, {}, 7);
    std::vector<QString> ids;
    for (const AppVolumeRow& row : rows)
        ids.push_back(row.Id);
    // Active rows come first, each group by name regardless of case, so lowered follows Player.
    EXPECT_EQ(ids, (std::vector<QString>{"brave.exe", "music.exe", "player.exe", "lowered.exe"}));
    const AppVolumeRow& player = rows[2];
    // Process 30 occurs twice but is listed once, in ascending order. The volume 0.7 comes from
    // process 20's session, not from the earlier inactive one at 0.5.
    EXPECT_EQ(player.ProcessIds, (std::vector<std::int32_t>{20, 30}));
    EXPECT_EQ(player.ProcessId, 20) << "the first active session stands for the application";
    EXPECT_EQ(player.Volume, 0.7);
    EXPECT_TRUE(player.IsPlaying);

    EXPECT_EQ(AppVolume::Rows(sessions, {"quiet.exe"}, 7).size(), 5u) << "a row on screen stays";
}

TEST(AppVolume, ShortensNamesAndMeasuresPills)
{
    EXPECT_EQ(AppVolume::ShortName("  Microsoft Edge.exe "), "Edge");
    EXPECT_EQ(AppVolume::ShortName("Google "), "Google");
    EXPECT_EQ(AppVolume::ShortName("Apple Music"), "Music");
    // A trace of volume counts as none; 0.01 of 200 would be 2, so it is raised to the minimum of
    // 30.
    EXPECT_EQ(AppVolume::FillWidth(0.0005, 200, 30), 0);
    EXPECT_EQ(AppVolume::FillWidth(0.01, 200, 30), 30);
    EXPECT_EQ(AppVolume::FillWidth(1.5, 200, 30), 200);
    EXPECT_EQ(AppVolume::Clamp(std::nan(""), 1), 1);
    EXPECT_EQ(AppVolume::FromDrag(150, 100), 1);

    SwipeStepper stepper;
    EXPECT_EQ(stepper.Add(3), 0);
    EXPECT_EQ(stepper.Add(3), 0);
    // A step is 8 units: 9 gives one step and leaves 1, and -20 gives -2 and leaves -4, so the
    // remainder keeps its sign.
    EXPECT_EQ(stepper.Add(3), 1);
    EXPECT_EQ(stepper.Remainder(), 1);
    SwipeStepper down;
    EXPECT_EQ(down.Add(-20), -2);
    EXPECT_EQ(down.Remainder(), -4);
}

TEST(LatestWriter, WritesAnApplicationsVolumesInOrderTheLatestWinning)
{
    std::vector<std::pair<QString, double>> written;
    std::vector<std::function<void()>> inFlight;
    LatestWriter<QString, double> writer([&](const QString& key, double value, std::function<void()> done) {
        written.emplace_back(key, value);
        inFlight.push_back(std::move(done));
    });
    // A drag: many moves while the first write is still under way.
    writer.Set("player.exe", 0.1);
    writer.Set("player.exe", 0.2);
    writer.Set("player.exe", 0.3);
    writer.Set("other.exe", 0.5);
    ASSERT_EQ(written.size(), 2u) << "one write at a time for each application";
    // The list is emptied before the callback runs, because ending the first write starts the next
    // one, which pushes a new callback.
    std::exchange(inFlight, {})[0]();
    EXPECT_EQ(written.back(), (std::pair<QString, double>{"player.exe", 0.3}));
    for (auto& done : std::exchange(inFlight, {}))
        done();
    EXPECT_FALSE(writer.IsWriting("player.exe"));
    writer.Set("player.exe", 1.0);
    EXPECT_EQ(written.back(), (std::pair<QString, double>{"player.exe", 1.0}));
    const std::vector<double> player = [&] {
        std::vector<double> values;
        for (const auto& [key, value] : written)
            if (key == "player.exe")
                values.push_back(value);
        return values;
    }();
    EXPECT_EQ(player, (std::vector<double>{0.1, 0.3, 1.0})) << "0.2 is never written, and never after 0.3";
}
