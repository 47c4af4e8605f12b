/*
 * Checks the Opus voice-note readers and writers for Ogg and CAF against each other and against
 * the bytes on the page. The helpers build a stream of made-up packets, take an Ogg file apart
 * without the reader under test, and turn a result into its error text. Layout tests look at fixed
 * offsets and tables, so a mistake shared by a writer and its reader doesn't cancel out. The last
 * test damages written files and expects one particular error for each kind of damage.
 */
#include "chat-bridge/VoiceContainers.h"

#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib::ChatBridge;

namespace {

// Each packet is filled with its own index, so a swapped or lost packet shows when packets are
// compared. All of them last 960 samples, which is 20 ms at 48 kHz.
OpusStream Stream(int packets, int size = 100, QByteArray packet = {})
{
    OpusStream stream;
    stream.PreSkip = 312;
    for (int i = 0; i < packets; ++i) {
        QByteArray data = packet.isEmpty() ? QByteArray(size, char(i)) : packet;
        data[0] = char(0xFC); // CELT only, 20 ms, one frame
        stream.Packets.push_back({data, 960});
    }
    return stream;
}

struct Page {
    int HeaderType;
    std::int64_t Granule;
    std::uint32_t Sequence;
    int Segments;
    bool ChecksumMatches;
};

// Splits an Ogg file into its pages. A page is a 27-byte header, a table of as many lacing values
// as byte 26 says, and a body as long as their sum. It checks no "OggS" mark and takes well-formed
// pages for granted.
std::vector<Page> Pages(const QByteArray& bytes)
{
    std::vector<Page> pages;
    qsizetype at = 0;
    while (at + 27 <= bytes.size()) {
        const int segments = std::uint8_t(bytes[at + 26]);
        qsizetype body = 0;
        for (int i = 0; i < segments; ++i)
            body += std::uint8_t(bytes[at + 27 + i]);
        QByteArray page = bytes.mid(at, 27 + segments + body);
        std::uint32_t stored = 0;
        // Ogg numbers are little-endian, so the bytes are read from the highest down: 38 01 00 00
        // gives 0x138, which is 312.
        for (int i = 3; i >= 0; --i)
            stored = stored << 8 | std::uint8_t(page[22 + i]);
        std::int64_t granule = 0;
        for (int i = 7; i >= 0; --i)
            granule = granule << 8 | std::uint8_t(page[6 + i]);
        std::uint32_t sequence = 0;
        for (int i = 3; i >= 0; --i)
            sequence = sequence << 8 | std::uint8_t(page[18 + i]);
        // The checksum is defined over the page with its own field zeroed, so the stored value is
        // read first and then blanked.
        page.replace(22, 4, QByteArray(4, '\0'));
        pages.push_back({std::uint8_t(page[5]), granule, sequence, segments, OggChecksum(page) == stored});
        at += page.size();
    }
    return pages;
}

// Gives an empty string for a stream that was read, so an input accepted by mistake fails the
// comparison with its expected error.
std::string ErrorOf(const ContainerResult<OpusStream>& result)
{
    const auto* error = std::get_if<ContainerError>(&result);
    return error ? error->Text.toStdString() : "";
}

} // namespace

TEST(VoiceContainers, TellsPacketDurationsFromTheTableOfContents)
{
    // The upper five bits of the first byte give the mode and frame length, the lower two the
    // frame count. 0x1B is 60 ms with code 3, which takes the count from the next byte: 3 × 2880 =
    // 8640. Without that byte the duration is 0.
    const struct {
        QByteArray Packet;
        int Frames;
    } cases[] = {
        {QByteArray("\xFC", 1), 960},     {QByteArray("\x1B\x03", 2), 8640},
        {QByteArray("\x1B", 1), 0},       {QByteArray("\x00", 1), 480},
        {QByteArray("\x69", 1), 960 * 2}, // hybrid 20 ms, two frames
        {QByteArray("\x80", 1), 120},     {QByteArray(), 0},
    };
    for (const auto& [packet, frames] : cases)
        EXPECT_EQ(OpusFrames(packet), frames) << packet.toHex().toStdString();
}

