#pragma once

#include "VorleQuib.Core/Documents/TextDocument.h"
#include "support/ZipFixture.h"

#include <QByteArray>
#include <QStringList>

#include <utility>
#include <vector>

namespace VorleQuib::Tests {

/// The paragraphs' texts, in order.
QStringList Texts(const TextDocument& document);

/// A DOCX package whose body holds `body` (WordprocessingML, prefix w).
QByteArray DocxWithBody(const QByteArray& body);

/// An ODT package with `styles` (automatic styles) and `text` inside office:text.
QByteArray OdtWith(const QByteArray& styles, const QByteArray& text);

} // namespace VorleQuib::Tests
