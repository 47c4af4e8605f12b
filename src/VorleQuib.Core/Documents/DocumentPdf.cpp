/*
 * Turns a text document into a PDF with pages of one size, set in four Helvetica styles. Write has
 * a Layouter break the paragraphs into lines and pages of positioned segments, then writes them as
 * numbered objects and notes the offset of each for the table at the end. Layout and file share
 * the font number, in which 1 stands for bold and 2 for italic, and the widths of TextWidth. The
 * Layouter counts down from the top of the page, but its segments carry PDF coordinates, which
 * count up from the bottom.
 */
#include "VorleQuib.Core/Documents/DocumentPdf.h"

#include "VorleQuib.Core/Documents/Cp1252.h"
#include "VorleQuib.Core/Documents/DocumentWriter.h"
#include "VorleQuib.Core/Documents/PdfNumber.h"

#include <cmath>
#include <stdexcept>

namespace VorleQuib {

namespace {

// Lengths in points, 72 to the inch: the margin is three quarters of an inch, a tab stop half an
// inch.
constexpr double Margin = 54;
constexpr double MinLineWidth = 72;
constexpr double TabStop = 36;
constexpr double BaseSize = 12;

// Advance widths of U+0020 to U+007E at their WinAnsiEncoding codes, from the fonts' published metrics.
constexpr short Regular[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584,
};
constexpr short Bold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667,
    611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556,
    278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,
};

const char* const FontNames[4] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};

bool IsControl(char16_t u)
{
    return u <= 0x1F || (u >= 0x7F && u <= 0x9F);
}

bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Collects a line as pieces and a page as segments. x_ counts from the left margin, y_ from the
// top edge of the page. An object is good for one Run, which moves the pages out and does not
// reset the position.
class Layouter {
public:
    Layouter(double width, double height)
        : height_(height), content_(std::max(MinLineWidth, width - 2 * Margin))
    {
    }

    std::vector<PdfTextPage> Run(const TextDocument& document)
    {
        for (size_t p = 0; p < document.Paragraphs.size(); ++p) {
            const DocumentParagraph& paragraph = document.Paragraphs[p];
            size_ = DocumentWriter::FontSize(paragraph.Level, BaseSize);
            // The space above a heading is left out for the first paragraph and at the top of a
            // page.
            if (paragraph.Level > 0 && p > 0 && y_ > Margin)
                y_ += 0.5 * size_;
            continuation_ = false;
            for (const DocumentRun& run : paragraph.Runs)
                PutRun(run, (run.Bold || paragraph.Level > 0 ? 1 : 0) + (run.Italic ? 2 : 0));
            // An empty paragraph comes through here too and so takes the height of one line.
            FlushLine();
            y_ += document.ParagraphSpacing + (paragraph.Level > 0 ? 0.3 * size_ : 0);
        }
        // Added even without segments, so a document with no paragraphs still gives one page.
        pages_.push_back({std::move(segments_)});
        return std::move(pages_);
    }

private:
    struct Piece {
        double Start;
        QString Text;
        int Font;
        bool Underline;
    };

    void PutRun(const DocumentRun& run, int font)
    {
        const QString& text = run.Text;
        const bool underline = run.Underline;
        qsizetype i = 0;
        while (i < text.size()) {
            const char16_t u = text[i].unicode();
            if (u == '\t') {
                // The next stop strictly after x_: both 36 and 40 lead to 72. The small addend
                // lets a sum of widths that falls a rounding error short of a stop count as being
                // on it.
                const double stop = (std::floor(x_ / TabStop + 0.0001) + 1) * TabStop;
                if (stop >= content_) {
                    // With no stop left on the line, the tab is used up by the line break and the
                    // text goes on at the left margin.
                    FlushLine();
                    continuation_ = true;
                } else {
                    x_ = stop;
                }
                ++i;
            } else if (u == '\n') {
                FlushLine();
                continuation_ = false;
                ++i;
            } else if (u == ' ' || u == 0x00A0) {
                // Spaces are not checked against the right edge; the word after them wraps if it
                // has to.
                if (!(continuation_ && x_ == 0))
                    Put(QStringLiteral(" "), font, underline);
                ++i;
            } else if (IsControl(u)) {
                ++i;
            } else {
                qsizetype end = i;
                while (end < text.size()) {
                    const char16_t w = text[end].unicode();
                    if (w == '\t' || w == '\n' || w == ' ' || w == 0x00A0 || IsControl(w))
                        break;
                    ++end;
                }
                PutWord(text.mid(i, end - i), font, underline);
                i = end;
            }
        }
    }

