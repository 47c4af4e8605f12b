/*
 * Checks the last decision before a reply is pasted into an agent's console, where one
 * unfavourable condition is enough to refuse.
 */
#include "VorleQuib.Core/Agents/AgentReplyGate.h"

#include <gtest/gtest.h>

namespace VorleQuib {

TEST(AgentReplyGate, PastesOnlyIntoARunningAgentsConsoleWhileTheClipboardHoldsTheReply)
{
    // A moment holds, in order, whether the console is in front, whether a modifier is held,
    // whether the agent runs, and the clipboard text. An unknown process state permits the paste;
    // a known end forbids it.
    const struct {
        const char* name;
        AgentPasteMoment moment;
        bool paste;
    } cases[] = {
        {"all as expected", {true, false, true, "make it so"}, true},
        {"an agent whose process is not known", {true, false, std::nullopt, "make it so"}, true},
        {"another window in front", {false, false, true, "make it so"}, false},
        {"a modifier held", {true, true, true, "make it so"}, false},
        {"the agent has ended, leaving its shell", {true, false, false, "make it so"}, false},
        {"another program took the clipboard", {true, false, true, "rm -rf ~"}, false},
        {"the clipboard was emptied", {true, false, true, ""}, false},
    };
    for (const auto& [name, moment, paste] : cases)
        EXPECT_EQ(AgentReplyGate::MayPaste(moment, "make it so"), paste) << name;
}

} // namespace VorleQuib
