/*
 * Pins the JSON reader and writer: numbers keep their source text, the stored form has fixed
 * escapes and line ends, and malformed input is refused. Comparison goes by value, not by spelling
 * or member order.
 */
#include "support/Support.h"

using namespace VorleQuib;

TEST(Json, WritesBackWhatItReadWithOrderAndNumberTextIntact)
{
    for (const char* text : {R"({"z":1.50,"a":[1E+3,-0,12345678901234567890123],"m":{},"n":null,"t":true})",
                             R"([1e999,8,-2.5E400])"})
        EXPECT_EQ(Json::Parse(text).Write(), text);
    // A number too large for a double still parses and writes back; only the conversion comes back
    // empty.
    EXPECT_FALSE(Json::Parse("1e999").AsDouble());
}

TEST(Json, WritesTheStoredForm)
{
    const Json value =
        Json::Object{{"text", "é<\"\n😀"}, {"list", Json::Array{0.1, 184.0, 1e21}}, {"none", Json::Array{}}};
    EXPECT_EQ(value.Write({.Indented = true}),
              "{\r\n  \"text\": \"\\u00E9\\u003C\\u0022\\n\\uD83D\\uDE00\",\r\n"
              "  \"list\": [\r\n    0.1,\r\n    184,\r\n    1E+21\r\n  ],\r\n"
              "  \"none\": []\r\n}");
    EXPECT_EQ(value["text"].Write({.EscapesAll = false}), "\"é<\\\"\\n😀\"");
    // An invalid UTF-8 byte becomes U+FFFD and is written as an escape even with EscapesAll off.
    EXPECT_EQ(Json("a\xFF").Write({.EscapesAll = false}), "\"a\\uFFFD\"");
}

TEST(Json, TakesCommentsAndTrailingCommasOnlyWhenLenient)
{
    for (const char* text : {"[1,]", "/* note */ {}", "{\"a\":1, // note\n}"}) {
        EXPECT_FALSE(Json::TryParse(text)) << text;
        EXPECT_TRUE(Json::TryParse(text, JsonSyntax::Lenient)) << text;
    }
}

TEST(Json, RefusesWhatIsNotOneWholeDocument)
{
    // The explicit length keeps the NUL and the x behind it in the string. The 100,000 open
    // brackets must end in a JsonError rather than exhaust the stack.
    const std::string cases[] = {"", "{", "{} x", std::string("{}\0x", 4), std::string(100'000, '[')};
    for (const auto& text : cases)
        EXPECT_THROW(Json::Parse(text), JsonError) << text.substr(0, 10);
}

TEST(Json, SurvivesAByteOrderMarkAndHalfASurrogatePair)
{
    EXPECT_EQ(Json::Parse("\xEF\xBB\xBF[\"cut \\ud83d\"]"), Json(Json::Array{"cut \xEF\xBF\xBD"}));
}

TEST(Json, ComparesByValue)
{
    EXPECT_EQ(Json::Parse(R"({"a":1.0,"b":[2]})"), Json::Parse(R"({"b":[2],"a":1})"));
    // These two integers are equal once converted to double, so comparing them must not go through
    // one.
    EXPECT_NE(Json::Parse("9007199254740993"), Json::Parse("9007199254740992"));
    EXPECT_NE(Json::Parse(R"({"a":null})"), Json::Parse(R"({"b":null})"));
}
