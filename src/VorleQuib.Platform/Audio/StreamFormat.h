#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

namespace VorleQuib {

/// The readable summary of a sound device's wave format.
struct StreamFormat {
    std::int32_t Channels = 0;
    std::int32_t SampleRate = 0;
    std::int32_t BitsPerSample = 0;
    /// Bytes per frame.
    std::int32_t BlockAlign = 0;
    bool IsFloat = false;

    /// The summary of a wave format as the system stores it (the 18-byte header, perhaps followed by the 22
    /// bytes of the extensible form). A buffer too short for the header gives an empty format.
    static StreamFormat From(std::span<const std::byte> waveFormat);

    /// Samples at the given rate and channel count as 32-bit floats, which is what every stream hands over.
    static StreamFormat Float(std::int32_t sampleRate, std::int32_t channels);

    /// "StreamFormat { Channels = 2, SampleRate = 48000, BitsPerSample = 32, BlockAlign = 8, IsFloat = True }"
    QString ToString() const;

    bool operator==(const StreamFormat&) const = default;
};

/// The size of the plain wave format header.
inline constexpr std::size_t WaveFormatSize = 18;

/// Clears `buffer` and writes the wave format of interleaved 32-bit float samples into its first 18 bytes.
void WriteFloatFormat(std::span<std::byte, WaveFormatSize> buffer, std::int32_t sampleRate,
                      std::int32_t channels);

/// The message of a failed system call: "GetBuffer failed: 0x88890004".
QString CallFailedMessage(const QString& call, std::uint32_t code);

} // namespace VorleQuib
