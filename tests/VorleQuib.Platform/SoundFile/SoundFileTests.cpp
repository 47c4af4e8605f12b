#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/SoundFile/SoundFile.h"
#include "support/NullSinkEar.h"
#include "support/OpusencNote.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace VorleQuib;
using namespace VorleQuib::Testing;
using namespace std::chrono_literals;

namespace {

QString AlarmSound(const char* name)
{
    return AppPaths::Asset(QStringLiteral("timer-sounds/%1.mp3").arg(name));
}

} // namespace

// The sounds are synthesised as whole turns of a loop that begin and end in silence, so a decoder that takes
// the encoder's padding off gives back the turn exactly and a loop joins without a click.
TEST(SoundFile, DecodesEachAlarmSoundAsOneSilentEndedTurn)
{
    const struct {
        const char* name;
        double seconds;
    } cases[] = {
        {"pomodoro-sharp", 0.9}, {"pomodoro-buzz", 1.1}, {"pomodoro-wake", 2.0}, {"pomodoro-click", 0.5}};
    for (const auto& [name, seconds] : cases) {
        const DecodedSound sound = DecodeSoundFile(AlarmSound(name));
        EXPECT_EQ(sound.SampleRate, 48000) << name;
        const double frames = double(sound.Frames());
        // Gapless decoders give the turn to the sample; others may keep an encoder frame of padding.
        EXPECT_NEAR(frames / 48000, seconds, 0.06) << name;
        float peak = 0;
        for (float value : sound.Samples)
            peak = std::max(peak, std::abs(value));
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LT(peak, 0.75f) << name;
        for (std::size_t i :
             {std::size_t(0), std::size_t(1), sound.Samples.size() - 2, sound.Samples.size() - 1})
            EXPECT_LT(std::abs(sound.Samples[i]), 0.01f) << name << " sample " << i;
    }
}

namespace {

void Put(QByteArray& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

/// A WAV file of `format` (1 integers, 3 floats; `extensible` wraps it in the extensible form) with a chunk
/// before the format and one between it and the data, as other programs write them.
QByteArray Wave(int format, int channels, int bits, const QByteArray& data, bool extensible = false,
                std::uint32_t rate = 8000)
{
    QByteArray fmt;
    Put(fmt, extensible ? 0xFFFE : format, 2);
    Put(fmt, channels, 2);
    Put(fmt, rate, 4);
    Put(fmt, rate * channels * bits / 8, 4);
    Put(fmt, channels * bits / 8, 2);
    Put(fmt, bits, 2);
    if (extensible) {
        Put(fmt, 22, 2);
        Put(fmt, bits, 2);
        Put(fmt, 3, 4);
        // The sub-format's GUID: the format's number, then the rest of the audio formats' common GUID.
        Put(fmt, format, 2);
        fmt.append(QByteArray::fromHex("000000001000800000aa00389b71"));
    }
    QByteArray body = "WAVE";
    body += "JUNK";
    Put(body, 3, 4);
    body += QByteArray("abc\0", 4); // padded to an even length
    body += "fmt ";
    Put(body, std::uint32_t(fmt.size()), 4);
    body += fmt;
    body += "LIST";
    Put(body, 4, 4);
    body += "INFO";
    body += "data";
    Put(body, std::uint32_t(data.size()), 4);
    body += data;
    QByteArray file = "RIFF";
    Put(file, std::uint32_t(body.size()), 4);
    return file + body;
}

QByteArray Samples(std::initializer_list<std::uint32_t> values, int width)
{
    QByteArray bytes;
    for (std::uint32_t value : values)
        Put(bytes, value, width);
    return bytes;
}

/// The file as a writer leaves it that never came back to fill in the data's length.
QByteArray OpenLength(QByteArray file)
{
    file.replace(file.lastIndexOf("data") + 4, 4, QByteArray(4, char(0xFF)));
    return file;
}

} // namespace

// Each sample format comes out as the same values; a mono file stays one channel, and of more only the first
// two are kept.
TEST(SoundFile, ReadsWaveFilesOfEachSampleFormat)
{
    float half = 0.5f;
    std::uint32_t halfBits = 0;
    std::memcpy(&halfBits, &half, 4);
    const struct {
        const char* name;
        QByteArray file;
        int channels;
        std::vector<float> samples;
    } cases[] = {
        {"8-bit", Wave(1, 1, 8, Samples({0x80, 0xC0, 0x00}, 1)), 1, {0, 0.5f, -1}},
        {"16-bit", Wave(1, 1, 16, Samples({0, 0x4000, 0x8000}, 2)), 1, {0, 0.5f, -1}},
        {"24-bit", Wave(1, 1, 24, Samples({0, 0x400000, 0x800000}, 3)), 1, {0, 0.5f, -1}},
        {"32-bit", Wave(1, 1, 32, Samples({0, 0x40000000, 0x80000000}, 4)), 1, {0, 0.5f, -1}},
        {"float", Wave(3, 1, 32, Samples({0, halfBits}, 4)), 1, {0, 0.5f}},
        {"extensible", Wave(1, 2, 16, Samples({0x4000, 0x8000}, 2), true), 2, {0.5f, -1}},
        {"three channels", Wave(1, 3, 16, Samples({0x4000, 0x8000, 0x1000}, 2)), 2, {0.5f, -1}},
        {"open length", OpenLength(Wave(1, 1, 16, Samples({0x4000}, 2))), 1, {0.5f}},
    };
    for (const auto& [name, file, channels, samples] : cases) {
        try {
            const DecodedSound sound = ReadWave(file, "a.wav");
            EXPECT_EQ(sound.SampleRate, 8000) << name;
            EXPECT_EQ(sound.Channels, channels) << name;
            EXPECT_EQ(sound.Samples, samples) << name;
        } catch (const AudioError& error) {
            ADD_FAILURE() << name << ": " << error.what();
        }
    }
}

TEST(SoundFile, RefusesWaveFilesItCannotReadOrThatLastTooLong)
{
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"no header", QByteArray("RIFF\4\0\0\0AVI ", 12)},
        {"compressed", Wave(2, 1, 4, Samples({0}, 2))},
        {"no data", Wave(1, 1, 16, {})},
        // More than three hours, at one sample a second.
        {"too long", Wave(1, 1, 8, QByteArray(3 * 3600 + 1, char(0x80)), false, 1)},
    };
    for (const auto& [name, file] : cases)
        EXPECT_THROW(ReadWave(file, "a.wav"), AudioError) << name;
}

