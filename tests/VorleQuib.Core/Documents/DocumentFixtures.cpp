/*
 * Builds minimal DOCX and ODT packages in memory, so that a reader test states just the markup it
 * cares about, and flattens a parsed document into one string a paragraph for comparison. Both
 * builders paste the caller's fragment unescaped into a root element that declares the namespace
 * prefixes, then zip the result; a fragment that is not well-formed therefore makes a broken
 * package.
 */
#include "DocumentFixtures.h"

#include <stdexcept>

namespace VorleQuib::Tests {

QStringList Texts(const TextDocument& document)
{
    QStringList texts;
    for (const DocumentParagraph& paragraph : document.Paragraphs)
        texts << paragraph.Text();
    return texts;
}

QByteArray DocxWithBody(const QByteArray& body)
{
    // Besides w, the root declares mc, so bodies may hold mc:AlternateContent; a fragment with
    // another prefix has to declare it itself.
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
        " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>" +
        body + "</w:body></w:document>";
    return ZipOf({{"word/document.xml", document}});
}

QByteArray OdtWith(const QByteArray& styles, const QByteArray& text)
{
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
        "<office:automatic-styles>" +
        styles + "</office:automatic-styles><office:body><office:text>" + text +
        "</office:text></office:body></office:document-content>";
    return ZipOf({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}});
}

} // namespace VorleQuib::Tests
