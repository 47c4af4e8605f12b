/*
 * Takes voice notes through encoding and decoding, and checks the level and meter figures and the
 * QR matrix. The helpers split an encoded file into its Ogg packets and build a new stream from a
 * changed list, which lets a test damage one packet and leave its neighbours intact. Lengths are
 * counted in frames of 960 samples.
 */
#include "VorleQuib.Core/ChatMedia/QrMatrix.h"
#include "VorleQuib.Core/ChatMedia/VoiceAudio.h"
#include "support/Support.h"

#include <QBuffer>

#include <ogg/ogg.h>

#include <cmath>
#include <numbers>

namespace VorleQuib {

namespace {

// A 440 Hz sine at half of full scale.
std::vector<float> Tone(std::size_t count)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = float(0.5 * std::sin(2 * std::numbers::pi * 440 * double(i) / VoiceAudio::SampleRate));
    return samples;
}

QByteArray Encoded(const std::vector<float>& samples)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    VoiceAudio::EncodeOggOpus(samples, buffer);
    return buffer.data();
}

// Returns the packets in file order, with the two header packets first. The whole file goes into
// the sync buffer at once, so the loop can end when no complete page is left.
std::vector<QByteArray> Packets(const QByteArray& file)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::memcpy(ogg_sync_buffer(&sync, long(file.size())), file.constData(), std::size_t(file.size()));
    ogg_sync_wrote(&sync, long(file.size()));
    ogg_stream_state stream;
    bool started = false;
    std::vector<QByteArray> packets;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // The stream needs the serial number of the file, which is known once the first page has
        // been read.
        if (!started) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            started = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        // The packet points into memory owned by the stream, so its bytes are copied before the
        // next call.
        while (ogg_stream_packetout(&stream, &packet) == 1)
            packets.emplace_back(reinterpret_cast<const char*>(packet.packet), qsizetype(packet.bytes));
    }
    if (started)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return packets;
}

/// An Ogg stream of these packets, each on a page of its own.
QByteArray Stream(const std::vector<QByteArray>& packets)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    QByteArray file;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        ogg_packet packet{};
        // libogg wants a pointer to non-const data, but ogg_stream_packetin just copies from it.
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(packets[i].constData()));
        packet.bytes = long(packets[i].size());
        packet.b_o_s = i == 0;
        packet.e_o_s = i + 1 == packets.size();
        packet.granulepos = ogg_int64_t(i) * 960;
        packet.packetno = ogg_int64_t(i);
        ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        // Flushing forces a page out after each packet. Its checksum is computed anew, so a
        // swapped packet reaches the Opus decoder and isn't lost as a damaged page.
        while (ogg_stream_flush(&stream, &page) != 0) {
            file.append(reinterpret_cast<const char*>(page.header), page.header_len);
            file.append(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    }
    ogg_stream_clear(&stream);
    return file;
}

// The file is taken by value because QBuffer needs an array it could modify.
std::vector<float> Decode(QByteArray file, int& bad, std::int64_t limit = VoiceAudio::MaxDecodedSamples)
{
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    return VoiceAudio::DecodeOggOpus(buffer, bad, limit);
}

/// Frame count 0: no length at all.
const QByteArray Corrupt("\x03\x00", 2);

} // namespace

TEST(VoiceAudio, EncodesWholeFramesThatDecodeAgain)
{
    // Frames are samples divided by 960, rounded up, and at least one: 961 needs 2, 24'000 is
    // exactly 25, and one sample more makes 26.
    const struct {
        std::size_t samples;
        std::size_t frames;
    } cases[] = {{0, 1}, {961, 2}, {24'000, 25}, {24'001, 26}};
    for (const auto& [samples, frames] : cases) {
        const QByteArray file = Encoded(Tone(samples));
        const auto packets = Packets(file);
        // The two extra packets are the OpusHead and OpusTags headers.
        ASSERT_EQ(packets.size(), frames + 2) << samples;
        EXPECT_TRUE(packets[0].startsWith("OpusHead"));
        EXPECT_TRUE(packets[1].startsWith("OpusTags"));
        EXPECT_TRUE(packets[1].contains("ENCODER=VorleQuib Pro"));
        int bad = -1;
        // The padding of the last frame isn't trimmed: 961 samples come back as 1920.
        EXPECT_EQ(Decode(file, bad).size(), frames * 960) << samples;
        EXPECT_EQ(bad, 0);
    }
}

