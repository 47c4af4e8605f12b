/*
 * Turns Ogg Opus data into mono samples and back, and reduces samples to loudness figures for
 * display. Decoding is pushed along by the reader: ReadOggOpus unwraps pages into packets and
 * calls back into DecodeOggOpus, which owns the decoder and the growing output. Encoding runs the
 * other way, from fixed frames through Opus packets into Ogg pages that go to the device as they
 * fill. The C library states are released on every way out, because the callback and the page
 * writer may throw.
 */
#include "VorleQuib.Core/ChatMedia/VoiceAudio.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <ogg/ogg.h>
#include <opus/opus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace VorleQuib::VoiceAudio {

namespace {

// 20 ms at 48 kHz: 48,000 * 0.02 = 960.
constexpr int FrameSamples = 960;
// 120 ms at 48 kHz, the longest an Opus packet may last, so one buffer of this size holds whatever
// a valid packet decodes to.
constexpr int LargestPacketSamples = 11'520;

/// Hands the audio packets of the first Opus stream of an Ogg file to `audio`, after its two header packets.
/// Gives the reason when it found no Opus stream; empty when it did.
QString ReadOggOpus(QIODevice& input, const std::function<void(const unsigned char*, long)>& audio)
{
    // These are plain C structs without destructors. Every return and the catch block below must
    // call `end`, and the stream may be cleared only once it has been initialised.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool streamStarted = false;
    std::int64_t packetIndex = 0;
    // The reason follows how far the reading got: no stream begun, then a stream without a header,
    // then empty once the header is accepted.
    QString error = QStringLiteral("not an Ogg stream");
    const auto end = [&] {
        if (streamStarted)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    };
    try {
        for (;;) {
            char* buffer = ogg_sync_buffer(&sync, 8192);
            const qint64 read = buffer ? input.read(buffer, 8192) : -1;
            if (read <= 0)
                break;
            ogg_sync_wrote(&sync, long(read));
            ogg_page page;
            while (ogg_sync_pageout(&sync, &page) == 1) {
                if (!streamStarted) {
                    // A stream can only be joined at its first page, so pages before a
                    // beginning-of-stream page are passed over.
                    if (!ogg_page_bos(&page))
                        continue;
                    ogg_stream_init(&stream, ogg_page_serialno(&page));
                    streamStarted = true;
                    error = QStringLiteral("no Opus header");
                }
                // Pages of other streams in the file are refused here and left alone.
                if (ogg_stream_pagein(&stream, &page) != 0)
                    continue;
                ogg_packet packet;
                int result;
                while ((result = ogg_stream_packetout(&stream, &packet)) != 0) {
                    if (result < 0)
                        continue; // a gap: the packets after it still count
                    // Counts the packets of the chosen stream, because the first two have fixed
                    // roles. A second packet that is not a tag header falls through to the audio
                    // branch and is not lost.
                    const auto index = packetIndex++;
                    if (index == 0) {
                        // 19 bytes is the shortest complete OpusHead packet. The length is tested
                        // first, so the comparison stays within the packet.
                        if (packet.bytes < 19 || std::memcmp(packet.packet, "OpusHead", 8) != 0) {
                            end();
                            return QStringLiteral("not an Opus stream");
                        }
                        error.clear();
                    } else if (index == 1 && packet.bytes >= 8 &&
                               std::memcmp(packet.packet, "OpusTags", 8) == 0) {
                        continue;
                    } else {
                        audio(packet.packet, packet.bytes);
                    }
                }
            }
        }
    } catch (...) {
        // `audio` throws when the note is too long; the Ogg states are freed before the exception
        // goes on.
        end();
        throw;
    }
    end();
    return error;
}

// Owns one Opus decoder, whose state carries over from packet to packet. Copying is off, so it is
// destroyed exactly once.
class Decoder {
public:
    Decoder()
    {
        int error = OPUS_OK;
        decoder_ = opus_decoder_create(SampleRate, 1, &error);
        if (error != OPUS_OK || !decoder_)
            throw Error(QStringLiteral("The Opus decoder failed: ") + opus_strerror(error));
    }
    ~Decoder() { opus_decoder_destroy(decoder_); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    OpusDecoder* get() const { return decoder_; }

private:
    OpusDecoder* decoder_ = nullptr;
};

// Low byte first, as the Opus headers want it. Put32 builds on this: 48,000 is 0x0000BB80 and
// comes out as 80 BB 00 00.
void Put16(QByteArray& bytes, unsigned value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
}

void Put32(QByteArray& bytes, std::uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// A short write counts as a failure too, since a page cut in the middle would spoil the file.
void Write(QIODevice& output, const ogg_page& page)
{
    if (output.write(reinterpret_cast<const char*>(page.header), page.header_len) != page.header_len ||
        output.write(reinterpret_cast<const char*>(page.body), page.body_len) != page.body_len)
        throw Error("Couldn't write the voice note: " + output.errorString());
}

} // namespace

std::vector<float> DecodeOggOpus(QIODevice& input, int& badPackets, std::int64_t maxSamples)
{
    Decoder decoder;
    std::vector<float> output;
    output.reserve(std::size_t(SampleRate) * 10);
    std::vector<opus_int16> buffer(LargestPacketSamples);
    badPackets = 0;
    bool decodedAny = false;

    // The length is tested before anything is added, so the output never grows past `maxSamples`.
    // Dividing by 32768 maps -32768 to -1 and 16384 to 0.5.
    const auto append = [&](int count) {
        if (std::int64_t(output.size()) + count > maxSamples)
            throw VoiceDecodeError("the note is longer than 3 hours");
        for (int i = 0; i < count; ++i)
            output.push_back(float(buffer[std::size_t(i)]) / 32768.0f);
        decodedAny = true;
    };

    const QString error = ReadOggOpus(input, [&](const unsigned char* data, long length) {
        if (length <= 0)
            return;
        // Opus reads the duration from the packet's own header and gives a negative code for a
        // malformed one.
        const int size =
            opus_packet_get_nb_samples(data, opus_int32(std::min<long>(length, 1 << 30)), SampleRate);
        // Stays -1 when the size is refused, so such a packet takes the same path as one that
        // fails to decode. The upper bound keeps the decoder within `buffer`.
        int decoded = -1;
        if (size >= 1 && size <= LargestPacketSamples)
            decoded = opus_decode(decoder.get(), data, opus_int32(length), buffer.data(), size, 0);
        if (decoded > 0) {
            append(decoded);
            return;
        }
        ++badPackets;
        // Before the first good packet there is nothing to conceal from. Adding filler here would
        // also set `decodedAny` and let a note of nothing but bad packets pass as audio.
        if (!decodedAny)
            return;
        // A null packet asks Opus to make up the missing frame from what it decoded before, so one
        // bad packet still adds up to 960 samples to the note.
        const int concealed = opus_decode(decoder.get(), nullptr, 0, buffer.data(), FrameSamples, 0);
        // `buffer` still holds older samples when concealment fails, so it is silenced first.
        if (concealed <= 0)
            std::fill_n(buffer.begin(), FrameSamples, opus_int16(0));
        append(concealed > 0 ? concealed : FrameSamples);
    });
    // An empty reason here means that the Opus header was found but no packet after it could be
    // decoded.
    if (!decodedAny)
        throw VoiceDecodeError(error.isEmpty() ? QStringLiteral("no Opus audio") : error);
    return output;
}

void EncodeOggOpus(const std::vector<float>& samples, QIODevice& output)
{
    int error = OPUS_OK;
    const std::unique_ptr<OpusEncoder, decltype(&opus_encoder_destroy)> encoder(
        opus_encoder_create(SampleRate, 1, OPUS_APPLICATION_VOIP, &error), &opus_encoder_destroy);
    if (error != OPUS_OK || !encoder)
        throw Error(QStringLiteral("The Opus encoder failed: ") + opus_strerror(error));
    opus_encoder_ctl(encoder.get(), OPUS_SET_BITRATE(32'000));
    // The encoder's delay in samples goes into the header as the pre-skip, which tells a player
    // how much to drop at the start.
    opus_int32 lookahead = 0;
    opus_encoder_ctl(encoder.get(), OPUS_GET_LOOKAHEAD(&lookahead));

    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x564F524C);
    // Takes over after the initialisation, so the stream is also cleared when a write or an encode
    // throws.
    const std::unique_ptr<ogg_stream_state, decltype(&ogg_stream_clear)> streamOwner(&stream,
                                                                                     &ogg_stream_clear);
    ogg_int64_t packetNumber = 0;
    ogg_page page;
    // Forces out pages that are not full yet. A page points into the stream's own memory, so it is
    // written before the next one is asked for.
    const auto flush = [&] {
        while (ogg_stream_flush(&stream, &page) != 0)
            Write(output, page);
    };
    // libogg copies the packet's bytes, so the caller's array need not outlive the call.
    const auto put = [&](QByteArray& bytes, bool first, bool last, ogg_int64_t granule) {
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(bytes.data());
        packet.bytes = long(bytes.size());
        packet.b_o_s = first;
        packet.e_o_s = last;
        packet.granulepos = granule;
        packet.packetno = packetNumber++;
        if (ogg_stream_packetin(&stream, &packet) != 0)
            throw Error("Couldn't build the voice note's stream.");
    };

    // Version 1, one channel, pre-skip, input rate, no gain, mapping family 0: 8 + 1 + 1 + 2 + 4 +
    // 2 + 1 = 19 bytes, the least ReadOggOpus accepts.
    QByteArray head("OpusHead");
    head.append(char(1)).append(char(1));
    Put16(head, unsigned(lookahead));
    Put32(head, SampleRate);
    Put16(head, 0);
    head.append(char(0));
    put(head, true, false, 0);
    // Ogg Opus wants the first header alone on its page and the audio to begin on a fresh page
    // after the tags, hence a flush after each header.
    flush();

    QByteArray tags("OpusTags");
    const QByteArray vendor(opus_get_version_string());
    const QByteArray comment("ENCODER=VorleQuib Pro");
    Put32(tags, std::uint32_t(vendor.size()));
    tags.append(vendor);
    Put32(tags, 1);
    Put32(tags, std::uint32_t(comment.size()));
    tags.append(comment);
    put(tags, false, false, 0);
    flush();

    // Rounds up: 960 samples make one frame and 961 make two. No samples still make one silent
    // frame, so that a last packet exists to carry the end mark.
    const std::size_t frames = std::max<std::size_t>(1, (samples.size() + FrameSamples - 1) / FrameSamples);
    std::vector<float> frame(FrameSamples);
    QByteArray packet(4000, Qt::Uninitialized);
    for (std::size_t index = 0; index < frames; ++index) {
        const std::size_t from = index * FrameSamples;
        // The last frame is filled up with zeros: of 1000 samples, the second frame copies 40 and
        // leaves 920 silent.
        const std::size_t available =
            from < samples.size() ? std::min<std::size_t>(FrameSamples, samples.size() - from) : 0;
        std::fill(frame.begin(), frame.end(), 0.0f);
        std::copy_n(samples.begin() + std::ptrdiff_t(std::min(from, samples.size())), available, frame.begin());
        const opus_int32 length = opus_encode_float(encoder.get(), frame.data(), FrameSamples,
                                                    reinterpret_cast<unsigned char*>(packet.data()), 4000);
        if (length < 0)
            throw Error(QStringLiteral("The Opus encoder failed: ") + opus_strerror(length));
        QByteArray bytes = packet.left(length);
        // The position counts the samples up to the end of this packet: the third one carries 3 *
        // 960 = 2880.
        put(bytes, false, index + 1 == frames, ogg_int64_t(index + 1) * FrameSamples);
        while (ogg_stream_pageout(&stream, &page) != 0)
            Write(output, page);
    }
    flush();
}

std::vector<int> Levels(const std::vector<float>& samples, int count)
{
    std::vector<int> levels(std::size_t(std::max(count, 0)), 0);
    if (samples.empty() || count <= 0)
        return levels;
    const auto n = std::int64_t(samples.size());
    std::vector<double> loudness(std::size_t(count), 0.0);
    for (int i = 0; i < count; ++i) {
        // The spans meet without gap or overlap: 10 samples in 4 spans give 0-2, 2-5, 5-7 and
        // 7-10. With fewer samples than spans, some are empty and stay 0.
        const std::int64_t from = n * i / count;
        const std::int64_t to = n * (i + 1) / count;
        if (to <= from)
            continue;
        double sum = 0;
        for (std::int64_t s = from; s < to; ++s)
            sum += double(samples[std::size_t(s)]) * samples[std::size_t(s)];
        loudness[std::size_t(i)] = std::sqrt(sum / double(to - from));
    }
    // Near silence is left at 0 throughout; scaling it up would show noise as full bars, and a
    // loudest value of 0 would be a division by zero.
    const double loudest = *std::ranges::max_element(loudness);
    if (loudest <= 0.000001)
        return levels;
    for (int i = 0; i < count; ++i)
        levels[std::size_t(i)] = RoundEvenToInt(std::clamp(loudness[std::size_t(i)] / loudest, 0.0, 1.0) * 100);
    return levels;
}

double Meter(const std::vector<float>& samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (const float sample : samples)
        sum += double(sample) * sample;
    const double rms = std::sqrt(sum / double(samples.size()));
    // The floor keeps the logarithm finite for silence. An RMS of 0.1 is -20 dB and gives (-20 +
    // 50) / 50 = 0.6.
    const double decibels = 20 * std::log10(std::max(rms, 0.0000001));
    return std::clamp((decibels + 50) / 50, 0.0, 1.0);
}

} // namespace VorleQuib::VoiceAudio
