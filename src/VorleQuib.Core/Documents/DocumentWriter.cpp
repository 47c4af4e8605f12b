/*
 * Renders a TextDocument as an RTF string, an HTML string or a DOCX package, walking paragraphs
 * and their runs in order. For DOCX, the styles and the body are built as XML strings, zipped in
 * memory through libzip and sent to the device in a single write, so a failure while packing
 * leaves the device untouched. RTF and the DOCX styles share the font sizes, while HTML and the
 * DOCX body share the filter for characters XML cannot hold. No state is kept between calls.
 */
#include "VorleQuib.Core/Documents/DocumentWriter.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Documents/HtmlEntities.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace VorleQuib {

namespace {

const QLatin1String Declaration(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                "\n");
const QLatin1String WordNamespace("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

void AppendRtfText(QString& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\t')
            out += QLatin1String("\\tab ");
        else if (u == '\n')
            out += QLatin1String("\\line ");
        else if (u < 0x20)
            continue;
        else if (u >= 0x80)
            out += "\\u" + QString::number(static_cast<qint16>(u)) + '?';
        else {
            // Unescaped, these three would start a control word or open or close a group.
            if (u == '\\' || u == '{' || u == '}')
                out += '\\';
            out += c;
        }
    }
}

/// Escapes for XML text: ampersand and angle brackets.
QString XmlText(const QString& text)
{
    QString out = text;
    // The ampersand goes first; replaced later, it would escape the ampersands of the other two
    // and turn &lt; into &amp;lt;. Quotes stay as they are, so the result suits element text but
    // not attribute values.
    out.replace('&', QLatin1String("&amp;"));
    out.replace('<', QLatin1String("&lt;"));
    out.replace('>', QLatin1String("&gt;"));
    return out;
}

/// One w:t, taking the stretch of text it holds.
void FlushText(QString& out, QString& stretch)
{
    if (stretch.isEmpty())
        return;
    // Without xml:space="preserve", a word processor may drop spaces at the ends of the stretch,
    // and words in neighbouring runs would join.
    out += R"(<w:t xml:space="preserve">)" + XmlText(stretch) + "</w:t>";
    stretch.clear();
}

QString Styles(const TextDocument& document)
{
    QString out = Declaration;
    out += QStringLiteral(R"(<w:styles xmlns:w="%1">)").arg(WordNamespace);
    // w:sz counts half points, so 22 is 11 points, and w:after counts twentieths of a point, so a
    // spacing of 6 becomes 120.
    out +=
        R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Segoe UI" w:hAnsi="Segoe UI" w:cs="Segoe UI" />)"
        R"(<w:sz w:val="22" /></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=")" +
        QString::number(RoundEvenToInt(document.ParagraphSpacing * 20)) +
        R"(" /></w:pPr></w:pPrDefault></w:docDefaults>)";
    out +=
        R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal" /></w:style>)";
    // The style identifiers Heading1 to Heading6 must match those Body puts in w:pStyle. Outline
    // levels count from 0, so level 1 gets 0. Sizes are in half points again: 48 for level 1, and
    // 22 for levels 4 to 6, which take the base of 11.
    for (int level = 1; level <= 6; ++level) {
        const QString n = QString::number(level);
        out += R"(<w:style w:type="paragraph" w:styleId="Heading)" + n + R"("><w:name w:val="heading )" + n +
               R"(" /><w:basedOn w:val="Normal" /><w:next w:val="Normal" /><w:pPr><w:keepNext />)"
               R"(<w:spacing w:before="240" w:after="120" /><w:outlineLvl w:val=")" +
               QString::number(level - 1) + R"(" /></w:pPr><w:rPr><w:b /><w:sz w:val=")" +
               QString::number(RoundEvenToInt(DocumentWriter::FontSize(level, 11) * 2)) +
               R"(" /></w:rPr></w:style>)";
    }
    out += "</w:styles>";
    return out;
}

