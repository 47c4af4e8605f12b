/*
 * Runs the Linux audio session code against a live sound server, with pactl both preparing the
 * state and reading back what the code changed. A helper object loads a null sink, makes it the
 * default and starts two paplay processes, so that one stream must be listed and the other left
 * out. The default sink is state of the whole server, which is why the helper puts it back when it
 * goes. The second test points the client at a socket that does not exist and expects the read to
 * throw.
 */
#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/Audio/AudioSessions.h"

#include "support/Pactl.h"
#include "support/Support.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// A null sink of the test's own as the default output, with a silent stream playing on it and one on the
/// desktop's own sink.
class Streams {
public:
    Streams()
    {
        // pactl answers load-module with the module's index, which the destructor needs for
        // unloading it.
        module_ = Pactl({"load-module", "module-null-sink", "sink_name=sessions",
                         "sink_properties=device.description=Sessions", "channels=2"});
        Pactl({"set-default-sink", "sessions"});
        Start(here_, "sessions");
        Start(elsewhere_, "null");
    }
    ~Streams()
    {
        // The players end before their sink does, so no stream is left on it when the module is
        // unloaded. kill() does not wait for the process, hence the wait of up to 5 seconds.
        for (QProcess* player : {&here_, &elsewhere_}) {
            player->kill();
            player->waitForFinished(5000);
        }
        Pactl({"set-default-sink", "null"});
        Pactl({"unload-module", module_});
    }

    std::int32_t Here() const { return std::int32_t(here_.processId()); }
    std::int32_t Elsewhere() const { return std::int32_t(elsewhere_.processId()); }

    /// The sound server's number of the stream that `processId` plays.
    static QString StreamOf(std::int32_t processId)
    {
        // Each piece after the split begins with the stream's number, so "Sink Input #12" yields
        // "12" from the first line of the piece that matches. The quotes around the process id
        // keep 12 from matching 123. A process without a stream gives an empty string, which
        // Start() polls on.
        for (const QString& stream : Pactl({"list", "sink-inputs"}).split("Sink Input #"))
            if (stream.contains(QString("application.process.id = \"%1\"").arg(processId)))
                return stream.section('\n', 0, 0).trimmed();
        return {};
    }

private:
    static void Start(QProcess& player, const QString& sink)
    {
        player.start("paplay", {"--raw", "--device=" + sink, "--format=s16le", "--rate=8000", "--channels=2",
                                "/dev/zero"});
        // A fatal assertion compiles only in a function returning void, so it cannot stand in the
        // constructor itself.
        ASSERT_TRUE(player.waitForStarted());
        const auto id = std::int32_t(player.processId());
        // A running process has no stream until it has connected, and the tests need the stream's
        // number at once for their pactl calls.
        ASSERT_TRUE(WaitUntil([&] { return !StreamOf(id).isEmpty(); }));
    }

    QString module_;
    QProcess here_;
    QProcess elsewhere_;
};

// The pointer leads into `reading` and is valid no longer than that object. With a temporary
// reading it may be used only within the same statement.
const AudioSessionEntry* Find(const AudioSessionsReading& reading, std::int32_t processId)
{
    for (const AudioSessionEntry& session : reading.Sessions)
        if (session.ProcessId == processId)
            return &session;
    return nullptr;
}

} // namespace

TEST(AudioSessions, ListsTheDefaultSinksStreamsAndSetsAnApplicationsVolume)
{
    const Streams streams;
    const auto sessions = AudioSessions::Create();
    Pactl({"set-sink-volume", "sessions", "70%"});
    Pactl({"set-sink-input-volume", Streams::StreamOf(streams.Here()), "45%"});
    Pactl({"set-sink-input-mute", Streams::StreamOf(streams.Here()), "1"});

    const AudioSessionsReading reading = sessions->Read();
    EXPECT_EQ(reading.OutputName, "Sessions");
    EXPECT_NEAR(reading.OutputVolume, 0.7, 0.001);
    EXPECT_FALSE(reading.OutputMuted);
    EXPECT_FALSE(Find(reading, streams.Elsewhere())) << "a stream on another sink";
    const AudioSessionEntry* here = Find(reading, streams.Here());
    ASSERT_TRUE(here);
    EXPECT_EQ(here->DisplayName, "paplay");
    EXPECT_TRUE(here->IsActive);
    // The server keeps volumes as whole steps of 1/65536: 45% becomes 29491 steps, which reads
    // back as 0.449997, so an exact comparison would fail.
    EXPECT_NEAR(here->Volume, 0.45, 0.001);
    EXPECT_TRUE(here->Muted);
    // The executable itself, where the command is a link to it.
    EXPECT_EQ(sessions->DescribeProcess(streams.Here())->ProcessName,
              QFileInfo(QFileInfo(QStandardPaths::findExecutable("paplay")).canonicalFilePath()).fileName());
    EXPECT_TRUE(sessions->ProcessStartTime(streams.Here()));

    // Setting 0 keeps the mute; anything above unmutes.
    const auto isHere = [&](std::int32_t processId) { return processId == streams.Here(); };
    EXPECT_EQ(sessions->SetSessionVolumes(isHere, 0), 1);
    EXPECT_TRUE(Find(sessions->Read(), streams.Here())->Muted);
    EXPECT_EQ(sessions->SetSessionVolumes(isHere, 0.4), 1);
    // Copied, because the temporary reading that the pointer leads into is gone after this
    // statement.
    const AudioSessionEntry after = *Find(sessions->Read(), streams.Here());
    EXPECT_NEAR(after.Volume, 0.4, 0.001);
    EXPECT_FALSE(after.Muted);

    // The sink was not muted before, so the mute comes from the 0 itself, and the 0.25 below lifts
    // it again.
    sessions->SetOutputVolume(0);
    EXPECT_EQ(Pactl({"get-sink-mute", "sessions"}), "Mute: yes");
    sessions->SetOutputVolume(0.25);
    EXPECT_EQ(Pactl({"get-sink-mute", "sessions"}), "Mute: no");
    EXPECT_NEAR(sessions->Read().OutputVolume, 0.25, 0.001);
}

TEST(AudioSessions, FailsWithoutASoundServer)
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    EXPECT_THROW(AudioSessions::Create()->Read(), AudioError);
    qputenv("PULSE_SERVER", server);
}
