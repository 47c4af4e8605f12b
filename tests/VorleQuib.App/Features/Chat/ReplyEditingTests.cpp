#include "VorleQuib.App/Features/Chat/ReplyEditing.h"
#include "VorleQuib.App/Features/Chat/ReplyKeyboard.h"

#include <gtest/gtest.h>

namespace VorleQuib {

namespace {

using ReplyEditing::EffectOf;
using ReplyEditing::KeyEffect;
using Kind = KeyEffect::Kind;

CapturedKey Key(int virtualKey, QString text = {}, bool control = false, bool shift = false)
{
    return {virtualKey, std::move(text), control, shift};
}

} // namespace

TEST(ReplyEditing, CapturedKeysEditTheBoxAsItsOwnKeysWould)
{
    const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x82"); // "a" and a surrogate pair
    const struct {
        const char* name;
        QString text;
        ReplyEditing::Selection selection;
        CapturedKey key;
        KeyEffect effect;
    } cases[] = {
        {"Control+Backspace at the end deletes the last word",
         "hello world",
         {11, 0},
         Key(8, {}, true),
         {Kind::Replace, {6, 5}, {}}},
        {"Control+Backspace after spaces takes them and the word",
         "hello   x",
         {8, 0},
         Key(8, {}, true),
         {Kind::Replace, {0, 8}, {}}},
        {"Backspace after a surrogate pair takes both halves",
         emoji,
         {3, 0},
         Key(8),
         {Kind::Replace, {1, 2}, {}}},
        {"Backspace at the start does nothing", "abc", {0, 0}, Key(8), {}},
        {"Backspace deletes a selection", "abcde", {1, 3}, Key(8), {Kind::Replace, {1, 3}, {}}},
        {"Delete before a surrogate pair takes both halves",
         emoji,
         {1, 0},
         Key(46),
         {Kind::Replace, {1, 2}, {}}},
        {"Delete at the end does nothing", "abc", {3, 0}, Key(46), {}},
        {"Left after a surrogate pair goes before it", emoji, {3, 0}, Key(37), {Kind::Select, {1, 0}, {}}},
        {"Left with a selection goes to its start", "abcde", {1, 3}, Key(37), {Kind::Select, {1, 0}, {}}},
        {"Right with a selection goes to its end", "abcde", {1, 3}, Key(39), {Kind::Select, {4, 0}, {}}},
        {"Shift+Left moves as if nothing were selected",
         "abcde",
         {1, 3},
         Key(37, {}, false, true),
         {Kind::Select, {0, 0}, {}}},
        {"Shift+Right moves as if nothing were selected",
         "abcde",
         {1, 3},
         Key(39, {}, false, true),
         {Kind::Select, {5, 0}, {}}},
        {"Control+Right goes past the next word",
         "one two",
         {0, 0},
         Key(39, {}, true),
         {Kind::Select, {3, 0}, {}}},
        {"Home and Up go to the start", "abc", {2, 0}, Key(38), {Kind::Select, {0, 0}, {}}},
        {"End and Down go to the end", "abc", {0, 0}, Key(40), {Kind::Select, {3, 0}, {}}},
        {"Control+A selects everything", "abc", {1, 0}, Key(65, {}, true), {Kind::Select, {0, 3}, {}}},
        {"Control+C without a selection leaves the clipboard", "abc", {1, 0}, Key(67, {}, true), {}},
        {"Control+X cuts the selection", "abc", {0, 2}, Key(88, {}, true), {Kind::Cut, {0, 2}, {}}},
        {"Control+V pastes over the selection", "abc", {1, 1}, Key(86, {}, true), {Kind::Paste, {1, 1}, {}}},
        {"Control+Z does nothing", "abc", {3, 0}, Key(90, {}, true), {}},
        {"Control+Y does nothing", "abc", {3, 0}, Key(89, {}, true), {}},
        // Capture reports Control only without Alt, so AltGr arrives as a plain key with its text.
        {"An AltGr character types",
         "abc",
         {3, 0},
         Key(69, QString::fromUtf8("\xE2\x82\xAC")),
         {Kind::Replace, {3, 0}, QString::fromUtf8("\xE2\x82\xAC")}},
        {"A character replaces the selection", "abcde", {1, 3}, Key(88, "x"), {Kind::Replace, {1, 3}, "x"}},
        {"A key without text types nothing", "abc", {3, 0}, Key(112), {}},
        {"Enter sends", "abc", {3, 0}, Key(13), {Kind::Send, {}, {}}},
        {"Escape dismisses", "abc", {3, 0}, Key(27), {Kind::Dismiss, {}, {}}},
        {"A selection past the text is held within it", "abc", {9, 4}, Key(8), {Kind::Replace, {2, 1}, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectOf(c.text, c.selection, c.key), c.effect) << c.name;
}

TEST(ReplyEditing, PastedLinesBecomeOneLine)
{
    EXPECT_EQ(ReplyEditing::OneLine("a\r\nb\nc"), "a b c");
    EXPECT_EQ(ReplyEditing::OneLine("a\rb"), "a b");
}

TEST(ReplyKeyboard, ThePointerIsOnTheWindowOnlyWhereItTakesClicks)
{
    // The overlay spans the display's width at its top; it takes clicks only on its pill and card.
    const QRegion region(QRect(760, 0, 400, 300));
    const struct {
        std::optional<PixelPoint> cursor;
        bool on;
    } cases[] = {
        {PixelPoint{900, 100}, true},
        {PixelPoint{760, 0}, true},
        // Another program near the top of the screen, inside the window's rectangle but not its region.
        {PixelPoint{40, 10}, false},
        {PixelPoint{1160, 100}, false},
        {PixelPoint{900, 300}, false},
        {std::nullopt, false},
    };
    for (const auto& [cursor, on] : cases)
        EXPECT_EQ(ReplyKeyboard::PointerOnWindow(cursor, region), on) << (cursor ? cursor->X : -1);
    EXPECT_FALSE(ReplyKeyboard::PointerOnWindow(PixelPoint{900, 100}, std::nullopt));
}

} // namespace VorleQuib
