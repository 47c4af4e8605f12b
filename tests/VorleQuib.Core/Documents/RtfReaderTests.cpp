/*
 * Checks the RTF reader: paragraphs and formatting scoped by groups, decoding by code page,
 * destinations to skip, and input that is damaged or no RTF at all. The helper wraps a body in a
 * minimal header; cases that depend on the header or on a missing end brace pass complete bytes
 * instead.
 */
#include "DocumentFixtures.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "support/Support.h"

#include <QStringDecoder>

using namespace VorleQuib;
using VorleQuib::Tests::Texts;

namespace {

TextDocument Rtf(const char* body)
{
    // The space after \ansi only ends the control word and does not become text.
    return DocumentReader::Rtf(QByteArray("{\\rtf1\\ansi ") + body + "}");
}

} // namespace

TEST(RtfReader, ReadsParagraphsAndGroupFormatting)
{
    EXPECT_EQ(Texts(Rtf("Hello\\par World\\par")), (QStringList{"Hello", "World"}));

    const TextDocument grouped = Rtf("{\\b bold} plain {\\i it\\i0 up}\\ul under\\ulnone  no");
    ASSERT_EQ(grouped.Paragraphs.size(), 1u);
    const std::vector<DocumentRun> runs{{"bold", true, false, false},  {" plain ", false, false, false},
                                        {"it", false, true, false},    {"up", false, false, false},
                                        {"under", false, false, true}, {" no", false, false, false}};
    EXPECT_EQ(grouped.Paragraphs[0].Runs, runs);
    EXPECT_EQ(grouped.ParagraphSpacing, 0);
}

TEST(RtfReader, DecodesThroughTheDocumentsAndFontsCodePages)
{
    const struct {
        const char* rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1\\ansi \\'c0}", QString::fromUtf8("À")},
        {"{\\rtf1 \\u8364? and\\uc0\\u8364 !}", QString::fromUtf8("€ and€!")},
        {"{\\rtf1 \\u-3913?}", QString(QChar(0xF0B7))},
        {"{\\rtf1 a\\'zzb\\'4}", "azzb4"},
        {"{\\rtf1 x\\~y\\_z \\{\\}\\\\}", QString::fromUtf8("x\u00A0y-z {}\\")},
        {"{\\rtf1 \x93q\x94}", QString::fromUtf16(u"\u201Cq\u201D")},
    };
    for (const auto& [rtf, text] : cases)
        EXPECT_EQ(DocumentReader::Rtf(rtf).PlainText(), text) << rtf;

    // The legacy code pages where Qt decodes them; the platform's test tries the system's decoder.
    if (QStringDecoder("windows-1251").isValid()) {
        EXPECT_EQ(DocumentReader::Rtf("{\\rtf1\\ansi\\ansicpg1251 \\'c0}").PlainText(), QString::fromUtf8("А"));
        // The font's charset 128 selects page 932 although the document names none. Both bytes
        // form one character, so they have to be gathered before decoding.
        EXPECT_EQ(
            DocumentReader::Rtf("{\\rtf1{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1 \\'82\\'a0}").PlainText(),
            QString::fromUtf8("あ"));
    }
}

TEST(RtfReader, SkipsDestinationsButReadsFieldResults)
{
    // Of a field only the result is read, not its instruction. \bin3 skips three raw bytes after
    // its space, so "abcd" leaves just the d.
    const TextDocument document =
        Rtf("{\\*\\generator Hidden;}{\\pict 0123}{\\header Head}"
            "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt Shown}} after\\bin3 abcd\\tab\\line end");
    EXPECT_EQ(document.PlainText(), "Shown afterd\t\nend");
}

TEST(RtfReader, ToleratesBrokenInputButRefusesWhatIsNoRtf)
{
    // Surplus closing braces are ignored and the text after them still counts. A final backslash
    // and a missing end brace do no harm either.
    EXPECT_EQ(Texts(Rtf("last}}}} words")), (QStringList{"last words"}));
    EXPECT_EQ(DocumentReader::Rtf("{\\rtf1 trailing\\").PlainText(), "trailing");
    // A lone \par closes an empty paragraph at the very end, which is not kept.
    EXPECT_TRUE(Rtf("\\par").Paragraphs.empty());
    // The input must begin with "{\rtf" in full; a cut or misspelt start is refused, not read as
    // plain text.
    for (const char* bytes : {"{\\rt", "{\\rtx1 a}", "plain"}) {
        try {
            DocumentReader::Rtf(bytes);
            ADD_FAILURE() << bytes;
        } catch (const DocumentError& error) {
            EXPECT_STREQ(error.what(), "Not an RTF document.");
        }
    }
    // Groups nested past any editor's are refused instead of growing without end.
    EXPECT_THROW(DocumentReader::Rtf("{\\rtf1 " + QByteArray(100000, '{')), DocumentError);
}
