#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace VorleQuib {

/// A sound file read whole: interleaved samples of one channel or two (left first).
struct DecodedSound {
    std::int32_t SampleRate = 0;
    int Channels = 2;
    std::vector<float> Samples;

    std::size_t Frames() const { return Channels > 0 ? Samples.size() / std::size_t(Channels) : 0; }
};

/// The longest sound read whole: a stranger's file must not fill the memory.
inline constexpr std::int64_t MaxSoundSeconds = 3 * 3600;

/// Decodes the sound formats that a system library knows. Each system has its own.
class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;

    /// Reads `path` whole as one channel (a mono file) or two (the first two of any other). Throws
    /// std::exception with the reason when it cannot be read, holds no sound, or lasts over MaxSoundSeconds.
    virtual DecodedSound Decode(const QString& path) = 0;
};

} // namespace VorleQuib
