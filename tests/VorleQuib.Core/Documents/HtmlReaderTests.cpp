/*
 * Checks how HTML is reduced to paragraphs and runs: which tags start a paragraph, how white space
 * and entities are treated, and how broken markup is tolerated. Most cases go through a helper
 * that parses UTF-8 text and compares the paragraph texts. The charset cases use Read with raw
 * bytes instead, because the encoding is settled before parsing.
 */
#include "DocumentFixtures.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "support/Support.h"

using namespace VorleQuib;
using VorleQuib::Tests::Texts;

namespace {

QStringList Html(const char* html)
{
    return Texts(DocumentReader::Html(QString::fromUtf8(html)));
}

} // namespace

TEST(HtmlReader, KeepsBlocksHeadingsListsAndCells)
{
    const TextDocument document = DocumentReader::Html("<h1>Title</h1><p>Body</p>");
    ASSERT_EQ(document.Paragraphs.size(), 2u);
    EXPECT_EQ(document.Paragraphs[0].Level, 1);
    EXPECT_EQ(document.Paragraphs[1].Level, 0);
    EXPECT_EQ(document.ParagraphSpacing, 8);

    // White space collapses except in pre, and cells are joined by tabs. Unknown entities and
    // numbers beyond Unicode stay as written, while leading zeros are harmless. A br just before a
    // block's end adds no line, but a div holding only a br is an empty paragraph. Markup inside a
    // script is ignored, and a tag cut off by the end of input is dropped.
    const struct {
        const char* html;
        QStringList texts;
    } cases[] = {
        {"<p>  one \t\n  two  </p>", {"one two"}},
        {"<pre>a  b\r\n c</pre>", {"a  b\n c"}},
        {"<ol><li>x</li><li>y</li></ol>", {QString::fromUtf8("• x"), QString::fromUtf8("• y")}},
        {"<table><tr><td>a</td><td>b</td><td>c</td></tr></table>", {"a\tb\tc"}},
        {"<p>a&nbsp; b &amp; &#233;&#xE9; &bogus; &lt;</p>", {QString::fromUtf8("a  b & éé &bogus; <")}},
        {"<p>&#000000065;&#x0000000041; &#99999999999;</p>", {"AA &#99999999999;"}},
        {"<div>x<br>y<br></div><div><br></div><p>z</p>", {"x\ny", "", "z"}},
        {"a<script>if (a < b) '<body>';</script>b<!-- c -->d", {"abd"}},
        {"<p>kept</p><p>cut <b", {"kept", "cut"}},
        {"<!DOCTYPE html><?xml x?><span>inline</span>", {"inline"}},
    };
    for (const auto& [html, texts] : cases)
        EXPECT_EQ(Html(html), texts) << html;
}

TEST(HtmlReader, CarriesFormattingAcrossBlocksWithoutGoingNegative)
{
    // The bold spans both paragraphs although they are blocks of their own. Three end tags then
    // face one start tag, and the surplus must not disturb the formatting that follows.
    const TextDocument document = DocumentReader::Html("<b><p>one</p><p>two</p></b></b></b><i>it</i>");
    ASSERT_EQ(document.Paragraphs.size(), 3u);
    EXPECT_TRUE(document.Paragraphs[0].Runs[0].Bold);
    EXPECT_TRUE(document.Paragraphs[1].Runs[0].Bold);
    const DocumentRun& italic = document.Paragraphs[2].Runs[0];
    EXPECT_FALSE(italic.Bold);
    EXPECT_TRUE(italic.Italic);
}

TEST(HtmlReader, EndsTheHeadAtItsOwnEndTagOrAtTheBody)
{
    // A head needs no end tag, and "</header" does not end it.
    const struct {
        const char* html;
        QStringList texts;
    } cases[] = {
        {"<html><head><title>T</title><body><p>Shown</p></body>", {"Shown"}},
        {"<head><title>T</title></header></head><p>After</p>", {"After"}},
        {"<head><title>T</title><p>Lost</p>", {}},
        {"<header>Top</header><p>Body</p>", {"Top", "Body"}},
        {"<head><bodyguard>x</bodyguard></head>y", {"y"}},
    };
    for (const auto& [html, texts] : cases)
        EXPECT_EQ(Html(html), texts) << html;
}

TEST(HtmlReader, ReadsALessThanSignThatOpensNoTagAsText)
{
    // A tag needs a letter, slash or the like right after the sign; a space, digit, equals sign or
    // the end of input leaves it as text.
    EXPECT_EQ(Html("<p>a < b and c</p>"), QStringList{"a < b and c"});
    EXPECT_EQ(Html("<p>1<2 and 3 <= 4, <3</p>"), QStringList{"1<2 and 3 <= 4, <3"});
    EXPECT_EQ(Html("x <"), QStringList{"x <"});
}

TEST(HtmlReader, DecodesByMarkOrDeclaredCharset)
{
    // A page declared as ISO-8859-1 is read as Windows-1252, as browsers do, so 0x93 is a
    // quotation mark and not a control character. A declared UTF-8 is binding: a bad byte turns
    // into U+FFFD, whereas the same byte without a declaration makes the text fall back to
    // Windows-1252.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"<meta charset=\"windows-1252\"><p>\x93q\x94</p>", QString::fromUtf16(u"\u201Cq\u201D")},
        {"<meta http-equiv=content-type content='text/html; charset=ISO-8859-1'><p>\x93</p>",
         QString(QChar(0x201C))},
        {"<meta charset=utf-8><p>\xE9</p>", QString(QChar(0xFFFD))},
        {"<p>caf\xC3\xA9</p>", QString::fromUtf8("café")},
        {"<p>caf\xE9</p>", QString::fromUtf8("café")},
        {"\xEF\xBB\xBF<p>\xC3\xA9</p>", QString::fromUtf8("é")},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(DocumentReader::Read(bytes, ".html").PlainText(), text) << bytes.constData();
}
