/*
 * Drives the Windows hooks with input from SendInput. Keys sent this way are counted by capture
 * but not given to the owner, so KeysReached is what shows that the hook saw them, while clicks
 * inside and outside the region test how capture ends. The log lines of one run are collected as
 * well.
 */
#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace VorleQuib;

// Input sent by SendInput is marked as injected: keys pass through the hook untouched, clicks count as clicks.

namespace {

void SendKey(WORD key)
{
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void Click(int x, int y)
{
    // The button events carry no position and happen where the cursor is, so it moves first.
    SetCursorPos(x, y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

} // namespace

TEST(KeyboardCaptureOnWindows, HooksSeeInjectedKeysPassAndAClickOutsideEnds)
{
    QStringList lines;
    Log::Listen([&](const QString& line) { lines << line; });
    std::vector<CapturedKey> keys;
    int ends = 0;
    ASSERT_TRUE(KeyboardCapture::Start([] { return std::optional(QRegion(800, 0, 320, 60)); },
                                       [&](const CapturedKey& key) { keys.push_back(key); }, [&] { ++ends; }));
    EXPECT_TRUE(KeyboardCapture::IsOn());

    SendKey('A');
    // One press and one release make 2. The count goes on through the test, so B brings it to 4.
    EXPECT_TRUE(WaitUntil([] { return KeyboardCapture::KeysReached() >= 2; }, Seconds(10)));
    EXPECT_TRUE(keys.empty());

    Click(900, 30);
    // B follows the click, which lies inside the region; once B has been counted, capture should
    // still be on.
    SendKey('B');
    EXPECT_TRUE(WaitUntil([] { return KeyboardCapture::KeysReached() >= 4; }, Seconds(10)));
    EXPECT_TRUE(KeyboardCapture::IsOn());

    Click(100, 100);
    EXPECT_TRUE(WaitUntil([] { return !KeyboardCapture::IsOn(); }, Seconds(10)));
    EXPECT_EQ(ends, 1);
    Log::Listen(nullptr);
    // With two lines or more, the first and the last cannot be the same one.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.front().startsWith("keyboard capture: on (front: ")) << lines.front();
    EXPECT_TRUE(lines.back().startsWith("keyboard capture: off (")) << lines.back();
    KeyboardCapture::Stop();
}

TEST(KeyboardCaptureOnWindows, StopForgetsTheOwner)
{
    int ends = 0;
    ASSERT_TRUE(KeyboardCapture::Start([] { return std::optional(QRegion()); }, [](const CapturedKey&) {},
                                       [&] { ++ends; }));
    KeyboardCapture::Stop();
    // Stopping twice is allowed, and neither call reports an end to the owner.
    KeyboardCapture::Stop();
    EXPECT_FALSE(KeyboardCapture::IsOn());
    EXPECT_EQ(ends, 0);
    // This program is not less privileged than anything on Wine's desktop.
    EXPECT_FALSE(KeyboardCapture::BlockedByElevation());
}
