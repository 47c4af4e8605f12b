#include "VorleQuib.Platform/Audio/StreamFormat.h"

#include <array>
#include <cstring>

namespace VorleQuib {
namespace {

constexpr std::uint16_t FloatTag = 3;
constexpr std::uint16_t ExtensibleTag = 0xFFFE;
constexpr std::size_t ExtensionSize = 22;

// The sub-format of IEEE float samples, 00000003-0000-0010-8000-00aa00389b71, in its stored byte order.
constexpr std::array<std::uint8_t, 16> FloatSubFormat = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                         0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

std::uint32_t Read(std::span<const std::byte> bytes, std::size_t offset, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint32_t(std::to_integer<std::uint8_t>(bytes[offset + i])) << (8 * i);
    return value;
}

void Write(std::span<std::byte> bytes, std::size_t offset, std::size_t width, std::uint32_t value)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes[offset + i] = std::byte((value >> (8 * i)) & 0xFF);
}

} // namespace

StreamFormat StreamFormat::From(std::span<const std::byte> waveFormat)
{
    if (waveFormat.size() < WaveFormatSize)
        return {};
    StreamFormat format{
        .Channels = std::int32_t(Read(waveFormat, 2, 2)),
        .SampleRate = std::int32_t(Read(waveFormat, 4, 4)),
        .BitsPerSample = std::int32_t(Read(waveFormat, 14, 2)),
        .BlockAlign = std::int32_t(Read(waveFormat, 12, 2)),
    };
    const auto tag = Read(waveFormat, 0, 2);
    const auto extra = Read(waveFormat, 16, 2);
    if (tag == FloatTag) {
        format.IsFloat = true;
    } else if (tag == ExtensibleTag && extra >= ExtensionSize &&
               waveFormat.size() >= WaveFormatSize + ExtensionSize) {
        // After the header: valid bits (2), channel mask (4), then the sub-format.
        const auto subFormat = waveFormat.subspan(WaveFormatSize + 6, FloatSubFormat.size());
        format.IsFloat = std::memcmp(subFormat.data(), FloatSubFormat.data(), FloatSubFormat.size()) == 0;
    }
    return format;
}

StreamFormat StreamFormat::Float(std::int32_t sampleRate, std::int32_t channels)
{
    return {.Channels = channels,
            .SampleRate = sampleRate,
            .BitsPerSample = 32,
            .BlockAlign = channels * 4,
            .IsFloat = true};
}

QString StreamFormat::ToString() const
{
    return QStringLiteral("StreamFormat { Channels = %1, SampleRate = %2, BitsPerSample = %3, BlockAlign = %4, "
                          "IsFloat = %5 }")
        .arg(Channels)
        .arg(SampleRate)
        .arg(BitsPerSample)
        .arg(BlockAlign)
        .arg(IsFloat ? "True" : "False");
}

void WriteFloatFormat(std::span<std::byte, WaveFormatSize> buffer, std::int32_t sampleRate,
                      std::int32_t channels)
{
    std::fill(buffer.begin(), buffer.end(), std::byte{0});
    const auto rate = std::uint32_t(sampleRate);
    const auto count = std::uint32_t(channels);
    Write(buffer, 0, 2, FloatTag);
    Write(buffer, 2, 2, count);
    Write(buffer, 4, 4, rate);
    Write(buffer, 8, 4, rate * count * 4);
    Write(buffer, 12, 2, count * 4);
    Write(buffer, 14, 2, 32);
}

QString CallFailedMessage(const QString& call, std::uint32_t code)
{
    return call + QStringLiteral(" failed: 0x") + QString::number(code, 16).rightJustified(8, '0').toUpper();
}

} // namespace VorleQuib
