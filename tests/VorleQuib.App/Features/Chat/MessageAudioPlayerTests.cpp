/*
 * Covers the way of a voice note from an Ogg file to sound: the WAV that is written, the cached
 * decode beside the note, and the player's state from Play to the end. Notes are encoded on the
 * spot into a temporary folder, except for one from another encoder. Playback runs in real time,
 * so the tests wait for a state and count log lines to see how often a note was decoded.
 */
#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"
#include "VorleQuib.Core/ChatMedia/VoiceAudio.h"
#include "support/NullSinkEar.h"
#include "support/OpusencNote.h"
#include "support/SignalCount.h"
#include "support/Support.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace VorleQuib {

namespace {

// Encodes a quiet sine at 48,000 samples a second, so 0.2 seconds come to 9,600 samples. The tone
// makes sure there is a signal and not just silence.
QString WriteNote(const TempFolder& folder, const QString& name, double seconds)
{
    std::vector<float> samples(std::size_t(seconds * 48'000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.3 * std::sin(double(i) / 20));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    VoiceAudio::EncodeOggOpus(samples, buffer);
    return folder.Write(name, buffer.data());
}

// The length is a fixed second whatever the file holds, and there is no waveform.
MessageAudio Audio(const QString& path)
{
    return {path, 1s, {}};
}

} // namespace

TEST(MessageAudioPlayer, WritesTheWavHeaderAndRoundsSamples)
{
    TempFolder folder;
    MessageAudioPlayer::WriteWav(folder.Path("a.wav"), {0.0f, 1.0f, -2.0f, 0.5f}, 48'000);
    const QByteArray bytes = folder.Read("a.wav");
    ASSERT_EQ(bytes.size(), 44 + 8);
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header and 8 of
    // samples are 44, or 0x2C, stored low byte first.
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("\x2C\x00\x00\x00", 4));
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.mid(20, 4), QByteArray("\x01\x00\x01\x00", 4));
    // The sample rate of 48,000 is followed by the byte rate of 96,000, for one channel of two
    // bytes a sample.
    EXPECT_EQ(bytes.mid(24, 8), QByteArray("\x80\xBB\x00\x00\x00\x77\x01\x00", 8));
    EXPECT_EQ(bytes.mid(36, 8), QByteArray("data\x08\x00\x00\x00", 8));
    // 0.5 × 32767 = 16383.5 rounds to the even 16384.
    EXPECT_EQ(bytes.mid(44), QByteArray("\x00\x00\xFF\x7F\x01\x80\x00\x40", 8));
}

TEST(MessageAudioPlayer, DecodesAnOggNoteOnceIntoAWavBesideIt)
{
    TempFolder folder;
    const QString note = WriteNote(folder, "audio/n1.ogg", 0.2);
    LogCapture log;
    EXPECT_EQ(MessageAudioPlayer::Playable(note), folder.Path("audio/n1.wav"));
    EXPECT_EQ(MessageAudioPlayer::Playable(note), folder.Path("audio/n1.wav"));
    EXPECT_EQ(log.Count("messages: voice note decoded, 0.2 s in "), 1);

    // A WAV older than its note is decoded again.
    QFile wav(folder.Path("audio/n1.wav"));
    ASSERT_TRUE(wav.open(QIODevice::ReadWrite));
    // The cache is judged by file times, so setting the WAV back a minute is enough to make it
    // stale.
    wav.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime);
    wav.close();
    MessageAudioPlayer::Playable(note);
    EXPECT_EQ(log.Count("messages: voice note decoded"), 2);

    // Three inputs, three results: a missing note gives no path, a file that is not Ogg is
    // returned as it is, and a damaged Ogg note throws.
    EXPECT_EQ(MessageAudioPlayer::Playable(folder.Path("gone.ogg")), std::nullopt);
    const QString mp4 = folder.Write("audio/n2.m4a", "....ftypM4A ");
    EXPECT_EQ(MessageAudioPlayer::Playable(mp4), mp4);
    const QString broken = folder.Write("audio/n3.ogg", "OggS but nothing more");
    EXPECT_THROW(MessageAudioPlayer::Playable(broken), VoiceDecodeError);
}

TEST(MessageAudioPlayer, PlaysPausesAndEndsANote)
{
    TempFolder folder;
    const QString note = WriteNote(folder, "n.ogg", 1.0);
    MessageAudioPlayer player;
    player.Play(Audio(note));
    EXPECT_TRUE(player.IsPlaying());
    // Waits until some of the note has played, so that resuming from the start would show as a
    // smaller position.
    ASSERT_TRUE(WaitUntil([&] { return player.Progress() > 0.1; }));

    player.Toggle(Audio(note));
    EXPECT_FALSE(player.IsPlaying());
    const Seconds paused = player.Position();
    player.Toggle(Audio(note));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_GE(player.Position(), paused);

    ASSERT_TRUE(WaitUntil([&] { return !player.CurrentPath(); }));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Progress(), 0);
}

TEST(MessageAudioPlayer, AMissingNoteShowsAsPlayingThenStops)
{
    TempFolder folder;
    MessageAudioPlayer player;
    SignalCount changes(&player, &MessageAudioPlayer::Changed);
    player.Play(Audio(folder.Path("missing.ogg")));
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }));
    // One change for the start and one for the stop: the failure is announced like a normal end.
    EXPECT_EQ(changes.count(), 2);

    // Of two plays in a row only the second starts.
    const QString first = WriteNote(folder, "a.ogg", 0.5);
    const QString second = WriteNote(folder, "b.ogg", 0.5);
    player.Play(Audio(first));
    player.Play(Audio(second));
    ASSERT_TRUE(WaitUntil([&] { return player.Progress() > 0; }));
    EXPECT_EQ(player.CurrentPath(), second);
}

// A note from another encoder (stereo, another rate, tags, pre-skip) is heard on the sound server, and plays
// to its end.
TEST(MessageAudioPlayer, PlaysAnotherEncodersNoteAudibly)
{
    TempFolder folder;
    const QString note = folder.Write("audio/opusenc.ogg", Testing::OpusencNote());
    // Set up before Play, so that it is listening when the first sound comes.
    Testing::NullSinkEar heard;
    MessageAudioPlayer player;
    LogCapture log;
    player.Play(Audio(note));
    EXPECT_TRUE(WaitUntil([&] { return heard.Loudest() > 0.05f; })) << heard.Loudest();
    EXPECT_TRUE(WaitUntil([&] { return !player.CurrentPath(); }, 5s));
    EXPECT_EQ(log.Count("messages: voice note playing"), 1);
    EXPECT_EQ(log.Count("messages: voice note failed to play"), 0);
    EXPECT_EQ(log.Count("messages: voice note decoded, 0.6 s in "), 1);
}

} // namespace VorleQuib
