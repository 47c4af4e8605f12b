/*
 * Checks PDF output from the bottom up: character widths, page size, layout into positioned
 * segments, and finally the bytes of the file. Expected positions are worked out by hand from
 * 12-point body text on 15-point lines inside 54-point margins. Y grows upward in PDF, so a
 * baseline is the page height less the distance from the top.
 */
#include "VorleQuib.Core/Documents/DocumentPdf.h"
#include "support/Support.h"

#include <QBuffer>

using namespace VorleQuib;

namespace {

TextDocument Of(std::vector<DocumentParagraph> paragraphs, double spacing = 0)
{
    return {std::move(paragraphs), spacing};
}

// The run's flags are bold, italic and underline in that order; the closing 0 is the heading
// level, which means body text.
DocumentParagraph Body(const QString& text, bool underline = false)
{
    return {{{text, false, false, underline}}, 0};
}

QByteArray PdfOf(const TextDocument& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DocumentPdf::Write(buffer, document, 595, 842);
    return buffer.data();
}

} // namespace

TEST(DocumentPdf, MeasuresWithHelveticaWidths)
{
    const struct {
        char16_t character;
        int regular;
        int bold;
    } cases[] = {
        {u' ', 278, 278},      {u'\'', 191, 238},       {u'`', 333, 333},      {u'@', 1015, 975},
        {u'i', 222, 278},      {u'm', 833, 889},        {u'W', 944, 944},      {u'|', 260, 280},
        {u'{', 334, 389},      {u'\u00A0', 278, 278},   {u'\u00E9', 556, 556}, {u'\u00C5', 667, 722},
        {u'\u201C', 333, 500}, {u'\u2014', 1000, 1000}, {u'\u4E2D', 556, 556},
    };
    for (const auto& [character, regular, bold] : cases) {
        EXPECT_EQ(DocumentPdf::CharacterWidth(QChar(character), false), regular) << int(character);
        EXPECT_EQ(DocumentPdf::CharacterWidth(QChar(character), true), bold) << int(character);
    }
    // Font 1 is the bold one: i and m are 278 and 889, which at size 10 gives 1167 x 10 / 1000 =
    // 11.67 points.
    EXPECT_DOUBLE_EQ(DocumentPdf::TextWidth("im", 1, 10), (278 + 889) / 100.0);
}

TEST(DocumentPdf, ChoosesLetterOnlyInItsRegions)
{
    // The region's case does not matter, and an unknown or empty region gets A4, here 595 x 842
    // points.
    EXPECT_EQ(DocumentPdf::PageSize("us"), QSizeF(612, 792));
    EXPECT_EQ(DocumentPdf::PageSize("GB"), QSizeF(595, 842));
    EXPECT_EQ(DocumentPdf::PageSize(""), QSizeF(595, 842));
}

TEST(DocumentPdf, CountsOnlyVisibleCharactersForTheShareItCannotShow)
{
    // Four characters are visible and two of them cannot be shown; counting the space would give
    // 0.4.
    EXPECT_DOUBLE_EQ(DocumentPdf::UnencodableShare(Of({Body(QString::fromUtf8("中文 ab"))})), 0.5);
    // The emoji is two UTF-16 units but counts once, so the share is 1 of 2 and not 2 of 3.
    EXPECT_DOUBLE_EQ(DocumentPdf::UnencodableShare(Of({Body(QString::fromUtf16(u"\U0001F600a"))})), 0.5);
    // With nothing visible the share is 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(DocumentPdf::UnencodableShare(Of({Body("   ")})), 0.0);
}

TEST(DocumentPdf, LaysOutLinesHeadingsAndSpacing)
{
    const auto pages = DocumentPdf::Layout(
        Of({Body("First"), {{{"Head", false, false, false}}, 1}, Body("   three")}, 8), 595, 842);
    ASSERT_EQ(pages.size(), 1u);
    const auto& segments = pages[0].Segments;
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_DOUBLE_EQ(segments[0].X, 54);
    // A 15-point line leaves 3 points beyond the 12-point text, half of them above it, and the
    // baseline lies 0.8 of the size lower: 842 - (54 + 1.5 + 9.6) = 776.9.
    EXPECT_NEAR(segments[0].Baseline, 776.9, 1e-9);
    // The heading starts half its size lower, in bold, and leaves 0.3 of its size more below it.
    const double headingTop = 54 + 15 + 8 + 12;
    EXPECT_NEAR(segments[1].Baseline, 842 - (headingTop + 3 + 19.2), 1e-9);
    EXPECT_EQ(segments[1].Font, 1);
    EXPECT_EQ(segments[1].Size, 24);
    // The heading's line is 30 points, 1.25 x 24, followed by the spacing of 8 and 0.3 x 24 = 7.2,
    // so the body starts at 89 + 30 + 15.2 = 134.2 from the top.
    const double bodyTop = headingTop + 30 + 8 + 7.2;
    EXPECT_NEAR(segments[2].Baseline, 842 - (bodyTop + 1.5 + 9.6), 1e-9);
    // Spaces that open a paragraph are kept, unlike those that would open a wrapped line.
    EXPECT_EQ(segments[2].Text, "   three");
}