QString Body(const TextDocument& document)
{
    QString out = Declaration;
    out += QStringLiteral(R"(<w:document xmlns:w="%1"><w:body>)").arg(WordNamespace);
    for (const DocumentParagraph& paragraph : document.Paragraphs) {
        // An empty heading doesn't take this short form, since it still needs its paragraph
        // properties to carry the style.
        if (paragraph.Runs.empty() && paragraph.Level <= 0) {
            out += "<w:p />";
            continue;
        }
        out += "<w:p>";
        if (paragraph.Level > 0)
            out += R"(<w:pPr><w:pStyle w:val="Heading)" + QString::number(paragraph.Level) + R"(" /></w:pPr>)";
        for (const DocumentRun& run : paragraph.Runs) {
            out += "<w:r>";
            // Run properties have to precede the run's content, so they are written before any
            // text.
            if (run.Bold || run.Italic || run.Underline) {
                out += "<w:rPr>";
                if (run.Bold)
                    out += "<w:b />";
                if (run.Italic)
                    out += "<w:i />";
                if (run.Underline)
                    out += R"(<w:u w:val="single" />)";
                out += "</w:rPr>";
            }
            // Tabs and line feeds are elements of their own in WordprocessingML, so they cut the
            // text: "a\tb" becomes a w:t, a w:tab and another w:t. The flush after the loop writes
            // what follows the last cut.
            QString stretch;
            for (const QChar c : DocumentWriter::XmlSafe(run.Text)) {
                if (c == '\t' || c == '\n') {
                    FlushText(out, stretch);
                    out += c == '\t' ? "<w:tab />" : "<w:br />";
                } else {
                    stretch += c;
                }
            }
            FlushText(out, stretch);
            out += "</w:r>";
        }
        out += "</w:p>";
    }
    out += "<w:sectPr /></w:body></w:document>";
    return out;
}

struct ArchiveCloser {
    // Discarding drops the archive without writing it, which is what an exception before a
    // successful close needs.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// The error's text is copied into the exception before unwinding starts, so the error may belong
// to an archive or source that unwinding then frees.
[[noreturn]] void Fail(const char* what, zip_error_t* error)
{
    throw std::runtime_error(std::string("Cannot write the document (") + what +
                             "): " + zip_error_strerror(error));
}

/// One deflated entry; the archive copies the text when it is closed, so `data` must live until then.
void Entry(zip_t* archive, const char* name, const QByteArray& data)
{
    // The final 0 tells libzip not to free the data, which stays with the caller.
    zip_source_t* source =
        zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    if (!source)
        Fail(name, zip_get_error(archive));
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive owns the source only once zip_file_add succeeds. On failure it has to be
        // freed here, while a failure in the compression call below must leave it alone.
        zip_source_free(source);
        Fail(name, zip_get_error(archive));
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0)
        Fail(name, zip_get_error(archive));
}

// Builds the zip in a growing memory source, closes the archive to make libzip write it, then
// reopens the source to read the bytes back. The entries must outlive the close, because their
// data is read only then.
QByteArray Package(const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        Fail("buffer", &error);
    // A successful open hands the archive one reference to the source; a failed open takes none,
    // so the buffer pointer still frees it. Being declared later, the archive is destroyed before
    // the buffer.
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive)
        Fail("archive", &error);
    // The archive takes a reference of its own; ours keeps the written bytes readable after closing.
    zip_source_keep(buffer.get());
    for (const auto& [name, data] : entries)
        Entry(archive.get(), name, data);
    if (zip_close(archive.get()) < 0)
        Fail("archive", zip_get_error(archive.get()));
    // A successful close has already freed the archive, so the pointer must let go or it would be
    // discarded a second time. After a failed close the archive still exists, and the pointer
    // discards it while the exception unwinds.
    archive.release();

    if (zip_source_open(buffer.get()) < 0)
        Fail("buffer", zip_source_error(buffer.get()));
    QByteArray bytes;
    char chunk[65536];
    zip_int64_t read = 0;
    // Zero marks the end and a negative count a failure; both leave the loop, so the sign is
    // tested after the source is closed.
    while ((read = zip_source_read(buffer.get(), chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<qsizetype>(read));
    zip_source_close(buffer.get());
    if (read < 0)
        Fail("buffer", zip_source_error(buffer.get()));
    zip_error_fini(&error);
    return bytes;
}

} // namespace

double DocumentWriter::FontSize(int level, double base)
{
    switch (level) {
    case 1: return 24;
    case 2: return 18;
    case 3: return 14;
    default: return base;
    }
}

QString DocumentWriter::XmlSafe(const QString& text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    // Tells whether the character at a position stays and, through length, how many UTF-16 units
    // to step over: 2 for a complete surrogate pair, otherwise 1. An unpaired high surrogate is
    // dropped alone, so the unit after it is judged on its own.
    const auto keeps = [&](qsizetype at, int& length) {
        const char16_t u = text[at].unicode();
        length = 1;
        if (QChar::isHighSurrogate(u)) {
            if (at + 1 < size && QChar::isLowSurrogate(text[at + 1].unicode())) {
                length = 2;
                return true;
            }
            return false;
        }
        if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
            return false;
        return u >= 0x20 || u == '\t' || u == '\n';
    };
    // Text with nothing to drop is returned as it came. Otherwise copying starts at the first bad
    // unit: for a, b, U+0001, c the scan stops at 2, keeps "ab", skips the control and adds "c".
    int length = 1;
    while (i < size && keeps(i, length))
        i += length;
    if (i == size)
        return text;
    QString out = text.left(i);
    while (i < size) {
        if (keeps(i, length))
            out += QStringView(text).mid(i, length);
        i += length;
    }
    return out;
}