    void PutWord(QString word, int font, bool underline)
    {
        // At the start of a line a break would gain no room, so a word that is too long is cut
        // below instead.
        if (x_ > 0 && x_ + DocumentPdf::TextWidth(word, font, size_) > content_) {
            FlushLine();
            continuation_ = true;
        }
        // Reached just for a word wider than a whole line, and then x_ is 0. With 72 points of
        // room at size 12, a row of "m" takes 9.996 each, so 7 go on a line.
        while (word.size() > 1 && DocumentPdf::TextWidth(word, font, size_) > content_ - x_) {
            // Grow the prefix while it fits; one character goes even when it does not.
            qsizetype length = 1;
            double width = DocumentPdf::TextWidth(word.left(1), font, size_);
            while (length < word.size()) {
                const double next = width + DocumentPdf::TextWidth(word.mid(length, 1), font, size_);
                if (next > content_ - x_)
                    break;
                width = next;
                ++length;
            }
            Put(word.left(length), font, underline);
            word = word.mid(length);
            FlushLine();
            continuation_ = true;
        }
        Put(word, font, underline);
    }

    void Put(const QString& text, int font, bool underline)
    {
        if (!line_.empty()) {
            Piece& last = line_.back();
            // Text of the same style that follows on directly joins the last piece, which saves
            // segments. After a tab the gap keeps the two apart, since a joined piece would lose
            // the later start. The tolerance absorbs rounding.
            if (last.Font == font && last.Underline == underline &&
                std::abs(last.Start + DocumentPdf::TextWidth(last.Text, font, size_) - x_) < 0.001) {
                last.Text += text;
                x_ += DocumentPdf::TextWidth(text, font, size_);
                return;
            }
        }
        line_.push_back({x_, text, font, underline});
        x_ += DocumentPdf::TextWidth(text, font, size_);
    }

    void FlushLine()
    {
        const double lineHeight = 1.25 * size_;
        // The second condition keeps a line taller than the page on a page that is still empty;
        // without it a page with nothing on it would come first.
        if (y_ + lineHeight > height_ - Margin && y_ > Margin)
            NewPage();
        for (Piece& piece : line_) {
            // A blank piece is not drawn, not even its underline, but its width has already moved
            // x_ for what follows.
            if (IsBlank(piece.Text))
                continue;
            // Measured first, because the text is moved out of the piece in the next statement.
            const double width = DocumentPdf::TextWidth(piece.Text, piece.Font, size_);
            // At size 12 the line is 15 high and its baseline lies 1.5 + 9.6 below its top. The
            // first line so sits 65.1 below the top edge, at 776.9 on a page 842 high.
            segments_.push_back({Margin + piece.Start, height_ - (y_ + (lineHeight - size_) / 2 + 0.8 * size_),
                                 size_, piece.Font, std::move(piece.Text), piece.Underline, width});
        }
        line_.clear();
        x_ = 0;
        y_ += lineHeight;
    }

    void NewPage()
    {
        pages_.push_back({std::move(segments_)});
        segments_.clear();
        y_ = Margin;
    }

    const double height_;
    const double content_;
    double size_ = BaseSize;
    double x_ = 0;
    double y_ = Margin;
    // True after a break that the width forced, false after a newline and at a new paragraph.
    // Spaces at the start of a wrapped line are dropped, while an indent after a newline stays.
    bool continuation_ = false;
    std::vector<Piece> line_;
    std::vector<PdfTextSegment> segments_;
    std::vector<PdfTextPage> pages_;
};

} // namespace

// US Letter for the listed regions and A4 for any other, in points.
QSizeF DocumentPdf::PageSize(const QString& region)
{
    static const QStringList letter{"US", "CA", "MX", "PH", "CL", "CO", "VE", "CR",
                                    "GT", "PA", "DO", "PR", "SV", "HN", "NI"};
    return letter.contains(region, Qt::CaseInsensitive) ? QSizeF(612, 792) : QSizeF(595, 842);
}

// In thousandths of the font size.
int DocumentPdf::CharacterWidth(QChar character, bool bold)
{
    const char16_t u = character.unicode();
    if (u >= 0x20 && u <= 0x7E)
        return (bold ? Bold : Regular)[u - 0x20];
    switch (u) {
    case 0x00A0: return 278;
    case 0x00A9:
    case 0x00AE: return 737;
    case 0x00B0: return 400;
    case 0x00C6:
    case 0x0152:
    case 0x2014:
    case 0x2026:
    case 0x2122: return 1000;
    case 0x00DF: return 611;
    case 0x00E6: return 889;
    case 0x0153: return 944;
    case 0x2018:
    case 0x2019:
    case 0x201A: return bold ? 278 : 222;
    case 0x201C:
    case 0x201D:
    case 0x201E: return bold ? 500 : 333;
    case 0x2022: return 350;
    case 0x00AB:
    case 0x00BB:
    case 0x2013: return 556;
    default: break;
    }
    // An accented letter takes the width of its base letter: "ç" comes apart into "c" and a
    // cedilla, which gives 500. Characters without such a base get 556, the width of a digit.
    const QString decomposed = QString(character).normalized(QString::NormalizationForm_D);
    if (!decomposed.isEmpty()) {
        const char16_t first = decomposed[0].unicode();
        if (first >= 0x20 && first <= 0x7E)
            return (bold ? Bold : Regular)[first - 0x20];
    }
    return 556;
}

