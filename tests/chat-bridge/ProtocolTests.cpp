#include "chat-bridge/Command.h"
#include "chat-bridge/EventWriter.h"
#include "chat-bridge/Jid.h"
#include "chat-bridge/Options.h"

#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace VorleQuib::ChatBridge;

TEST(ChatBridgeLines, WritesSortedCompactObjectsWithoutHtmlEscapes)
{
    std::string written;
    EventWriter out([&](std::string_view line) { written += line; });
    out.State("connecting");
    out.State("disconnected", "keepalive");
    out.Emit({{"type", "qr"}, {"code", "a<b>&c\"\u2028\u2029\x01"}, {"timeout", 20}});
    EXPECT_EQ(written,
              "{\"protocol\":2,\"state\":\"connecting\",\"type\":\"state\"}\n"
              "{\"detail\":\"keepalive\",\"protocol\":2,\"state\":\"disconnected\",\"type\":\"state\"}\n"
              "{\"code\":\"a<b>&c\\\"\\u2028\\u2029\\u0001\",\"timeout\":20,\"type\":\"qr\"}\n");
}

TEST(ChatBridgeLines, ReadsCommandKeysWithoutRegardToCaseAndSkipsWrongTypes)
{
    const auto send = Command::Parse(R"({"Cmd":"send","TEXT":"hi","id":"r1","chat":"1@s.whatsapp.net",)"
                                     R"("ids":["A"],"levels":[1,2],"seconds":3,"extra":{}})");
    ASSERT_TRUE(send);
    EXPECT_EQ(send->Cmd, "send");
    EXPECT_EQ(send->Text, "hi");
    EXPECT_EQ(send->IDs, std::vector<std::string>{"A"});
    EXPECT_EQ(send->Levels, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(send->Seconds, 3);
    EXPECT_EQ(Command::Parse(R"({"cmd":"x","CMD":"y"})")->Cmd, "x");

    for (const char* bad :
         {"not json", "[1]", R"({"cmd":1})", R"({"ids":"A"})", R"({"seconds":"3"})", R"({"levels":[1.5]})"})
        EXPECT_FALSE(Command::Parse(bad)) << bad;
}

TEST(ChatBridgeFlags, TakesOneOrTwoDashesValuesAfterEqualsOrNextAndRejectsTheUnknown)
{
    const auto parsed = ParseOptions({"-store", "/s", "--pair", "--keep-ogg=true", "--app-version=3.1"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const auto& options = std::get<Options>(parsed);
    EXPECT_EQ(options.Store, "/s");
    EXPECT_TRUE(options.Pair);
    EXPECT_TRUE(options.KeepOgg);
    EXPECT_FALSE(options.Logout);
    EXPECT_EQ(options.AppVersion, "3.1");

    const struct {
        std::vector<std::string> Arguments;
        int Code;
    } rejected[] = {{{"--nope"}, 2}, {{"--store"}, 2}, {{"--pair=maybe"}, 2}, {{"-h"}, 0}, {{"--help"}, 0}};
    for (const auto& [arguments, code] : rejected) {
        const auto result = ParseOptions(arguments);
        ASSERT_TRUE(std::holds_alternative<OptionsRejected>(result)) << arguments[0];
        EXPECT_EQ(std::get<OptionsRejected>(result).ExitCode, code) << arguments[0];
    }
}

TEST(ChatBridgeFlags, ReadsTheAnnouncedVersion)
{
    const struct {
        const char* Text;
        DeviceVersion Version;
    } cases[] = {
        {"2.0.0", {2, 0, 0}}, {"v1.4.2-beta", {1, 4, 2}}, {"1.2.3.4", {1, 2, 0}},
        {"3.1", {3, 1, 0}},   {"none", {0, 0, 0}},        {"99999999999.1.1", {0, 1, 1}},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(ParseVersion(text), version) << text;
}

TEST(ChatBridgeJids, SplitsAgentAndDeviceAndDropsThem)
{
    const auto device = Jid::Parse("15551234567.0:12@s.whatsapp.net");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->User, "15551234567");
    EXPECT_EQ(device->Device, 12);
    EXPECT_EQ(device->WithoutDevice().ToString(), "15551234567@s.whatsapp.net");
    EXPECT_EQ(Jid::Parse("123-456@g.us")->ToString(), "123-456@g.us");
    EXPECT_EQ(Jid::Parse("987:3@lid")->WithoutDevice().ToString(), "987@lid");
    EXPECT_FALSE(Jid::Parse("a@b@c"));
    EXPECT_FALSE(Jid::Parse("1:x@s.whatsapp.net"));
}