TEST(VoiceContainers, RoundsSecondsAwayFromZeroAndGivesAtLeastOne)
{
    OpusStream stream = Stream(50);
    stream.ValidFrames = 47000;
    EXPECT_EQ(stream.Seconds(), 1);
    stream.ValidFrames = 0;
    EXPECT_EQ(stream.Seconds(), 1);
    // 72000 / 48000 is 1.5, which rounds up to 2, while 100 samples round to 0 and are raised to
    // 1. Only a stream without packets gives 0.
    stream.ValidFrames = 72000;
    EXPECT_EQ(stream.Seconds(), 2);
    stream.ValidFrames = 100;
    EXPECT_EQ(stream.Seconds(), 1);
    EXPECT_EQ(OpusStream{}.Seconds(), 0);
}

TEST(VoiceContainers, WritesOggPagesOfFiftyPacketsWithGranulesAndChecksums)
{
    OpusStream stream = Stream(120);
    // The 120 packets hold 115200 samples. The last granule is the pre-skip plus the valid frames,
    // 312 + 114688 = 115000, which cuts 200 samples off the end.
    stream.ValidFrames = 115000 - 312;
    const auto pages = Pages(WriteOggOpus(stream));
    ASSERT_EQ(pages.size(), 5u);
    // 2 marks the first page of the stream and 4 the last. The two header pages carry granule 0,
    // and full audio pages advance by 50 × 960 = 48000.
    const int types[] = {2, 0, 0, 0, 4};
    const std::int64_t granules[] = {0, 0, 48000, 96000, 115000};
    const int segments[] = {1, 1, 50, 50, 20};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].HeaderType, types[i]) << i;
        EXPECT_EQ(pages[i].Granule, granules[i]) << i;
        EXPECT_EQ(pages[i].Sequence, i) << i;
        EXPECT_EQ(pages[i].Segments, segments[i]) << i;
        EXPECT_TRUE(pages[i].ChecksumMatches) << i;
    }
    EXPECT_EQ(Pages(WriteOggOpus(Stream(0))).size(), 2u);
}

TEST(VoiceContainers, LacesAPacketOf255BytesAs255AndZeroAndStartsANewPageBeforeOverflowingTheLacing)
{
    const QByteArray ogg = WriteOggOpus(Stream(1, 255));
    // Finds the third "OggS", which opens the first audio page after the two header pages. Any
    // other page count gives -1 and stops the test before it indexes the bytes.
    const qsizetype third = Pages(ogg).size() == 3 ? ogg.indexOf("OggS", ogg.indexOf("OggS", 1) + 1) : -1;
    ASSERT_GT(third, 0);
    EXPECT_EQ(std::uint8_t(ogg[third + 26]), 2);
    EXPECT_EQ(std::uint8_t(ogg[third + 27]), 255);
    // A lacing value of 255 means that the packet goes on, so a packet of exactly 255 bytes needs
    // a closing 0.
    EXPECT_EQ(std::uint8_t(ogg[third + 28]), 0);

    // Six lacing values each: 42 packets fill 252, the 43rd opens a page.
    const auto pages = Pages(WriteOggOpus(Stream(50, 1300)));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[2].Segments, 252);
    EXPECT_EQ(pages[3].Segments, 48);
}

TEST(VoiceContainers, ReadsBackWhatItWroteInBothContainers)
{
    OpusStream stream = Stream(70, 40);
    stream.Channels = 2;
    stream.InputRate = 16000;
    stream.ValidFrames = 60000;
    stream.Packets[5].Data = QByteArray("\x1B\x01\x02", 3); // 60 ms: one odd packet keeps the table's counts
    stream.Packets[5].Frames = 2880;

    const auto ogg = ReadOggOpus(WriteOggOpus(stream));
    ASSERT_TRUE(std::holds_alternative<OpusStream>(ogg)) << ErrorOf(ogg);
    EXPECT_EQ(std::get<OpusStream>(ogg).Packets, stream.Packets);
    EXPECT_EQ(std::get<OpusStream>(ogg).PreSkip, 312);
    EXPECT_EQ(std::get<OpusStream>(ogg).Channels, 2);
    EXPECT_EQ(std::get<OpusStream>(ogg).InputRate, 16000u);
    EXPECT_EQ(std::get<OpusStream>(ogg).ValidFrames, 60000);

    const QByteArray caf = WriteCaf(stream);
    EXPECT_EQ(caf.mid(0, 8), QByteArray("caff\x00\x01\x00\x00", 8));
    const auto back = ReadCafOpus(caf);
    ASSERT_TRUE(std::holds_alternative<OpusStream>(back)) << ErrorOf(back);
    EXPECT_EQ(std::get<OpusStream>(back).Packets, stream.Packets);
    EXPECT_EQ(std::get<OpusStream>(back).PreSkip, 312);
    EXPECT_EQ(std::get<OpusStream>(back).ValidFrames, 60000);
    // The input rate of 16000 does not survive CAF, unlike Ogg above: it reads back as 48000.
    EXPECT_EQ(std::get<OpusStream>(back).InputRate, 48000u);
}

