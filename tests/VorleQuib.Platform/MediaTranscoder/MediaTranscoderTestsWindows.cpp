/*
 * Builds a small WAV file in memory, sends it through MediaTranscoder::Transcode and checks the
 * files that come out. The tests share Tone for valid input and the macro for systems without a
 * transcoder. Because the macro returns from the running test when it skips, it has to stand
 * directly in a test body.
 */
#include "VorleQuib.Platform/MediaTranscoder/MediaTranscoder.h"
#include "support/Support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

using namespace VorleQuib;

namespace {

/// Half a second of a 440 Hz tone: 16-bit mono PCM at 44.1 kHz.
QByteArray Tone()
{
    // Gives the lowest bytes of the value, least significant first, as WAV headers need them:
    // 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
    const auto le = [](std::uint32_t value, int bytes) {
        QByteArray result;
        for (int i = 0; i < bytes; ++i)
            result += char((value >> (8 * i)) & 0xff);
        return result;
    };
    QByteArray samples;
    for (int i = 0; i < 22050; ++i)
        samples += le(std::uint16_t(std::int16_t(8000 * std::sin(i * 2 * M_PI * 440 / 44100))), 2);
    // The first size counts what follows it: 36 header bytes plus the samples. Here 22050 samples
    // of 2 bytes make 44100, so it is 44136.
    return "RIFF" + le(36 + samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(44100, 4) +
           le(88200, 4) + le(2, 2) + le(16, 2) + "data" + le(samples.size(), 4) + samples;
}

/// Runs the transcode, or skips the test where the system has no transcoder (Wine has none).
#define TRANSCODE_OR_SKIP(...)                                                                                 \
    try {                                                                                                      \
        MediaTranscoder::Transcode(__VA_ARGS__);                                                               \
    } catch (const TranscoderMissing& missing) {                                                               \
        GTEST_SKIP() << missing.what();                                                                        \
    }

} // namespace

TEST(MediaTranscoder, MakesSoundFormatsFromSound)
{
    TempFolder folder;
    const QString tone = folder.Write("tone.wav", Tone());
    for (const auto& [profile, name, magic] : {std::tuple{TranscodeProfile::Mp3, "tone.mp3", ""},
                                               {TranscodeProfile::M4a, "tone.m4a", "ftyp"},
                                               {TranscodeProfile::Flac, "tone.flac", "fLaC"}}) {
        TRANSCODE_OR_SKIP(tone, folder.Path(name), profile, {});
        const QByteArray written = folder.Read(name);
        EXPECT_GT(written.size(), 100) << name;
        EXPECT_TRUE(written.contains(magic)) << name;
    }
}

TEST(MediaTranscoder, RefusesWhatIsNoMediaAndStopsWhenAsked)
{
    TempFolder folder;
    const QString text = folder.Write("notes.wav", "not a sound");
    // The macro catches only TranscoderMissing, so other errors still reach EXPECT_THROW.
    EXPECT_THROW({ TRANSCODE_OR_SKIP(text, folder.Path("notes.mp3"), TranscodeProfile::Mp3, {}); }, Error);
    std::stop_source stop;
    // Requested before the call, so the outcome does not depend on how fast the transcode runs.
    stop.request_stop();
    const QString tone = folder.Write("tone.wav", Tone());
    EXPECT_THROW(
        MediaTranscoder::Transcode(tone, folder.Path("stopped.mp3"), TranscodeProfile::Mp3, stop.get_token()),
        Error);
}