TEST(DocumentPdf, WrapsWordsTabsAndSplitsOverlongWords)
{
    // Tabs: at 30 to 36, at 36 to 72; a gap starts a new piece.
    const auto tabs = DocumentPdf::Layout(Of({Body("aaaaa\tb\tc")}), 595, 842)[0].Segments;
    // Tab stops lie 36 points apart. Five a's measure 5 x 0.556 x 12 = 33.36, so the first tab
    // goes to 36; b ends near 42.7, so the second goes to 72.
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_DOUBLE_EQ(tabs[1].X, 54 + 36);
    EXPECT_DOUBLE_EQ(tabs[2].X, 54 + 72);

    const QString word(200, 'W'); // 200 x 11.328 points: wider than the 487-point line
    const auto split = DocumentPdf::Layout(Of({Body("ab " + word)}), 595, 842)[0].Segments;
    // The word does not fit beside "ab ", so it starts on a line of its own and is cut there: 42
    // W's take 475.8 points and a 43rd would pass 487. Joining the pieces below shows that no
    // character is lost or doubled at a cut.
    ASSERT_GE(split.size(), 3u);
    EXPECT_EQ(split[0].Text, "ab ");
    for (size_t i = 1; i + 1 < split.size(); ++i)
        EXPECT_LE(split[i].Width, 487.0);
    QString joined;
    for (size_t i = 1; i < split.size(); ++i) {
        EXPECT_DOUBLE_EQ(split[i].X, 54);
        joined += split[i].Text;
    }
    EXPECT_EQ(joined, word);

    // A space that would start a wrapped line is dropped.
    QString words;
    for (int i = 0; i < 200; ++i)
        words += "word ";
    const auto wrapped = DocumentPdf::Layout(Of({Body(words)}), 595, 842);
    // Without this check the loop would also pass if nothing had wrapped.
    ASSERT_GT(wrapped[0].Segments.size(), 1u);
    for (const PdfTextSegment& segment : wrapped[0].Segments)
        EXPECT_FALSE(segment.Text.startsWith(' '));
}

TEST(DocumentPdf, BreaksPagesAndAlwaysHasOne)
{
    std::vector<DocumentParagraph> lines(120, Body("line"));
    const auto pages = DocumentPdf::Layout(Of(lines), 595, 842);
    // 842 less two margins leaves 734 points, enough for 48 whole lines, so 120 lines fill two
    // pages and put 24 on a third.
    ASSERT_EQ(pages.size(), 3u); // 48 lines of 15 points fit between the margins
    EXPECT_EQ(pages[0].Segments.size(), 48u);
    EXPECT_NEAR(pages[1].Segments[0].Baseline, 776.9, 1e-9);
    EXPECT_EQ(DocumentPdf::Layout({}, 595, 842).size(), 1u);
}

TEST(DocumentPdf, WritesAFileWhoseTableFindsEveryObject)
{
    const QByteArray empty = PdfOf({});
    EXPECT_TRUE(empty.startsWith("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    EXPECT_TRUE(empty.contains("<< /Length 0 >>\nstream\nendstream"));
    // Nine entries: the free entry 0 and objects 1 to 8, the ones looked up below.
    EXPECT_TRUE(empty.contains("xref\n0 9\n"));

    const QByteArray pdf = PdfOf(Of({Body(QString::fromUtf16(u"(a\\b) \u20AC\u03A9"), true)}));
    // Parentheses and the backslash are escaped because they delimit PDF strings. The euro sign
    // becomes its Windows-1252 byte 0x80, and omega, which that encoding lacks, becomes a question
    // mark.
    EXPECT_TRUE(pdf.contains("BT /F0 12 Tf 54 776.9 Td (\\(a\\\\b\\) \x80?) Tj ET\n")) << pdf.constData();
    EXPECT_TRUE(pdf.contains(" 775.22 ")); // the underline 0.14 x 12 below the baseline
    EXPECT_TRUE(pdf.contains(" 0.6 re f\n"));

    // The leading line feed keeps the search from matching the end of "startxref"; adding 1 steps
    // over it to the table itself.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    EXPECT_EQ(pdf.mid(pdf.lastIndexOf("startxref\n") + 10).split('\n')[0].toLongLong(), xref);
    const QList<QByteArray> rows = pdf.mid(xref).split('\n');
    for (int object = 1; object <= 8; ++object) {
        // Rows 0 to 2 are "xref", "0 9" and the free entry, so object n is in row 2 + n, whose
        // first ten characters are its byte offset.
        const qsizetype offset = rows[2 + object].left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n")) << object;
    }
}