double DocumentPdf::TextWidth(const QString& text, int font, double size)
{
    // Italic does not change the widths, so just the bold bit counts. "ab" at size 12 sums to 1112
    // and gives 13.344.
    const bool bold = (font & 1) != 0;
    qint64 sum = 0;
    for (const QChar c : text)
        sum += CharacterWidth(c, bold);
    return static_cast<double>(sum) * size / 1000.0;
}

double DocumentPdf::UnencodableShare(const TextDocument& document)
{
    qint64 counted = 0;
    qint64 rejected = 0;
    for (const DocumentParagraph& paragraph : document.Paragraphs) {
        for (const DocumentRun& run : paragraph.Runs) {
            for (const QChar c : run.Text) {
                // A surrogate pair counts once, through its high half, which the code page cannot
                // hold.
                if (c.isSpace() || c.isLowSurrogate())
                    continue;
                ++counted;
                char byte = 0;
                if (!Cp1252::TryEncode(c, byte))
                    ++rejected;
            }
        }
    }
    // From 0 to 1; a document of nothing but spaces gives 0 and avoids a division by zero.
    return counted == 0 ? 0.0 : static_cast<double>(rejected) / static_cast<double>(counted);
}

std::vector<PdfTextPage> DocumentPdf::Layout(const TextDocument& document, double width, double height)
{
    return Layouter(width, height).Run(document);
}

QByteArray DocumentPdf::Escaped(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            continue;
        char byte = ' ';
        // The result can be ignored, because a failed call leaves '?' in the byte. The no-break
        // space keeps the plain space set above.
        if (c.unicode() != 0x00A0)
            Cp1252::TryEncode(c, byte);
        // Parentheses delimit a PDF string and the backslash escapes, so each needs a backslash
        // before it.
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
    return out;
}

void DocumentPdf::Write(QIODevice& output, const TextDocument& document, double width, double height)
{
    const std::vector<PdfTextPage> pages = Layout(document, width, height);
    // The bytes above 127 in the second line mark the file as binary for programs that would treat
    // it as text.
    QByteArray file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // The position in this list stands for the object's number, so objects have to be written in
    // the order 1, 2, 3 without a gap.
    std::vector<qsizetype> offsets;
    const auto object = [&](int number, const QByteArray& body) {
        offsets.push_back(file.size());
        file += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    const int count = static_cast<int>(pages.size());
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int i = 0; i < count; ++i)
        kids += (i ? " " : "") + QByteArray::number(7 + 2 * i) + " 0 R";
    object(2, "<< /Type /Pages /Count " + QByteArray::number(count) + " /Kids [" + kids + "] >>");
    for (int font = 0; font < 4; ++font)
        object(3 + font, QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + FontNames[font] +
                             " /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < count; ++i) {
        object(7 + 2 * i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + PdfNumber(width) + " " +
                              PdfNumber(height) + "] " +
                              "/Resources << /Font << /F0 3 0 R /F1 4 0 R /F2 5 0 R /F3 6 0 R >> >> " +
                              "/Contents " + QByteArray::number(8 + 2 * i) + " 0 R >>");
        QByteArray content;
        for (const PdfTextSegment& s : pages[static_cast<size_t>(i)].Segments) {
            content += "BT /F" + QByteArray::number(s.Font) + " " + PdfNumber(s.Size) + " Tf " +
                       PdfNumber(s.X) + " " + PdfNumber(s.Baseline) + " Td (" + Escaped(s.Text) + ") Tj ET\n";
            if (s.Underline)
                content += PdfNumber(s.X) + " " + PdfNumber(s.Baseline - 0.14 * s.Size) + " " +
                           PdfNumber(s.Width) + " " + PdfNumber(0.05 * s.Size) + " re f\n";
        }
        offsets.push_back(file.size());
        file += QByteArray::number(8 + 2 * i) + " 0 obj\n<< /Length " + QByteArray::number(content.size()) +
                " >>\nstream\n" + content + "endstream\nendobj\n";
    }
    const qsizetype table = file.size();
    // Counts entry 0 as well, the head of the free list, which has no offset here.
    const QByteArray size = QByteArray::number(static_cast<qint64>(offsets.size()) + 1);
    file += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        file += QByteArray::number(static_cast<qint64>(offset)).rightJustified(10, '0') + " 00000 n \n";
    file +=
        "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    // The file goes out in one call, and a short write counts as a failure too. The offsets hold
    // only if the PDF begins at the output's first byte.
    if (output.write(file) != file.size())
        throw std::runtime_error("Cannot write the PDF: " + output.errorString().toStdString());
}

} // namespace VorleQuib