TEST(VoiceContainers, WritesCafFramesPerPacketOnlyWhenAllPacketsAgree)
{
    // desc content starts at 8 + 12; frames per packet at 20 within it.
    const auto framesPerPacket = [](const QByteArray& caf) {
        std::uint32_t value = 0;
        // CAF numbers are big-endian, the other way round from Ogg.
        for (int i = 0; i < 4; ++i)
            value = value << 8 | std::uint8_t(caf[20 + 20 + i]);
        return value;
    };
    const QByteArray same = WriteCaf(Stream(3, 200));
    EXPECT_EQ(framesPerPacket(same), 960u);
    // pakt table: sizes only, 200 is 81 48.
    EXPECT_TRUE(same.contains(QByteArray("\x81\x48\x81\x48\x81\x48", 6)));

    OpusStream mixed = Stream(3, 200);
    mixed.Packets[1].Data[0] = char(0xF0); // 10 ms: 480 samples
    mixed.Packets[1].Frames = 480;
    const QByteArray table = WriteCaf(mixed);
    EXPECT_EQ(framesPerPacket(table), 0u);
    // With mixed durations each size is followed by its frame count, seven bits to a byte: 960 is
    // 7 × 128 + 64, so 87 40, and 480 is 3 × 128 + 96, so 83 60.
    EXPECT_TRUE(table.contains(QByteArray("\x81\x48\x87\x40\x81\x48\x83\x60", 8)));
}

TEST(VoiceContainers, ReadsACafDataChunkOfUnknownSizeToTheEnd)
{
    QByteArray caf = WriteCaf(Stream(4, 30));
    const qsizetype data = caf.indexOf("data");
    // The eight size bytes after the chunk's name become -1, the CAF mark for a data chunk that
    // runs to the end of the file.
    caf.replace(data + 4, 8, QByteArray(8, char(0xFF)));
    const auto stream = ReadCafOpus(caf);
    ASSERT_TRUE(std::holds_alternative<OpusStream>(stream)) << ErrorOf(stream);
    EXPECT_EQ(std::get<OpusStream>(stream).Packets.size(), 4u);
}

TEST(VoiceContainers, RefusesWhatIsNotAnOpusVoiceNote)
{
    QByteArray aac = WriteCaf(Stream(2));
    aac.replace(aac.indexOf("opus"), 4, "aac ");
    QByteArray sixChannels = WriteOggOpus(Stream(2));
    // 28 is the page header with its single lacing value. The page checksum is not renewed, and
    // the reader is still expected to name the channels.
    sixChannels[28 + 9] = 6; // the channel count of the identification header
    // The chunk claims 0x40 = 64 bytes of content, but only 12 follow.
    QByteArray truncatedDesc("caff\x00\x01\x00\x00"
                             "desc\x00\x00\x00\x00\x00\x00\x00\x40",
                             20);
    truncatedDesc.append(QByteArray(12, '\0'));
    QByteArray noPackets = WriteCaf(Stream(2));
    noPackets.truncate(noPackets.indexOf("pakt"));

    const struct {
        QByteArray Bytes;
        std::string Error;
    } cases[] = {
        {"RIFF0000WAVEfmt ", "not an Ogg file"},
        {WriteOggOpus(Stream(3)).left(85), "truncated Ogg page"},
        {WriteOggOpus(Stream(3)) + "junk", "not an Ogg file"},
        {WriteOggOpus(Stream(0)).left(47), "not an Opus stream"},
        {WriteOggOpus(Stream(0)), "no audio"},
        {sixChannels, "6 channels"},
    };
    for (const auto& [bytes, error] : cases)
        EXPECT_EQ(ErrorOf(ReadOggOpus(bytes)), error) << error;

    const struct {
        QByteArray Bytes;
        std::string Error;
    } cafCases[] = {
        {"caf", "not a CAF file"},
        {aac, "CAF holds \"aac \", not Opus"},
        {truncatedDesc, "truncated CAF chunk"},
        {noPackets, "no audio"},
        {QByteArray("caff\x00\x01\x00\x00", 8), "CAF holds \"\", not Opus"},
    };
    for (const auto& [bytes, error] : cafCases)
        EXPECT_EQ(ErrorOf(ReadCafOpus(bytes)), error) << error;
}
