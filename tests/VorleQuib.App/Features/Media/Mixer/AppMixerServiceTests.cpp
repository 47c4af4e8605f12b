#include "SessionsDouble.h"
#include "VorleQuib.App/Features/Media/Mixer/AppMixerService.h"
#include "support/Support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace VorleQuib;
using Testing::SessionsDouble;

namespace {

AudioSessionEntry Playing(std::int32_t processId, double volume = 1, const QString& name = {})
{
    return {.ProcessId = processId, .DisplayName = name, .IsActive = true, .Volume = volume, .Muted = false};
}

struct Fixture {
    std::shared_ptr<SessionsDouble> sessions = std::make_shared<SessionsDouble>();
    AppMixerService mixer{sessions};

    Fixture()
    {
        sessions->SetOutput(0.6, false, "Speakers");
        sessions->SetProcess(100, {"Player", "Music Player"});
        sessions->SetProcess(200, {"recorder", ""});
    }

    /// Reads once and waits for it to be applied.
    void Read()
    {
        mixer.Refresh();
        ASSERT_TRUE(WaitUntil([&] { return mixer.IsIdle(); }));
    }
    void Settle()
    {
        ASSERT_TRUE(WaitUntil([&] { return mixer.IsIdle(); }));
    }
};

} // namespace

TEST(AppMixerService, ReadsOneRowPerApplicationAndTheOutputDevice)
{
    Fixture f;
    // A name that points into resources is replaced by the description; a muted session counts as silent.
    f.sessions->SetSessions({Playing(100, 0.8, "@%SystemRoot%\\player.dll,-1"),
                             Playing(200, 0.5, "Mic Check"),
                             {.ProcessId = 300, .IsActive = true}, // a process that cannot be described
                             {.ProcessId = 200, .IsActive = false, .Volume = 0.9, .Muted = true}});
    f.Read();
    ASSERT_TRUE(f.mixer.HasSnapshot());
    EXPECT_EQ(f.mixer.OutputName(), "Speakers");
    EXPECT_DOUBLE_EQ(f.mixer.OutputVolume(), 0.6);
    ASSERT_EQ(f.mixer.Rows().size(), 2u);
    EXPECT_EQ(f.mixer.Rows()[0].Id, "recorder.exe");
    EXPECT_EQ(f.mixer.Rows()[0].Name, "Mic Check");
    EXPECT_EQ(f.mixer.Rows()[1].Id, "player.exe");
    EXPECT_EQ(f.mixer.Rows()[1].Name, "Music Player");

    // A muted device reads as 0; a failing read empties the rows and forgets the device, but keeps the volume.
    f.sessions->SetOutput(0.6, true, "Speakers");
    f.Read();
    EXPECT_EQ(f.mixer.OutputVolume(), 0);
    f.sessions->SetOutput(0.6, false, "Speakers");
    f.Read();
    f.sessions->Fail("no output device");
    f.Read();
    EXPECT_FALSE(f.mixer.HasSnapshot());
    EXPECT_TRUE(f.mixer.Rows().empty());
    EXPECT_EQ(f.mixer.OutputName(), "");
    EXPECT_DOUBLE_EQ(f.mixer.OutputVolume(), 0.6);
}

TEST(AppMixerService, AProcessIdTakenOverByANewProgramIsDescribedAfresh)
{
    Fixture f;
    f.sessions->SetSessions({Playing(100)});
    f.Read();
    ASSERT_EQ(f.mixer.Rows().size(), 1u);
    const AppVolumeRow player = f.mixer.Rows()[0];
    EXPECT_EQ(player.Id, "player.exe");
    f.Read();
    EXPECT_EQ(f.sessions->Descriptions(), 1) << "an unchanged process is described once";

    // The player quits and a new program gets its id.
    f.sessions->SetProcess(100, {"Dialer", "", 2});
    f.Read();
    ASSERT_EQ(f.mixer.Rows().size(), 1u);
    EXPECT_EQ(f.mixer.Rows()[0].Id, "dialer.exe");

    // A late move of the player's pill must not turn the new program down.
    f.mixer.SetVolume(player, 0.2);
    f.Settle();
    EXPECT_EQ(f.sessions->Current().Sessions[0].Volume, 1);
}

TEST(AppMixerService, SetsEverySessionOfAnApplicationInOrderTheLatestWinning)
{
    Fixture f;
    f.sessions->SetProcess(101, {"player", ""});
    AudioSessionEntry muted = Playing(101);
    muted.Muted = true;
    f.sessions->SetSessions({Playing(100), muted, Playing(200)});
    f.Read();
    // Music Player, then recorder.
    const AppVolumeRow player = f.mixer.Rows()[0];
    ASSERT_EQ(player.Id, "player.exe");

    // A drag: each move is shown at once; the device gets them one at a time, never an older after a newer.
    f.sessions->SlowWrites(std::chrono::milliseconds(150));
    int changes = 0;
    QObject::connect(&f.mixer, &AppMixerService::Changed, [&] { ++changes; });
    for (const double volume : {0.9, 0.7, 0.5, 0.4}) {
        f.mixer.SetVolume(player, volume);
        EXPECT_DOUBLE_EQ(f.mixer.Rows()[0].Volume, volume);
    }
    EXPECT_EQ(changes, 4);
    f.Settle();
    EXPECT_EQ(f.sessions->Written(), (std::vector<double>{0.9, 0.4}));
    const auto sessions = f.sessions->Current().Sessions;
    EXPECT_EQ(sessions[0].Volume, 0.4);
    EXPECT_EQ(sessions[1].Volume, 0.4);
    EXPECT_FALSE(sessions[1].Muted) << "a volume above 0 unmutes";
    EXPECT_EQ(sessions[2].Volume, 1) << "another application";

    // Reset puts back what is not at full volume; the row stays listed while its application has a session.
    f.Read();
    f.mixer.ResetAll();
    f.Settle();
    EXPECT_EQ(f.sessions->Current().Sessions[0].Volume, 1);
    f.Read();
    ASSERT_EQ(f.mixer.Rows().size(), 2u);
    EXPECT_EQ(f.mixer.Rows()[0].Volume, 1);
}

TEST(AppMixerService, TheOutputVolumeHoldsAgainstReadsWhileItIsWritten)
{
    Fixture f;
    f.Read();
    f.mixer.SetOutputVolume(0);
    f.mixer.SetOutputVolume(0.3);
    f.mixer.SetOutputVolume(1.7);
    EXPECT_EQ(f.mixer.OutputVolume(), 1);
    // A read right after the move does not take the device's older volume over.
    f.Read();
    EXPECT_EQ(f.mixer.OutputVolume(), 1);
    f.Settle();
    const auto writes = f.sessions->OutputWrites();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), 0);
    EXPECT_EQ(writes.back(), 1);
    EXPECT_LE(writes.size(), 2u) << "values set during a write are coalesced";
    EXPECT_FALSE(f.sessions->Current().OutputMuted);
}

TEST(AppMixerService, ReadsOnlyWhileAViewShowsIt)
{
    Fixture f;
    f.mixer.BecameVisible();
    f.mixer.BecameVisible();
    EXPECT_TRUE(WaitUntil([&] { return f.sessions->Reads() >= 2; })) << "a read at once and one a second";
    f.mixer.BecameHidden();
    EXPECT_EQ(f.mixer.Viewers(), 1);
    f.mixer.BecameHidden();
    f.mixer.BecameHidden();
    EXPECT_EQ(f.mixer.Viewers(), 0);
}
