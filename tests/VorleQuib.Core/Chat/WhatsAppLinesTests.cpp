/*
 * Pins both directions of the JSON line exchange with the bridge: text parsed into a
 * WhatsAppBridgeLine, and a WhatsAppCommand written out as text. The first half settles which
 * input is refused as a whole and which is merely ignored; the second compares exact strings, so
 * key order and escaping are fixed too.
 */
#include "VorleQuib.Core/Chat/WhatsAppLines.h"

#include "support/Support.h"

namespace VorleQuib {

TEST(WhatsAppBridgeLine, ReadsKnownKeysAndRejectsWrongTypes)
{
    // The unknown key "extra" must not make the line fail.
    const auto state = WhatsAppBridgeLine::Parse(
        uR"({"detail":"paired","protocol":2,"state":"connecting","type":"state","extra":[1]})");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Type, "state");
    EXPECT_EQ(state->State, "connecting");
    EXPECT_EQ(state->Detail, "paired");
    EXPECT_EQ(state->ProtocolVersion, 2);
    EXPECT_FALSE(state->Phone);

    const auto message = WhatsAppBridgeLine::Parse(
        uR"({"type":"message","id":"A1","chat":"1@s","ts":1700000000,"waveform":[0,255],"ids":["x"],"isGroup":false,"text":"h\u00e9"})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Ts, 1700000000);
    EXPECT_EQ(message->Waveform, (std::vector<int>{0, 255}));
    EXPECT_EQ(message->Ids, QStringList{"x"});
    EXPECT_EQ(message->IsGroup, false);
    EXPECT_EQ(message->Text, QString::fromUtf8("h\xc3\xa9"));

    // A known key with a value of the wrong type refuses the whole line, while null counts as
    // absent.
    const struct {
        const char16_t* line;
        bool read;
    } cases[] = {
        {u"not json", false},
        {u"[1,2]", false},
        {uR"({"type":"message","ts":"1700000000"})", false},
        {uR"({"type":"result","ok":"true"})", false},
        {uR"({"type":"read","ids":[1]})", false},
        {uR"({"type":"message","waveform":[1.5]})", false},
        {uR"({"type":null,"state":null})", true},
        {uR"({"Type":"state"})", true},
    };
    for (const auto& [line, read] : cases)
        EXPECT_EQ(WhatsAppBridgeLine::Parse(QString::fromUtf16(line)).has_value(), read)
            << QString::fromUtf16(line);
    EXPECT_EQ(WhatsAppBridgeLine::Parse(uR"({"Type":"state"})")->Type, "");
}

TEST(WhatsAppCommand, WritesPairsInOrderWithEverythingOutsideAsciiEscaped)
{
    WhatsAppCommand command("sendVoice");
    command.Set("path", "/tmp/a b.ogg")
        .Set("levels", std::vector<int>{0, 50, 100})
        .Set("seconds", std::int64_t(3))
        .Set("id", "r1")
        .Set("chat", "1@s")
        .Set("ids", QStringList{"M1"})
        .Set("text", QString::fromUtf8("ol\xc3\xa1 <3"));
    // "cmd" comes first, then the pairs in the order of the Set calls. The ASCII "<" is escaped as
    // well.
    EXPECT_EQ(
        command.ToJson(),
        R"({"cmd":"sendVoice","path":"/tmp/a b.ogg","levels":[0,50,100],"seconds":3,"id":"r1","chat":"1@s",)"
        R"("ids":["M1"],"text":"ol\u00E1 \u003C3"})");
    EXPECT_EQ(WhatsAppCommand("quit").ToJson(), R"({"cmd":"quit"})");
}

} // namespace VorleQuib
