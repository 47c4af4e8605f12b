#pragma once

#include "VorleQuib.Core/Documents/TextDocument.h"

#include <QByteArray>
#include <QIODevice>
#include <QSizeF>
#include <QString>

#include <vector>

namespace VorleQuib {

/// One piece of text placed on a page, in points from the page's bottom left.
struct PdfTextSegment {
    double X = 0;
    double Baseline = 0;
    double Size = 0;
    /// 0 regular, 1 bold, 2 oblique, 3 bold oblique.
    int Font = 0;
    QString Text;
    bool Underline = false;
    double Width = 0;

    bool operator==(const PdfTextSegment&) const = default;
};

struct PdfTextPage {
    std::vector<PdfTextSegment> Segments;
};

/// A text PDF in the four standard Helvetica faces with their own widths, line and page breaking: no embedded
/// fonts, so the text is limited to Windows-1252. Any thread.
namespace DocumentPdf {

/// Letter in the regions that use it, A4 elsewhere; the code is a two-letter region in any case.
QSizeF PageSize(const QString& region);
/// In 1/1000 em.
int CharacterWidth(QChar character, bool bold);
/// In points; bit 0 of the font is bold.
double TextWidth(const QString& text, int font, double size);
/// The share of visible characters that the fonts cannot show; 0 when there are none.
double UnencodableShare(const TextDocument& document);
/// At least one page.
std::vector<PdfTextPage> Layout(const TextDocument& document, double width, double height);
/// Writes the whole file; a failing device throws std::runtime_error.
void Write(QIODevice& output, const TextDocument& document, double width, double height);
/// The body of a PDF literal string, one byte a character.
QByteArray Escaped(const QString& text);

} // namespace DocumentPdf

} // namespace VorleQuib
