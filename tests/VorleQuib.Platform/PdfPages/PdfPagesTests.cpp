/*
 * Writes a tiny PDF by hand and checks how PdfPages draws it. TwoPages computes the byte offsets
 * that the format needs, so its objects can be edited without counting. The tests then check page
 * count, pixel sizes, colours and image formats, and that bad or absent files throw.
 */
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/PdfPages/PdfPages.h"
#include "support/Support.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// A PDF of two pages, 100 × 50 and 60 × 60 points, the first with a black square in its top left corner.
QByteArray TwoPages()
{
    // Fills a 25 by 25 rectangle in black from (0, 25). PDF counts y from the bottom, so on a page
    // 50 high this is the top left corner.
    const QByteArray square = "0 g 0 25 25 25 re f";
    // The order matters: an object's number is its index plus one, and references such as "4 0 R"
    // rely on it.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(square.size()) + " >>\nstream\n" + square + "\nendstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 60 60] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each table entry must be exactly 20 bytes. The first object follows the 9-byte header line,
    // so its entry starts with 0000000009.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

TEST(PdfPages, DrawsEachPageAt144DotsAnInchOnWhite)
{
    if (RunsUnderWine())
        GTEST_SKIP() << "Wine has no PDF renderer";
    TempFolder folder;
    const auto pdf = PdfPages::Open(folder.Write("two.pdf", TwoPages()));
    ASSERT_EQ(pdf->PageCount(), 2);

    const QImage first = QImage::fromData(pdf->Render(0, PdfPageImage::Png), "PNG");
    // 144 dots an inch is 2 pixels a point, so 100 × 50 points become 200 × 100 pixels and the
    // square covers the first 50 pixels each way.
    ASSERT_EQ(first.size(), QSize(200, 100));
    EXPECT_LT(qGray(first.pixel(10, 10)), 40) << "the square";
    EXPECT_GT(qGray(first.pixel(190, 90)), 245) << "white behind the page";
    EXPECT_EQ(qAlpha(first.pixel(190, 90)), 255);

    const QByteArray jpeg = pdf->Render(1, PdfPageImage::Jpeg);
    // These two bytes open every JPEG file.
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), QSize(120, 120));
}

TEST(PdfPages, RefusesWhatIsNoPdf)
{
    TempFolder folder;
    EXPECT_THROW(PdfPages::Open(folder.Write("fake.pdf", "not a document")), Error);
    EXPECT_THROW(PdfPages::Open(folder.Path("missing.pdf")), Error);
}
