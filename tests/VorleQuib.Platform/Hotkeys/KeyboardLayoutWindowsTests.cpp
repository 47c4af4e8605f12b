#include "VorleQuib.Platform/Hotkeys/KeyboardLayout.h"

#include "support/Support.h"

namespace VorleQuib {

TEST(KeyboardLayoutWindows, TellsWhatKeysTypeOnTheLayoutInUse)
{
    // The virtual keys name US keys here, as on the test machine's layout.
    const struct {
        std::uint32_t key;
        char32_t typed;
    } cases[] = {{0xBA, U';'}, {0xBD, U'-'}, {0xDE, U'\''}, {32, U' '}, {112, 0}, {'7', U'7'}};
    for (const auto& [key, typed] : cases)
        EXPECT_EQ(KeyboardLayout::CharacterOf(key), typed) << key;
    EXPECT_TRUE(KeyboardLayout::AltGrKeys().empty());
    EXPECT_EQ(KeyboardLayout::VirtualKeyOf(0xBA), 0xBAu);
}

} // namespace VorleQuib
