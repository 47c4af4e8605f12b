#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace VorleQuib::ChatBridge {

/// One Opus packet with its length in samples at 48 kHz, which is never 0 for a kept packet.
struct OpusPacket {
    QByteArray Data;
    int Frames = 0;

    bool operator==(const OpusPacket&) const = default;
};

/// The packets of a voice note taken out of its container, with the timing that must survive repackaging.
struct OpusStream {
    int Channels = 1;
    /// Samples at 48 kHz that decoding drops at the start.
    int PreSkip = 0;
    /// The rate of the audio before encoding, for information only.
    std::uint32_t InputRate = 48000;
    std::vector<OpusPacket> Packets;
    /// Samples at 48 kHz after the pre-skip that are audio; 0 when not known (then all but the pre-skip).
    std::int64_t ValidFrames = 0;

    std::int64_t Total() const;
    /// Whole seconds, halves away from zero, and at least 1 for a stream with any audio.
    std::int64_t Seconds() const;
};

/// What a reader found wrong, in the words that reach a send's result line.
struct ContainerError {
    QString Text;
};

template <class T>
using ContainerResult = std::variant<T, ContainerError>;

/// The samples at 48 kHz in one Opus packet, from its table-of-contents byte; 0 when it cannot be told.
int OpusFrames(QByteArrayView packet);

/// A voice note in Ogg. Limits nothing but what the bytes hold; the bytes are bounded by the caller.
ContainerResult<OpusStream> ReadOggOpus(QByteArrayView bytes);
QByteArray WriteOggOpus(const OpusStream& stream);

/// A voice note in Apple's Core Audio Format. `stream` must hold at least one packet.
QByteArray WriteCaf(const OpusStream& stream);
ContainerResult<OpusStream> ReadCafOpus(QByteArrayView bytes);

/// The Ogg page checksum: polynomial 0x04C11DB7, most significant bit first, no inversion.
std::uint32_t OggChecksum(QByteArrayView page);

} // namespace VorleQuib::ChatBridge
