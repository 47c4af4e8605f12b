/*
 * Assembles a PDF from numbered objects and closes it with a table of their byte offsets. Write
 * passes everything through one Writer, which counts bytes as they go out; anything written to the
 * device around it would make the offsets wrong. Objects must begin in number order: the catalog,
 * the page tree, then three for each page. FlattenOnWhite is independent of this and changes raw
 * pixels in memory.
 */
#include "VorleQuib.Core/Tray/SimplePdf.h"

#include "VorleQuib.Core/Documents/PdfNumber.h"

#include <QString>

#include <algorithm>
#include <stdexcept>

namespace VorleQuib {

namespace {

class Writer {
public:
    explicit Writer(QIODevice& output) : output_(output) {}

    void Put(const QByteArray& bytes)
    {
        // A short write counts as a failure too, since the offsets rely on every byte having gone
        // out.
        if (output_.write(bytes) != bytes.size())
            throw std::runtime_error("Cannot write the PDF: " + output_.errorString().toStdString());
        written_ += bytes.size();
    }

    void Begin(int number)
    {
        // The number itself is not stored: object n owns entry n - 1, so calls must run 1, 2, 3
        // without gaps or repeats.
        offsets_.push_back(written_);
        Put(QByteArray::number(number) + " 0 obj\n");
    }

    void Object(int number, const QByteArray& body)
    {
        Begin(number);
        Put(body + "\nendobj\n");
    }

    void Finish()
    {
        const qint64 table = written_;
        // One more than the objects begun, because the table also has the free entry 0.
        const QByteArray size = QByteArray::number(static_cast<qint64>(offsets_.size()) + 1);
        QByteArray text = "xref\n0 " + size + "\n0000000000 65535 f \n";
        // The space before the newline brings each entry to the 20 bytes the format demands.
        // Object 1 follows 15 bytes of header, so its entry starts "0000000015".
        for (const qint64 offset : offsets_)
            text += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        text += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) +
                "\n%%EOF\n";
        Put(text);
    }

private:
    QIODevice& output_;
    // Counted from where writing began, not from the device's own position.
    qint64 written_ = 0;
    std::vector<qint64> offsets_;
};

} // namespace

void SimplePdf::Write(QIODevice& output, const std::vector<PdfImagePage>& pages)
{
    if (pages.empty())
        throw std::invalid_argument("A PDF needs at least one page. (Parameter 'pages')");
    Writer writer(output);
    writer.Put("%PDF-1.4\n");
    writer.Put(QByteArray::fromHex("25E2E3CFD30A"));
    writer.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");

    QByteArray kids;
    // Page i owns objects 3i + 3 (page), 3i + 4 (contents) and 3i + 5 (image), so the second page
    // has 6, 7 and 8. The loop below has to use the same numbering.
    for (size_t i = 0; i < pages.size(); ++i)
        kids += (i ? " " : "") + QByteArray::number(3 * static_cast<int>(i) + 3) + " 0 R";
    writer.Object(2, "<< /Type /Pages /Count " + QByteArray::number(static_cast<qint64>(pages.size())) +
                         " /Kids [" + kids + "] >>");

    for (size_t i = 0; i < pages.size(); ++i) {
        const PdfImagePage& page = pages[i];
        const int number = 3 * static_cast<int>(i) + 3;
        // An image of 20000 by 1000 pixels gets scale 0.72 and a page of 14400 by 720 points. The
        // inner 1 prevents division by zero.
        const double scale = std::min(1.0, 14400.0 / std::max(1, std::max(page.PixelWidth, page.PixelHeight)));
        const QByteArray width = PdfNumber(page.PixelWidth * scale);
        const QByteArray height = PdfNumber(page.PixelHeight * scale);

        writer.Object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height + "] " +
                                  "/Resources << /XObject << /Im0 " + QByteArray::number(number + 2) +
                                  " 0 R >> >> /Contents " + QByteArray::number(number + 1) + " 0 R >>");

        // PDF draws an image into a unit square, so the matrix stretches it to the page.
        const QByteArray content = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n";
        writer.Begin(number + 1);
        writer.Put("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                   "endstream\nendobj\n");

        writer.Begin(number + 2);
        writer.Put("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(page.PixelWidth) +
                   " /Height " + QByteArray::number(page.PixelHeight) +
                   " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                   QByteArray::number(page.Jpeg.size()) + " >>\nstream\n");
        // Only the JPEG bytes count towards /Length; the newline after them does not.
        writer.Put(page.Jpeg);
        writer.Put("\nendstream\nendobj\n");
    }
    writer.Finish();
}

void SimplePdf::FlattenOnWhite(QByteArray& pixels)
{
    auto* data = reinterpret_cast<unsigned char*>(pixels.data());
    for (qsizetype i = 0; i + 3 < pixels.size(); i += 4) {
        const int alpha = data[i + 3];
        if (alpha == 255)
            continue;
        // Adding 127 rounds to the nearest value instead of down. Alpha 0 gives 255 for any
        // colour, and colour 0 at alpha 128 gives 127.
        for (int c = 0; c < 3; ++c)
            data[i + c] = static_cast<unsigned char>((data[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
        data[i + 3] = 255;
    }
}

} // namespace VorleQuib
