#include "VorleQuib.Platform/ChatApp/ChatApp.h"
#include "support/Support.h"

namespace VorleQuib {

TEST(ChatApp, KnowsTheChatProgramByTheStartOfItsName)
{
    const struct {
        const char* name;
        bool chat;
    } cases[] = {{"WhatsApp.exe", true}, {"whatsapp", true},        {"WHATSAPP.Root.exe", true},
                 {"whatsap", false},     {"MyWhatsApp.exe", false}, {"", false}};
    for (const auto& [name, chat] : cases)
        EXPECT_EQ(ChatApp::IsChatProgram(name), chat) << name;
}

TEST(ChatApp, AnswersWithoutTheApplication)
{
    // The throw-away desktop has neither the application nor a handler for its links.
    EXPECT_FALSE(ChatApp::Installed());
    EXPECT_FALSE(ChatApp::IsChatProgram(ChatApp::ForegroundProgram()));
}

} // namespace VorleQuib
