/*
 * Presses the chord with one SendInput call of six events: three keys down, then three up.
 */
#include "SystemKeys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <vector>

void PressCtrlShift1()
{
    std::vector<INPUT> inputs;
    for (const WORD key : std::initializer_list<WORD>{VK_CONTROL, VK_SHIFT, WORD(0x31)})
        inputs.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = key}});
    // Released in reverse, so both modifiers stay down until the 1 is up.
    for (const WORD key : std::initializer_list<WORD>{WORD(0x31), VK_SHIFT, VK_CONTROL})
        inputs.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = key, .dwFlags = KEYEVENTF_KEYUP}});
    ASSERT_EQ(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}
