#include "DocumentFixtures.h"

#include <zip.h>

#include <stdexcept>

namespace VorleQuib::Tests {

QStringList Texts(const TextDocument& document)
{
    QStringList texts;
    for (const DocumentParagraph& paragraph : document.Paragraphs)
        texts << paragraph.Text();
    return texts;
}

QByteArray ZipOf(const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot make a test archive");
    zip_source_keep(buffer);
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    zip_close(archive);
    QByteArray bytes;
    zip_source_open(buffer);
    char chunk[4096];
    zip_int64_t read = 0;
    while ((read = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, qsizetype(read));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

QByteArray DocxWithBody(const QByteArray& body)
{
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