// What is neither WAV nor MP3 goes to the system's decoders: a note that another program encoded as Ogg Opus
// decodes to its tone, on Linux through Qt Multimedia. Media Foundation has no Ogg decoder.
TEST(SoundFile, DecodesOtherFormatsThroughTheSystem)
{
    if (RunsUnderWine())
        GTEST_SKIP() << "Media Foundation reads no Ogg";
    TempFolder folder;
    const DecodedSound sound = DecodeSoundFile(folder.Write("note.ogg", Testing::OpusencNote()));
    EXPECT_EQ(sound.Channels, 2);
    EXPECT_NEAR(double(sound.Frames()) / sound.SampleRate, 0.6, 0.05);
    float peak = 0;
    for (float value : sound.Samples)
        peak = std::max(peak, std::abs(value));
    // The tone is at an eighth of full scale.
    EXPECT_GT(peak, 0.08f);
}

TEST(SoundFile, RefusesWhatIsNoSoundWithThePath)
{
    TempFolder folder;
    const QString missing = folder.Path("absent.mp3");
    const QString text = folder.Write("text.mp3", QByteArray("not a sound at all\n").repeated(40));
    const QString empty = folder.Write("empty.mp3", {});
    for (const QString& path : {missing, text, empty}) {
        try {
            DecodeSoundFile(path);
            ADD_FAILURE() << path << " decoded";
        } catch (const AudioError& error) {
            EXPECT_TRUE(QString(error.what()).contains(path) || QString(error.what()).contains("0x"))
                << error.what();
        }
        EXPECT_THROW(SoundFilePlayer(path, true), AudioError) << path;
    }
}

TEST(SoundFile, LoopsUntilStoppedAndPlaysOnceToItsEnd)
{
    NullSinkEar heard;
    {
        SoundFilePlayer loop(AlarmSound("pomodoro-click"), true);
        EXPECT_TRUE(WaitUntil([&] { return heard.Loudest() > 0.2f; })) << heard.Loudest();
        // Still sounding after several turns of the half-second loop.
        const Stopwatch clock;
        EXPECT_TRUE(WaitUntil([&] { return clock.Elapsed() > 1.6s; }));
        heard.Forget();
        EXPECT_TRUE(WaitUntil([&] { return heard.Loudest() > 0.2f; })) << heard.Loudest();
        EXPECT_FALSE(loop.Finished());
        EXPECT_TRUE(loop.Playing());
        loop.Stop();
        EXPECT_FALSE(loop.Playing());
        loop.Stop();
    }
    EXPECT_TRUE(WaitUntil([&] { return heard.Recent() < 0.01f; })) << heard.Recent();

    SoundFilePlayer once(AlarmSound("pomodoro-click"), false);
    heard.Forget();
    EXPECT_TRUE(WaitUntil([&] { return heard.Loudest() > 0.2f; })) << heard.Loudest();
    EXPECT_TRUE(WaitUntil([&] { return !once.Playing(); }, 5s));
    EXPECT_TRUE(once.Finished());
}
