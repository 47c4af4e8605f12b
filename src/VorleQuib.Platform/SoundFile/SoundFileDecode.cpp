/*
 * Reads a sound file into interleaved floats. DecodeSoundFile looks at the first 12 bytes: a RIFF
 * WAVE file goes to ReadWave, which walks its chunks, and anything else goes to DecodeWithSystem.
 * ReadWave needs the format chunk before the data chunk and returns at the first data chunk it
 * meets. Both ways are held to the same limit by CheckSoundLength.
 */
#include "VorleQuib.Platform/SoundFile/SoundFile.h"
#include "VorleQuib.Platform/SoundFile/SystemSoundDecoder.h"

#include <QFile>

#include <cstring>

namespace VorleQuib {

namespace {

// Builds a little-endian number of up to four bytes, starting from the last: the bytes 44 AC 00 00
// give 0xAC44, or 44100. The caller makes sure that `size` bytes are there.
std::uint32_t Little(const char* bytes, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[i]);
    return value;
}

constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t FloatFormat = 3;
constexpr std::uint16_t ExtensibleFormat = 0xFFFE;

} // namespace

// Counts frames, so the number of channels plays no part: at 44100 Hz the limit is 10800 * 44100 =
// 476280000 frames, and a sound of exactly that length passes. The product is 64-bit because at
// 384000 Hz it would no longer fit in 32 signed bits.
void CheckSoundLength(std::int64_t frames, std::int32_t sampleRate, const QString& path)
{
    if (frames > MaxSoundSeconds * std::int64_t(sampleRate))
        throw AudioError(QStringLiteral("%1 lasts longer than %2 hours").arg(path).arg(MaxSoundSeconds / 3600));
}

DecodedSound ReadWave(const QByteArray& bytes, const QString& path)
{
    const auto refuse = [&path](const QString& why) {
        return AudioError(path + " is not a WAV file we read: " + why);
    };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        throw refuse("no RIFF WAVE header");
    int format = 0;
    int channels = 0;
    int bits = 0;
    std::int32_t rate = 0;
    qsizetype at = 12;
    // A chunk is a four-byte id, a four-byte length and the body. Ids other than the two below are
    // stepped over.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qsizetype(Little(bytes.constData() + at + 4, 4));
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            // The fixed fields take 16 bytes, the last of them being the bits at offset 14.
            if (size < 16 || body + size > bytes.size())
                throw refuse("a short format chunk");
            const char* fmt = bytes.constData() + body;
            format = int(Little(fmt, 2));
            channels = int(Little(fmt + 2, 2));
            rate = std::int32_t(Little(fmt + 4, 4));
            bits = int(Little(fmt + 14, 2));
            // The extensible form names its real format in the first two bytes of its sub-format.
            if (format == ExtensibleFormat && size >= 26)
                format = int(Little(fmt + 24, 2));
        } else if (id == "data") {
            // Zero still means that no format chunk has been seen; the checks and the sample width
            // below depend on its fields.
            if (format == 0)
                throw refuse("data before the format");
            if ((format != PcmFormat && format != FloatFormat) || channels < 1 || rate <= 0 ||
                !(format == PcmFormat ? bits == 8 || bits == 16 || bits == 24 || bits == 32 : bits == 32))
                throw refuse(QStringLiteral("format %1 with %2 bits").arg(format).arg(bits));
            const int width = bits / 8;
            // A writer that never came back to fill in the length leaves it too large: take what is there.
            const qsizetype length = std::min<qsizetype>(size, bytes.size() - body);
            // Rounds down, so an incomplete last frame is dropped: 1003 bytes of 16-bit stereo
            // give 1003 / 4 = 250 frames.
            const qsizetype frames = length / (width * channels);
            DecodedSound sound;
            sound.SampleRate = rate;
            sound.Channels = std::min(channels, 2);
            CheckSoundLength(frames, rate, path);
            sound.Samples.reserve(std::size_t(frames) * std::size_t(sound.Channels));
            const char* data = bytes.constData() + body;
            for (qsizetype frame = 0; frame < frames; ++frame) {
                for (int channel = 0; channel < sound.Channels; ++channel) {
                    // Steps by the file's own channel count, which passes over the channels that
                    // are not kept: with six 16-bit channels, channel 1 of frame 2 starts at byte
                    // (2 * 6 + 1) * 2 = 26.
                    const char* sample = data + (frame * channels + channel) * width;
                    float value = 0;
                    if (format == FloatFormat) {
                        std::memcpy(&value, sample, sizeof value);
                    } else if (width == 1) {
                        // Samples of 8 bits are unsigned with silence at 128: 0 becomes -1 and 192
                        // becomes 0.5.
                        value = (float(std::uint8_t(sample[0])) - 128.0f) / 128.0f;
                    } else {
                        // Sign-extend from the top byte, then scale the full range to -1..1.
                        const std::uint32_t raw = Little(sample, width) << (32 - bits);
                        // For example, the 16-bit sample 0xC000 was shifted to 0xC0000000, which
                        // gives -0.5 here.
                        value = float(std::int32_t(raw)) / 2147483648.0f;
                    }
                    sound.Samples.push_back(value);
                }
            }
            if (sound.Samples.empty())
                throw AudioError("no sound in " + path);
            return sound;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    throw refuse("no sound data");
}

DecodedSound DecodeSoundFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AudioError("cannot open " + path + ": " + file.errorString());
    // Peeking leaves the read position at the start, so ReadWave still gets the header.
    const QByteArray head = file.peek(12);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return ReadWave(file.readAll(), path);
    file.close();
    DecodedSound sound = DecodeWithSystem(path);
    CheckSoundLength(std::int64_t(sound.Frames()), sound.SampleRate, path);
    return sound;
}

} // namespace VorleQuib
