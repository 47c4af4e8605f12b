/*
 * Checks the decisions behind keyboard capture without starting a capture: what becomes of a key
 * event, which text counts as typed and whether a click ends capture. Most cases sit in tables of
 * input and expected answer, so a new rule needs only a new row.
 */
#include "VorleQuib.Platform/KeyboardCapture/KeyRules.h"
#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"

#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace VorleQuib::KeyRules;

// Alt with Control is how AltGr shows itself, so Tab with both is delivered, while Tab with Alt
// alone switches windows and ends capture. The release of a letter is swallowed because its press
// was: passed on, it would reach the other program without a press before it.
TEST(KeyRules, DecidesWhatCaptureTakes)
{
    const struct {
        const char* name;
        KeyEvent event;
        KeyDecision decision;
    } cases[] = {
        {"a letter", {.VirtualKey = 65}, KeyDecision::Deliver},
        {"its release", {.VirtualKey = 65, .Released = true}, KeyDecision::Swallow},
        {"Enter", {.VirtualKey = 13}, KeyDecision::Deliver},
        {"sent by software", {.VirtualKey = 65, .Injected = true}, KeyDecision::PassOn},
        {"Shift", {.VirtualKey = 16}, KeyDecision::PassOn},
        {"right Alt", {.VirtualKey = 165}, KeyDecision::PassOn},
        {"Caps Lock", {.VirtualKey = 20}, KeyDecision::PassOn},
        {"Print Screen", {.VirtualKey = 44}, KeyDecision::PassOn},
        {"the Windows key", {.VirtualKey = 91}, KeyDecision::PassOn},
        {"F5", {.VirtualKey = 116}, KeyDecision::PassOn},
        {"F24", {.VirtualKey = 135}, KeyDecision::PassOn},
        {"volume up", {.VirtualKey = 175}, KeyDecision::PassOn},
        {"play", {.VirtualKey = 179}, KeyDecision::PassOn},
        {"Alt+Tab", {.VirtualKey = 9, .AltDown = true}, KeyDecision::EndAndPassOn},
        {"Alt+Esc", {.VirtualKey = 27, .AltDown = true}, KeyDecision::EndAndPassOn},
        {"Ctrl+Esc", {.VirtualKey = 27, .ControlDown = true}, KeyDecision::EndAndPassOn},
        {"AltGr+Tab", {.VirtualKey = 9, .AltDown = true, .ControlDown = true}, KeyDecision::Deliver},
        {"Tab", {.VirtualKey = 9}, KeyDecision::Deliver},
        {"Ctrl+A", {.VirtualKey = 65, .ControlDown = true}, KeyDecision::Deliver},
    };
    for (const auto& [name, event, decision] : cases)
        EXPECT_EQ(Decide(event), decision) << name;
}

TEST(KeyRules, TextWithControlCharactersTypesNothing)
{
    EXPECT_EQ(TypedText("A"), "A");
    EXPECT_EQ(TypedText(QString::fromUtf8("ü")), QString::fromUtf8("ü"));
    EXPECT_EQ(TypedText("\r"), "");
    EXPECT_EQ(TypedText("\b"), "");
    // Delete is a control character as well, although its code lies above the printable ASCII
    // range and not below 0x20.
    EXPECT_EQ(TypedText(QString(QChar(0x7F))), "");
    // One control character empties the whole text; the letter before it is not kept.
    EXPECT_EQ(TypedText("a\x1b"), "");
    EXPECT_EQ(TypedText(""), "");
}

TEST(KeyRules, OnlyAClickOutsideTheCurrentRegionEnds)
{
    // The pill: a small shape in the middle of a window as wide as the display.
    const QRegion pill = QRegion(860, 0, 200, 40) + QRegion(900, 40, 120, 8);
    // The upper part covers x 860 to 1059 and y 0 to 39, so (1059, 39) is its last pixel and
    // (1060, 10) is just outside. The lower part starts at x 900, which leaves (880, 44) outside
    // although it is within the shape's bounding box. Without a region no click can be judged to
    // be outside, so capture goes on.
    const struct {
        QPoint point;
        std::optional<QRegion> region;
        bool ends;
    } cases[] = {
        {{900, 10}, pill, false},
        {{860, 0}, pill, false},
        {{1059, 39}, pill, false},
        {{1060, 10}, pill, true},
        {{880, 44}, pill, true},
        // Inside the window's band but beside the shape, such as another program's address bar.
        {{100, 100}, pill, true},
        {{100, 100}, std::nullopt, false},
    };
    for (const auto& [point, region, ends] : cases)
        EXPECT_EQ(ClickEnds(point, region), ends) << point.x() << "," << point.y();
}

TEST(KeyRules, CapturedKeyReadsAsItsFields)
{
    // The outer parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((CapturedKey{65, "A", false, true}).ToString(),
              "CapturedKey { VirtualKey = 65, Text = A, Control = False, Shift = True }");
}
