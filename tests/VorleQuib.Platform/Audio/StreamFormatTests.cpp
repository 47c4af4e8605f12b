/*
 * Checks the reading and writing of wave format headers and the text of failed calls on plain byte
 * arrays, without an audio device. Headers are built byte by byte in little-endian order, so the
 * expected layout does not depend on the code under test.
 */
#include "VorleQuib.Platform/Audio/StreamFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace VorleQuib;

namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> values)
{
    std::vector<std::byte> bytes;
    for (int value : values)
        bytes.push_back(std::byte(value));
    return bytes;
}

/// An extensible wave format of 2 channels at 48 kHz with the given sub-format's first byte (1 PCM, 3 float).
std::vector<std::byte> Extensible(int bits, int subFormat, int extraSize = 22)
{
    // The fixed header takes 18 bytes and the extension 22, 40 in all. 0x80, 0xBB is 0xBB80 =
    // 48000, and the block size is 2 * bits / 8, so 8 for 32 bits and 4 for 16. A smaller
    // `extraSize` changes only the stated length; the bytes themselves stay.
    auto bytes = Bytes({0xFE, 0xFF, 2, 0,         0x80, 0xBB, 0,    0, 0, 0,    0, 0,         2 * bits / 8,
                        0,    bits, 0, extraSize, 0,    bits, 0,    3, 0, 0,    0, subFormat, 0,
                        0,    0,    0, 0,         0x10, 0,    0x80, 0, 0, 0xaa, 0, 0x38,      0x9b,
                        0x71});
    return bytes;
}

} // namespace

TEST(StreamFormat, WritesTheFloatHeaderThatItReadsBack)
{
    std::array<std::byte, WaveFormatSize> buffer;
    // The filler makes a byte that WriteFloatFormat() leaves unwritten show up, above all in the
    // fields that must be zero.
    buffer.fill(std::byte{0x5A});
    WriteFloatFormat(buffer, 44100, 2);

    // 44100 is 0xAC44. A frame is 2 channels of 4 bytes = 8 bytes, so a second takes 352800 =
    // 0x00056220 bytes, written from the lowest byte up.
    EXPECT_EQ(std::vector<std::byte>(buffer.begin(), buffer.end()),
              Bytes({3, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x20, 0x62, 0x05, 0, 8, 0, 32, 0, 0, 0}));
    EXPECT_EQ(StreamFormat::From(buffer), StreamFormat::Float(44100, 2));
}

TEST(StreamFormat, TellsFloatSamplesApart)
{
    const struct {
        const char* name;
        std::vector<std::byte> bytes;
        bool isFloat;
    } cases[] = {
        {"extensible float", Extensible(32, 3), true},
        {"extensible 16-bit PCM", Extensible(16, 1), false},
        {"extensible with a short extension", Extensible(32, 3, 10), false},
        {"plain PCM", Bytes({1, 0, 1, 0, 0x80, 0xBB, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 0, 0}), false},
    };
    // The short extension states 10 bytes, which do not reach the end of the sub-format, so the
    // float marker present in the array must not count.
    for (const auto& [name, bytes, isFloat] : cases)
        EXPECT_EQ(StreamFormat::From(bytes).IsFloat, isFloat) << name;

    const auto pcm = StreamFormat::From(Extensible(16, 1));
    EXPECT_EQ(pcm.ToString(), "StreamFormat { Channels = 2, SampleRate = 48000, BitsPerSample = 16, BlockAlign "
                              "= 4, IsFloat = False }");
    // Three bytes are too few for a header: the result is the default format, not a read past the
    // end.
    EXPECT_EQ(StreamFormat::From(Bytes({3, 0, 2})), StreamFormat{});
}

TEST(StreamFormat, NamesTheFailedCallWithItsCode)
{
    EXPECT_EQ(CallFailedMessage("GetBuffer", 0x88890004u), "GetBuffer failed: 0x88890004");
    EXPECT_EQ(CallFailedMessage("IAudioClient.Start", 0x8000FFFFu), "IAudioClient.Start failed: 0x8000FFFF");
    // Codes are padded to eight digits, so 0xa appears as 0x0000000A.
    EXPECT_EQ(CallFailedMessage("GetMixFormat", 0xau), "GetMixFormat failed: 0x0000000A");
}
