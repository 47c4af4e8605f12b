/*
 * Writes small PDFs into memory and checks their bytes: page sizes, object numbers, stream lengths
 * and the offsets in the cross-reference table. The image data is passed through as it is, so a
 * pretend JPEG will do.
 */
#include "VorleQuib.Core/Tray/SimplePdf.h"
#include "support/Support.h"

#include <QBuffer>

using namespace VorleQuib;

namespace {

QByteArray PdfOf(const std::vector<PdfImagePage>& pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SimplePdf::Write(buffer, pages);
    return buffer.data();
}

} // namespace

TEST(SimplePdf, SizesPagesByTheirImages)
{
    // The longer side is limited to 14400 and the other shrinks by the same factor: 14400 / 30000
    // = 0.48, and 7 * 0.48 = 3.36.
    const struct {
        int width;
        int height;
        const char* box;
    } cases[] = {
        {640, 480, "/MediaBox [0 0 640 480]"},
        {20000, 10000, "/MediaBox [0 0 14400 7200]"},
        {30000, 7, "/MediaBox [0 0 14400 3.36]"},
    };
    for (const auto& [width, height, box] : cases)
        EXPECT_TRUE(PdfOf({{"jpeg", width, height}}).contains(box)) << box;
}

TEST(SimplePdf, WritesATableThatFindsEveryObject)
{
    const QByteArray jpeg("\xFF\xD8 pretend \xFF\xD9", 13);
    const QByteArray pdf = PdfOf({{jpeg, 3, 2}, {jpeg, 4, 4}, {jpeg, 5, 1}});
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    EXPECT_TRUE(pdf.contains("/Kids [3 0 R 6 0 R 9 0 R]"));
    // Two shared objects and three for each of the 3 pages make 11. The table's entry for object 0
    // brings the size to 12.
    EXPECT_TRUE(pdf.contains("<< /Size 12 /Root 1 0 R >>"));
    EXPECT_TRUE(pdf.contains("/Length 13 >>\nstream\n" + jpeg + "\nendstream"));
    // The drawing commands are 26 characters, and the newline after Q counts too. The JPEG's
    // length above leaves its newline out.
    EXPECT_TRUE(pdf.contains("<< /Length 27 >>\nstream\nq 3 0 0 2 0 0 cm /Im0 Do Q\nendstream"));

    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    EXPECT_EQ(pdf.mid(pdf.lastIndexOf("startxref\n") + 10).split('\n')[0].toLongLong(), xref);
    // Row 0 is "xref", row 1 the range and row 2 the entry for object 0, so an object's row is at
    // 2 + its number.
    const QList<QByteArray> rows = pdf.mid(xref).split('\n');
    EXPECT_EQ(rows[1], "0 12");
    for (int object = 1; object <= 11; ++object) {
        // Readers find a row by multiplying, so it must be exactly 20 bytes with its line end.
        EXPECT_EQ(rows[2 + object].size() + 1, 20);
        EXPECT_TRUE(
            pdf.mid(rows[2 + object].left(10).toLongLong()).startsWith(QByteArray::number(object) + " 0 obj\n"))
            << object;
    }
}

TEST(SimplePdf, RefusesAnEmptyPageListBeforeWriting)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(SimplePdf::Write(buffer, {}), std::invalid_argument);
    EXPECT_TRUE(buffer.data().isEmpty());
}

TEST(SimplePdf, FlattensTransparentPixelsOnWhite)
{
    // The length is given because the data starts with a zero byte, where a plain string would
    // end.
    QByteArray pixels("\x00\x00\x00\x00"
                      "\x00\x00\x00\x80"
                      "\x10\x20\x30\xFF"
                      "\x01\x02",
                      14);
    SimplePdf::FlattenOnWhite(pixels);
    // Black at alpha 0x80 lets 255 - 128 = 127 of the white through, 0x7F. The two bytes that make
    // no whole pixel stay as they are.
    EXPECT_EQ(pixels, QByteArray("\xFF\xFF\xFF\xFF"
                                 "\x7F\x7F\x7F\xFF"
                                 "\x10\x20\x30\xFF"
                                 "\x01\x02",
                                 14));
}
