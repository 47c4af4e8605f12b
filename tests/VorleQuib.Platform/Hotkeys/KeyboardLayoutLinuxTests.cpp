#include "VorleQuib.Platform/Hotkeys/KeyboardLayout.h"

#include "support/Support.h"

#include <QProcess>

namespace VorleQuib {
namespace {

/// The server's layout for one test.
class Layout {
public:
    explicit Layout(const QString& name) { Set(name); }
    ~Layout() { Set("us"); }

private:
    static void Set(const QString& name) { ASSERT_EQ(QProcess::execute("setxkbmap", {name}), 0); }
};

} // namespace

TEST(KeyboardLayoutLinux, TellsWhatKeysTypeOnTheLayoutInUse)
{
    const Layout us("us");
    // Only the extra key beside the left Shift of a 105-key keyboard types with AltGr here (a bar).
    EXPECT_EQ(KeyboardLayout::AltGrKeys(), std::set<std::uint32_t>{0xE2});
    const struct {
        std::uint32_t key;
        char32_t typed;
    } cases[] = {{'A', U'a'},   {'7', U'7'}, {0xBA, U';'}, {0xBD, U'-'},
                 {0xDE, U'\''}, {32, U' '},  {112, 0},     {0xE9, 0}};
    for (const auto& [key, typed] : cases)
        EXPECT_EQ(KeyboardLayout::CharacterOf(key), typed) << key;

    EXPECT_EQ(KeyboardLayout::VirtualKeyOf('q'), std::uint32_t('Q'));
    EXPECT_EQ(KeyboardLayout::VirtualKeyOf(0xffc1), 115u); // F4
    EXPECT_EQ(KeyboardLayout::VirtualKeyOf(0xffab), 107u); // keypad +
    // The modifier keys as Windows names them, so that a recorder knows them for what they are; AltGr is the
    // right Alt.
    EXPECT_EQ(KeyboardLayout::VirtualKeyOf(0xffe3), 162u);   // left Control
    EXPECT_EQ(KeyboardLayout::VirtualKeyOf(0xffeb), 91u);    // left Super
    EXPECT_EQ(KeyboardLayout::VirtualKeyOf(0xfe03), 165u);   // AltGr
    EXPECT_EQ(KeyboardLayout::VirtualKeyOf(0x1008ff2f), 0u); // a key without a virtual key
}

TEST(KeyboardLayoutLinux, FindsTheKeysThatTypeWithAltGrOnAGermanLayout)
{
    const Layout german("de");
    const std::set<std::uint32_t> altGr = KeyboardLayout::AltGrKeys();
    // @ on Q, € on E, { on 7.
    for (const std::uint32_t key : {'Q', 'E', '7'})
        EXPECT_TRUE(altGr.contains(key)) << key;
    EXPECT_FALSE(altGr.contains(std::uint32_t(0xffe9)));
    // Y and Z trade places; the virtual key follows the letter.
    EXPECT_EQ(KeyboardLayout::CharacterOf('Z'), U'z');
    EXPECT_EQ(KeyboardLayout::VirtualKeyOf(0xfc), 0u); // ü has no US key
}

} // namespace VorleQuib