QString DocumentWriter::Rtf(const TextDocument& document)
{
    QString out = R"({\rtf1\ansi\ansicpg1252\deff0\uc1{\fonttbl{\f0\fswiss\fcharset0 Segoe UI;}})"
                  "\n";
    const int spacing = RoundEvenToInt(document.ParagraphSpacing * 20);
    for (const DocumentParagraph& paragraph : document.Paragraphs) {
        // \pard and \plain reset paragraph and character formatting, so spacing and size have to
        // follow them in every paragraph.
        out += R"(\pard\plain\f0)";
        if (spacing > 0)
            out += "\\sa" + QString::number(spacing);
        out += "\\fs" + QString::number(RoundEvenToInt(FontSize(paragraph.Level, 11) * 2));
        for (const DocumentRun& run : paragraph.Runs) {
            // The group confines bold, italic and underline to this run; no codes are needed to
            // switch them off.
            out += '{';
            // The RTF written here has no heading styles, so a heading shows only through its size
            // and bold type.
            const bool bold = run.Bold || paragraph.Level > 0;
            if (bold)
                out += "\\b";
            if (run.Italic)
                out += "\\i";
            if (run.Underline)
                out += "\\ul";
            // The space ends the last control word and is not shown. Without a control word it
            // would count as text, hence the condition.
            if (bold || run.Italic || run.Underline)
                out += ' ';
            AppendRtfText(out, run.Text);
            out += '}';
        }
        out += "\\par\n";
    }
    out += '}';
    return out;
}

QString DocumentWriter::Html(const TextDocument& document, const QString& title)
{
    const double spacing = RoundAway(document.ParagraphSpacing, 1);
    // Whole values lose the decimal, so 6 gives "6" and 6.5 gives "6.5". QString::number ignores
    // the locale and writes a point, as CSS requires.
    const QString spacingText = QString::number(spacing, 'f', spacing == std::floor(spacing) ? 0 : 1);
    QString out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<title>" + HtmlEntities::Encode(title) + "</title>\n";
    out += R"(<style>body{font-family:"Segoe UI",system-ui,sans-serif;line-height:1.4}p{margin:0 0 )" +
           spacingText + "pt;white-space:pre-wrap}</style>\n";
    out += "</head>\n<body>\n";
    for (const DocumentParagraph& paragraph : document.Paragraphs) {
        const QString element =
            paragraph.Level == 0 ? QStringLiteral("p") : "h" + QString::number(paragraph.Level);
        out += '<' + element + '>';
        // A paragraph without content would collapse to no height in a browser; the break keeps
        // the blank line visible.
        if (paragraph.Runs.empty())
            out += "<br>";
        for (const DocumentRun& run : paragraph.Runs) {
            if (run.Bold)
                out += "<b>";
            if (run.Italic)
                out += "<i>";
            if (run.Underline)
                out += "<u>";
            // Line feeds become <br> after encoding; the other way round, the tags themselves
            // would be escaped and shown as text.
            out += HtmlEntities::Encode(XmlSafe(run.Text)).replace('\n', QLatin1String("<br>"));
            // Tags close in the reverse of their opening order to stay properly nested.
            if (run.Underline)
                out += "</u>";
            if (run.Italic)
                out += "</i>";
            if (run.Bold)
                out += "</b>";
        }
        out += "</" + element + ">\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

void DocumentWriter::Docx(QIODevice& output, const TextDocument& document)
{
    const QByteArray contentTypes =
        QString(
            Declaration +
            QStringLiteral(
                R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                R"(<Default Extension="xml" ContentType="application/xml"/>)"
                R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
                R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
                "</Types>"))
            .toUtf8();
    const QByteArray packageRelations =
        QString(
            Declaration +
            QStringLiteral(
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
                "</Relationships>"))
            .toUtf8();
    // A reader gets from the package relations to word/document.xml and from there to the styles.
    // This target is relative to the word folder, so it is plain styles.xml.
    const QByteArray documentRelations =
        QString(
            Declaration +
            QStringLiteral(
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
                "</Relationships>"))
            .toUtf8();
    // The entry list lives until Package returns, which keeps the data alive through the close of
    // the archive.
    const QByteArray bytes = Package({
        {"[Content_Types].xml", contentTypes},
        {"_rels/.rels", packageRelations},
        {"word/_rels/document.xml.rels", documentRelations},
        {"word/styles.xml", Styles(document).toUtf8()},
        {"word/document.xml", Body(document).toUtf8()},
    });
    // A short write counts as a failure too, since a truncated package is not a usable document.
    if (output.write(bytes) != bytes.size())
        throw std::runtime_error("Cannot write the document: " + output.errorString().toStdString());
}

} // namespace VorleQuib
