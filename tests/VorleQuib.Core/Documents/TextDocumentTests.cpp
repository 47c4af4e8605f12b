/*
 * Checks how appended text pieces become paragraphs of formatted runs, and how code page 1252
 * bytes map to characters and back. The builder tests call Append and EndParagraph in reading
 * order, then inspect what Build returns. The level given to EndParagraph comes back on that
 * paragraph, and the spacing given to Build on the whole document.
 */
#include "VorleQuib.Core/Documents/Cp1252.h"
#include "VorleQuib.Core/Documents/TextDocument.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(DocumentBuilder, JoinsEquallyFormattedTextIntoOneRun)
{
    DocumentBuilder builder;
    builder.Append(QChar('a'), true, false, false);
    builder.Append(QString(), false, true, false); // nothing, and no change of formatting
    builder.Append(QChar('b'), true, false, false);
    builder.Append(QChar('c'), false, false, false);
    builder.EndParagraph(2);
    const TextDocument document = builder.Build(8);

    ASSERT_EQ(document.Paragraphs.size(), 1u);
    const std::vector<DocumentRun> runs{{"ab", true, false, false}, {"c", false, false, false}};
    EXPECT_EQ(document.Paragraphs[0].Runs, runs);
    EXPECT_EQ(document.Paragraphs[0].Level, 2);
    EXPECT_EQ(document.ParagraphSpacing, 8);
}

// Of the five paragraphs ended here, the empty one between "first" and "third" stays and the two
// trailing ones are dropped.
TEST(DocumentBuilder, KeepsEmptyParagraphsOnlyBeforeText)
{
    DocumentBuilder builder;
    builder.Append("first", false, false, false);
    builder.EndParagraph(0);
    builder.EndParagraph(0);
    builder.Append("third", false, false, false);
    builder.EndParagraph(0);
    builder.EndParagraph(0);
    builder.EndParagraph(0);
    const TextDocument document = builder.Build(0);

    ASSERT_EQ(document.Paragraphs.size(), 3u);
    EXPECT_TRUE(document.Paragraphs[1].Runs.empty());
    EXPECT_EQ(document.PlainText(), "first\n\nthird");
    EXPECT_TRUE(DocumentBuilder().Build(0).Paragraphs.empty());
}

TEST(Cp1252, DecodesAndEncodesTheHighHalf)
{
    // Byte 0x81 has no character in the code page and decodes to the control character U+0081, yet
    // encoding that character fails below, so the two directions are not exact inverses.
    EXPECT_EQ(Cp1252::Decode("\x80\xA0\x93\x81"), QString::fromUtf16(u"\u20AC\u00A0\u201C\u0081"));

    const struct {
        char16_t character;
        char byte;
        bool encodes;
    } cases[] = {
        {u'A', 'A', true},       {u'\u20AC', '\x80', true}, {u'\u00E9', '\xE9', true},
        {u'\u0081', '?', false}, {u'\u03A9', '?', false},   {u'\u0178', '\x9F', true},
    };
    for (const auto& [character, byte, encodes] : cases) {
        // Starting from 0 shows that a failed encode still writes '?' to the output.
        char out = 0;
        EXPECT_EQ(Cp1252::TryEncode(QChar(character), out), encodes) << int(character);
        EXPECT_EQ(out, byte) << int(character);
    }
}
