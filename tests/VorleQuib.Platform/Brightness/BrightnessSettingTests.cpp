/*
 * Feeds hand-built notifications to the parser. A whole one gives its value, while a short length,
 * another identifier or a cut buffer each gives nothing.
 */
#include "VorleQuib.Platform/Brightness/BrightnessMonitor.h"

#include "support/Support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace VorleQuib;

namespace {

std::vector<std::byte> Notification(const std::array<std::uint8_t, 16>& guid, std::uint32_t length,
                                    std::uint32_t value)
{
    // 16 bytes of identifier, 4 of length and 4 of value make 24. Both numbers are copied in the
    // machine's own byte order.
    std::vector<std::byte> bytes(24);
    std::memcpy(bytes.data(), guid.data(), 16);
    std::memcpy(bytes.data() + 16, &length, 4);
    std::memcpy(bytes.data() + 20, &value, 4);
    return bytes;
}

constexpr std::array<std::uint8_t, 16> Brightness{0xC6, 0xE2, 0xFE, 0x8F, 0x01, 0x2D, 0xBE, 0x46,
                                                  0xAD, 0xB9, 0x39, 0x8A, 0xDD, 0xC5, 0xB4, 0xFF};

} // namespace

TEST(BrightnessSetting, ReadsOnlyTheBrightnessSettingWithFourBytesOfData)
{
    EXPECT_EQ(BrightnessSetting::Parse(Notification(Brightness, 4, 70)), 70u);
    EXPECT_FALSE(BrightnessSetting::Parse(Notification(Brightness, 3, 70))) << "too short";
    auto other = Brightness;
    other[15] = 0;
    EXPECT_FALSE(BrightnessSetting::Parse(Notification(other, 4, 70))) << "another setting";
    auto cut = Notification(Brightness, 4, 70);
    // 22 bytes leave only two of the value's four, though the length field still says 4.
    cut.resize(22);
    EXPECT_FALSE(BrightnessSetting::Parse(cut)) << "a length the bytes do not hold";
}
