#include "VorleQuib.Platform/Brightness/BrightnessMonitor.h"

#include <array>
#include <cstring>

namespace VorleQuib {
namespace {

/// 8FFEE2C6-2D01-46BE-ADB9-398ADDC5B4FF in the byte order of a GUID in memory.
constexpr std::array<std::uint8_t, 16> BrightnessGuid{0xC6, 0xE2, 0xFE, 0x8F, 0x01, 0x2D, 0xBE, 0x46,
                                                      0xAD, 0xB9, 0x39, 0x8A, 0xDD, 0xC5, 0xB4, 0xFF};
constexpr std::size_t HeaderSize = 16 + 4;

} // namespace

std::optional<std::uint32_t> BrightnessSetting::Parse(std::span<const std::byte> notification)
{
    if (notification.size() < HeaderSize || std::memcmp(notification.data(), BrightnessGuid.data(), 16) != 0)
        return std::nullopt;
    std::uint32_t length = 0;
    std::memcpy(&length, notification.data() + 16, 4);
    if (length < 4 || notification.size() < HeaderSize + 4)
        return std::nullopt;
    std::uint32_t percent = 0;
    std::memcpy(&percent, notification.data() + HeaderSize, 4);
    return percent;
}

} // namespace VorleQuib