TEST(VoiceAudio, SkipsBadPacketsAtTheStartAndConcealsThemLater)
{
    auto packets = Packets(Encoded(Tone(4800)));
    // 4800 samples are 5 frames, plus the two headers.
    ASSERT_EQ(packets.size(), 7u);

    auto first = packets;
    // Index 2 is the first audio packet. Nothing has been decoded yet that could conceal the gap,
    // so the frame is dropped and 4 remain.
    first[2] = Corrupt;
    int bad = 0;
    EXPECT_EQ(Decode(Stream(first), bad).size(), 4u * 960);
    EXPECT_EQ(bad, 1);

    auto middle = packets;
    // This is the third audio packet. A concealed frame takes its place, so the length stays at 5
    // frames. The count is 1 again, not 2, as each decode starts it afresh.
    middle[4] = Corrupt;
    EXPECT_EQ(Decode(Stream(middle), bad).size(), 5u * 960);
    EXPECT_EQ(bad, 1);

    const struct {
        QByteArray file;
        const char* error;
    } failures[] = {
        {Stream({packets[0], packets[1]}), "no Opus audio"},
        {Stream({packets[0], packets[1], Corrupt}), "no Opus audio"},
        {Stream({"OggSnot opus at all"}), "not an Opus stream"},
        {QByteArray("plain text"), "not an Ogg stream"},
    };
    for (const auto& [file, error] : failures) {
        try {
            Decode(file, bad);
            ADD_FAILURE() << error;
        } catch (const VoiceDecodeError& failure) {
            EXPECT_STREQ(failure.what(), error);
        }
    }
}

TEST(VoiceAudio, StopsANoteThatDecodesPastTheLimit)
{
    int bad = 0;
    const QByteArray file = Encoded(Tone(9600));
    // The limit is inclusive: 10 frames make 9600 samples and pass, while a limit one lower throws
    // and returns no shortened note.
    EXPECT_EQ(Decode(file, bad, 9600).size(), 9600u);
    EXPECT_THROW(Decode(file, bad, 9599), VoiceDecodeError);
}

TEST(VoiceAudio, LevelsScaleToTheLoudestBucket)
{
    // Ten samples spread over 64 buckets leave 54 at zero. The loudest, 0.4, becomes 100, and 0.1
    // is a quarter of it, hence nine times 25.
    std::vector<float> ten(10, 0.1f);
    ten[9] = 0.4f;
    const auto levels = VoiceAudio::Levels(ten, 64);
    ASSERT_EQ(levels.size(), 64u);
    EXPECT_EQ(*std::ranges::max_element(levels), 100);
    EXPECT_EQ(std::ranges::count(levels, 0), 54);
    EXPECT_EQ(std::ranges::count(levels, 25), 9);

    // Silence has no loudest bucket to scale by and gives zeros, as does empty input.
    EXPECT_EQ(VoiceAudio::Levels(std::vector<float>(500, 0.0f), 8), std::vector<int>(8, 0));
    EXPECT_EQ(VoiceAudio::Levels({}, 3), std::vector<int>(3, 0));
}

TEST(VoiceAudio, MeterFollowsDecibels)
{
    std::vector<float> square(100);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = i % 2 ? 1.0f : -1.0f;
    EXPECT_DOUBLE_EQ(VoiceAudio::Meter(square), 1);
    // An amplitude of 0.01 is -40 dB. With 0 dB at 1, a reading of 0.2 fits a straight scale that
    // starts at -50 dB: 10 / 50.
    EXPECT_NEAR(VoiceAudio::Meter(std::vector<float>(100, 0.01f)), 0.2, 1e-6);
    EXPECT_EQ(VoiceAudio::Meter(std::vector<float>(100, 0.0f)), 0);
    EXPECT_EQ(VoiceAudio::Meter({}), 0);
}

TEST(QrMatrix, PicksTheSmallestVersionWithAQuietZone)
{
    const auto matrix = QrMatrix::For(QString(90, 'x'));
    // 45 is the 37 modules of version 5 plus a light border of 4 on each side, so index 4 is the
    // first module of the symbol.
    ASSERT_EQ(matrix.size(), 45u);
    EXPECT_EQ(matrix[0].size(), 45u);
    for (std::size_t i = 0; i < 45; ++i)
        EXPECT_FALSE(matrix[0][i] || matrix[3][i] || matrix[44][i] || matrix[i][0]);
    // The finder pattern's dark corner.
    EXPECT_TRUE(matrix[4][4]);
    EXPECT_EQ(QrMatrix::For("2@abc,def").size(), 21u + 8);
    // 4000 characters are more than the largest QR version can hold.
    EXPECT_THROW(QrMatrix::For(QString(4000, 'x')), Error);
}

} // namespace VorleQuib
