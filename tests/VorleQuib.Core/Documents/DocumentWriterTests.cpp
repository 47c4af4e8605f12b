/*
 * Checks the RTF, HTML and DOCX writers against one shared sample and against characters each
 * format must escape or drop. RTF and HTML are compared as text, piece by piece; DOCX is written
 * to a buffer and read back, so that test relies on the DOCX reader too. XmlSafe is tested on its
 * own.
 */
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "VorleQuib.Core/Documents/DocumentWriter.h"
#include "support/Support.h"

#include <QBuffer>

using namespace VorleQuib;

namespace {

// Holds a heading, runs of differing format within one paragraph, an empty paragraph, and a tab
// and line break inside a run. A run's flags are bold, italic, underline.
TextDocument Sample(double spacing)
{
    return {{{{{"Title", false, false, false}}, 1},
             {{{"plain ", false, false, false}, {"bold", true, false, false}, {"it", false, true, true}}, 0},
             {{}, 0},
             {{{"a\tb\nc", false, false, false}}, 0}},
            spacing};
}

QByteArray DocxBytes(const TextDocument& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DocumentWriter::Docx(buffer, document);
    return buffer.data();
}

} // namespace

TEST(DocumentWriter, WritesEmptyDocumentsInEachFormat)
{
    EXPECT_EQ(DocumentWriter::Rtf({}),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Segoe UI;}}\n}");
    EXPECT_TRUE(DocumentWriter::Html({}, "t").endsWith("</head>\n<body>\n</body>\n</html>\n"));
    EXPECT_TRUE(DocumentReader::Docx(DocxBytes({})).Paragraphs.empty());
}

TEST(DocumentWriter, WritesRtfWithHeadingSizesSpacingAndEscapes)
{
    const QString rtf = DocumentWriter::Rtf(Sample(8));
    // \sa counts twentieths of a point and \fs half points: spacing 8 gives 160, and a 24-point
    // heading gives 48. Body text at \fs22 is 11 points.
    EXPECT_TRUE(rtf.contains("\\pard\\plain\\f0\\sa160\\fs48{\\b Title}\\par\n")) << rtf;
    EXPECT_TRUE(rtf.contains("\\fs22{plain }{\\b bold}{\\i\\ul it}\\par\n")) << rtf;
    EXPECT_TRUE(rtf.contains("{a\\tab b\\line c}")) << rtf;
    // Without spacing the control word is left out altogether.
    EXPECT_FALSE(DocumentWriter::Rtf(Sample(0)).contains("\\sa"));

    const TextDocument special{
        {{{{QString::fromUtf16(u"C:\\new{x} \u00E9\u4E2D\uFFFD\U0001F600\f"), false, false, false}}, 0}}, 0};
    EXPECT_TRUE(
        DocumentWriter::Rtf(special).contains("{C:\\\\new\\{x\\} \\u233?\\u20013?\\u-3?\\u-10179?\\u-8704?}"))
        << DocumentWriter::Rtf(special);
}

TEST(DocumentWriter, WritesHtmlThatEncodesAndBreaks)
{
    const QString html = DocumentWriter::Html(Sample(8), "A & B");
    EXPECT_TRUE(html.contains("<title>A &amp; B</title>"));
    EXPECT_TRUE(html.contains("p{margin:0 0 8pt;white-space:pre-wrap}"));
    // An empty paragraph gets a br, as an empty p would collapse to no height. The tab can stay as
    // it is because of pre-wrap.
    EXPECT_TRUE(html.contains("<h1>Title</h1>\n<p>plain <b>bold</b><i><u>it</u></i></p>\n<p><br></p>\n"
                              "<p>a\tb<br>c</p>\n"))
        << html;
    const TextDocument special{{{{{QString::fromUtf16(u"<\"'\u00E9\U0001F600\f\r>"), false, false, false}}, 0}},
                               2.25};
    const QString encoded = DocumentWriter::Html(special, "t");
    // Here the emoji is one code point, 128512, since HTML does not accept references to
    // surrogates; form feed and carriage return vanish.
    EXPECT_TRUE(encoded.contains("<p>&lt;&quot;&#39;&#233;&#128512;&gt;</p>")) << encoded;
    // 2.25 goes to one decimal and rounds up, to 2.3.
    EXPECT_TRUE(encoded.contains("margin:0 0 2.3pt"));
}

TEST(DocumentWriter, WritesDocxThatReadsBackTheSame)
{
    const TextDocument original = Sample(8);
    const TextDocument read = DocumentReader::Docx(DocxBytes(original));
    // Equal counts are required first, since the loop indexes both lists. The spacing is not
    // compared.
    ASSERT_EQ(read.Paragraphs.size(), original.Paragraphs.size());
    for (size_t i = 0; i < read.Paragraphs.size(); ++i)
        EXPECT_EQ(read.Paragraphs[i], original.Paragraphs[i]) << i;
}

TEST(DocumentWriter, DropsWhatXmlCannotHold)
{
    const struct {
        std::u16string text;
        std::u16string safe;
    } cases[] = {
        {u"plain\ttext\n", u"plain\ttext\n"},
        {u"a\rb\fc\u0001d", u"abcd"},
        {u"a\uFFFE\uFFFFx", u"ax"},
        {u"\U0001F600", u"\U0001F600"},
        {std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}, u"ab"},
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(DocumentWriter::XmlSafe(QString::fromStdU16String(text)), QString::fromStdU16String(safe));
}
