#pragma once

#include "VorleQuib.Core/Documents/TextDocument.h"

#include <QIODevice>
#include <QString>

/// Writes the document model as RTF, HTML or DOCX: paragraphs, headings (24, 18 and 14 points, bold), bold,
/// italic and underlined runs, tabs and line breaks, one body font and the paragraph spacing. Content never
/// makes a writer fail; what a format cannot hold is escaped or dropped. Any thread.
namespace VorleQuib::DocumentWriter {

/// 24, 18 and 14 points for heading levels 1 to 3, else the base size.
double FontSize(int level, double base);

/// ASCII text.
QString Rtf(const TextDocument& document);
QString Html(const TextDocument& document, const QString& title);
/// Writes the package to the device and leaves it open; a failing device throws std::runtime_error.
void Docx(QIODevice& output, const TextDocument& document);

/// Without the characters XML 1.0 cannot hold (controls but tab and line feed, U+FFFE, U+FFFF, unpaired
/// surrogates) and without carriage returns.
QString XmlSafe(const QString& text);

} // namespace VorleQuib::DocumentWriter
