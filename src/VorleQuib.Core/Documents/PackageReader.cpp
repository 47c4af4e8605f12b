/*
 * Reads the text of DOCX and ODT packages into a TextDocument. LoadXml unpacks one part of the ZIP
 * archive from memory and parses it into an XmlTree. Docx and Odt then go through the flat node
 * list, where a parent stands before its children, to collect the paragraphs that count, and in a
 * second step feed their text to a DocumentBuilder, ending each paragraph with its heading level.
 * Archive errors, a missing part or body and exceeded size limits leave as DocumentError.
 */
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "VorleQuib.Core/Documents/XmlTree.h"

#include <QRegularExpression>

#include <zip.h>

#include <memory>

namespace VorleQuib {

namespace {

// Elements are matched by namespace URI and local name, since the prefix is the file's own choice.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString Office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString Text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString Style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString Fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");

constexpr qint64 Chunk = 81920;

struct ArchiveCloser {
    // zip_discard frees the archive without writing anything back; the source buffer goes with it.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

/// One part of a ZIP package, unpacked with a limit and parsed without document types.
XmlTree LoadXml(const QByteArray& bytes, const char* entry)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from `bytes`, which must stay
    // unchanged until the archive is closed at the end of this function.
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) {
        // The text belongs to the error object, so it is copied before zip_error_fini frees it.
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw DocumentError("The document is not a readable package: " + message);
    }
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // Only a successful open takes over the source; after a failed one it must be freed here.
        zip_source_free(source);
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw DocumentError("The document is not a readable package: " + message);
    }
    zip_error_fini(&error);

    const zip_int64_t index = zip_name_locate(archive.get(), entry, ZIP_FL_ENC_RAW);
    if (index < 0)
        throw DocumentError(QStringLiteral("No %1 in the document.").arg(QLatin1String(entry)));
    // Declared after the archive and so destroyed before it, as an entry must be closed while its
    // archive still exists.
    std::unique_ptr<zip_file_t, EntryCloser> file(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw DocumentError("The document is not a readable package: " +
                            QString::fromUtf8(zip_strerror(archive.get())));

    // The sizes in the archive are claims: read in chunks and count what really comes out.
    QByteArray xml;
    QByteArray chunk(Chunk, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), chunk.data(), static_cast<zip_uint64_t>(chunk.size()));
        if (read < 0)
            throw DocumentError("The document is not a readable package: " +
                                QString::fromUtf8(zip_file_strerror(file.get())));
        if (read == 0)
            break;
        // Tested before appending, so the unpacked part never grows past the limit, whatever size
        // the archive states.
        if (xml.size() + read > DocumentReader::MaxPartBytes)
            throw DocumentError("The document is too large.");
        xml.append(chunk.constData(), static_cast<qsizetype>(read));
    }
    return XmlTree::Parse(xml);
}

// Reads an on/off property. No element means off, an element without a value means on, and "0",
// "false" or "off" switches it off again: a bare b element is bold, one with val="0" is not.
bool IsOn(const XmlTree& tree, int element)
{
    if (element < 0)
        return false;
    const auto value = tree.AttributeOf(element, W, QLatin1String("val"));
    return !value ||
           (*value != QLatin1String("0") && *value != QLatin1String("false") && *value != QLatin1String("off"));
}

struct Formatting {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// Appends the content of one run. Formatting comes from the run's own rPr alone; only direct
// children are read, so paragraphs nested in a drawing are left to the runs Docx files under them.
void AppendRun(const XmlTree& tree, int run, DocumentBuilder& builder)
{
    const int properties = tree.Child(run, W, QLatin1String("rPr"));
    Formatting f;
    if (properties >= 0) {
        f.Bold = IsOn(tree, tree.Child(properties, W, QLatin1String("b")));
        f.Italic = IsOn(tree, tree.Child(properties, W, QLatin1String("i")));
        const int underline = tree.Child(properties, W, QLatin1String("u"));
        // Underline names a line style instead of on or off: a value other than "none" counts, and
        // so does a missing one.
        f.Underline =
            underline >= 0 &&
            tree.AttributeOf(underline, W, QLatin1String("val")).value_or(QString()) != QLatin1String("none");
    }
    for (const int child : tree.At(run).Children) {
        const XmlTree::Node& node = tree.At(child);
        // Skips white space between elements and content of foreign namespaces.
        if (node.IsText || node.Namespace != W)
            continue;
        if (node.Name == QLatin1String("t")) {
            QString text;
            for (const int piece : node.Children)
                if (tree.At(piece).IsText)
                    text += tree.At(piece).Text;
            builder.Append(text, f.Bold, f.Italic, f.Underline);
        } else if (node.Name == QLatin1String("tab")) {
            builder.Append(QChar('\t'), f.Bold, f.Italic, f.Underline);
        } else if (node.Name == QLatin1String("br")) {
            const QString type = tree.AttributeOf(child, W, QLatin1String("type")).value_or(QString());
            // Page and column breaks leave no character; a break without a type is a line break.
            if (type != QLatin1String("page") && type != QLatin1String("column"))
                builder.Append(QChar('\n'), f.Bold, f.Italic, f.Underline);
        } else if (node.Name == QLatin1String("cr")) {
            builder.Append(QChar('\n'), f.Bold, f.Italic, f.Underline);
        } else if (node.Name == QLatin1String("noBreakHyphen")) {
            builder.Append(QChar('-'), f.Bold, f.Italic, f.Underline);
        }
    }
}

// Clamps a number to low..high; a missing, malformed or overflowing one gives the fallback. With
// 1, 6, 1 as for outline levels, "9" gives 6, "0" gives 1 and "x" gives 1.
int IntegerIn(const std::optional<QString>& text, int low, int high, int fallback)
{
    bool ok = false;
    const int value = text ? text->trimmed().toInt(&ok) : 0;
    return ok ? std::clamp(value, low, high) : fallback;
}

} // namespace

int DocumentReader::HeadingLevel(const QString& styleId)
{
    if (styleId.isEmpty())
        return 0;
    // Heading names of several languages with a digit, with or without a space: "Heading2" and
    // "heading 2" give 2, "Heading7" and "Heading10" no level. The `.?` stands for an accented
    // letter that may differ or be absent.
    static const QRegularExpression pattern(
        R"(^(heading|t.?tulo|titre|.?berschrift|titolo|kop|rubrik|overskrift)\s*([1-6])$)",
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(styleId);
    if (match.hasMatch())
        return match.captured(2).toInt();
    return styleId.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

TextDocument DocumentReader::Docx(const QByteArray& bytes)
{
    const XmlTree tree = LoadXml(bytes, "word/document.xml");
    const int body = tree.Child(tree.Root(), W, QLatin1String("body"));
    if (body < 0)
        throw DocumentError("The document has no body.");

    // One pass in document order: parents come first, so each node inherits what its parent found.
    const auto& nodes = tree.Nodes();
    const size_t count = nodes.size();
    // For each node the nearest paragraph above it, or -1; runsOf is indexed by that paragraph's
    // node number.
    std::vector<int> paragraphOf(count, -1);
    std::vector<char> inBody(count, 0), inFallback(count, 0);
    std::vector<std::vector<int>> runsOf(count);
    std::vector<int> paragraphs;
    inBody[static_cast<size_t>(body)] = 1;
    for (size_t i = static_cast<size_t>(body) + 1; i < count; ++i) {
        const int parent = nodes[i].Parent;
        // A node left out here keeps inBody at 0, so its whole subtree drops out too, as does
        // everything after the body.
        if (parent < 0 || !inBody[static_cast<size_t>(parent)] || nodes[i].IsText)
            continue;
        const auto p = static_cast<size_t>(parent);
        inBody[i] = 1;
        // A Fallback repeats the content of its Choice for older readers; its paragraphs are not
        // listed, or their text would appear twice.
        inFallback[i] = inFallback[p] || nodes[p].Name == QLatin1String("Fallback");
        // The nearest paragraph wins. With p 10, run 11, a text box 12 in it, p 13 and run 14,
        // node 13 still inherits 10 but run 14 gets 13. So runsOf[10] holds 11, runsOf[13] holds
        // 14, and the box text follows its host paragraph.
        paragraphOf[i] = tree.Is(parent, W, QLatin1String("p")) ? parent : paragraphOf[p];
        const int index = static_cast<int>(i);
        if (tree.Is(index, W, QLatin1String("p")) && !inFallback[i])
            paragraphs.push_back(index);
        else if (tree.Is(index, W, QLatin1String("r")) && paragraphOf[i] >= 0)
            runsOf[static_cast<size_t>(paragraphOf[i])].push_back(index);
    }

    DocumentBuilder builder;
    for (const int paragraph : paragraphs) {
        for (const int run : runsOf[static_cast<size_t>(paragraph)])
            AppendRun(tree, run, builder);
        const int style =
            tree.Child(tree.Child(paragraph, W, QLatin1String("pPr")), W, QLatin1String("pStyle"));
        // Called for a paragraph without runs as well, so empty ones reach the builder too.
        builder.EndParagraph(
            HeadingLevel(tree.AttributeOf(style, W, QLatin1String("val")).value_or(QString())));
    }
    return builder.Build(8);
}

TextDocument DocumentReader::Odt(const QByteArray& bytes)
{
    const XmlTree tree = LoadXml(bytes, "content.xml");
    const int officeBody = tree.Child(tree.Root(), Office, QLatin1String("body"));
    const int text = tree.Child(officeBody, Office, QLatin1String("text"));
    // Also refuses other OpenDocument kinds, such as spreadsheets, whose body holds no
    // office:text.
    if (text < 0)
        throw DocumentError("The document has no body.");

    // Formatting of the styles defined in content.xml, by name. It must be complete before the
    // walk below, which looks names up through `styled`.
    QHash<QString, Formatting> styles;
    const auto& nodes = tree.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!tree.Is(index, Style, QLatin1String("style")))
            continue;
        const auto name = tree.AttributeOf(index, Style, QLatin1String("name"));
        const int properties = tree.Child(index, Style, QLatin1String("text-properties"));
        if (!name || properties < 0)
            continue;
        const auto weight = tree.AttributeOf(properties, Fo, QLatin1String("font-weight"));
        const auto fontStyle = tree.AttributeOf(properties, Fo, QLatin1String("font-style"));
        const auto underline = tree.AttributeOf(properties, Style, QLatin1String("text-underline-style"));
        // A missing attribute compares unequal to the words and so reads as off. A later style of
        // the same name replaces the earlier one.
        styles.insert(*name, {weight == QLatin1String("bold"),
                              fontStyle == QLatin1String("italic") || fontStyle == QLatin1String("oblique"),
                              underline && *underline != QLatin1String("none")});
    }
    // Formatting adds up on the way down: an italic span in a bold paragraph gives bold italic. An
    // unknown style name changes nothing.
    const auto styled = [&](int element, Formatting inherited) {
        const auto name = tree.AttributeOf(element, Text, QLatin1String("style-name"));
        if (!name || !styles.contains(*name))
            return inherited;
        const Formatting own = styles.value(*name);
        return Formatting{inherited.Bold || own.Bold, inherited.Italic || own.Italic,
                          inherited.Underline || own.Underline};
    };
    const auto isParagraph = [&](int index) {
        return tree.Is(index, Text, QLatin1String("p")) || tree.Is(index, Text, QLatin1String("h"));
    };

    // Paragraphs below office:text, but not those inside another paragraph, a note or a change record.
    const size_t count = nodes.size();
    std::vector<char> below(count, 0), excluded(count, 0);
    below[static_cast<size_t>(text)] = 1;
    std::vector<int> paragraphs;
    for (size_t i = static_cast<size_t>(text) + 1; i < count; ++i) {
        const int parent = nodes[i].Parent;
        if (parent < 0 || !below[static_cast<size_t>(parent)] || nodes[i].IsText)
            continue;
        const auto p = static_cast<size_t>(parent);
        below[i] = 1;
        // Judged by the parent, so a paragraph doesn't exclude itself, only what lies below it.
        // With p 20, a frame 21 and p 23 inside that frame, 21 is excluded through its parent and
        // 23 inherits it; a p in a list item is kept.
        excluded[i] = excluded[p] || isParagraph(parent) ||
                      tree.Is(parent, Text, QLatin1String("tracked-changes")) ||
                      tree.Is(parent, Text, QLatin1String("note"));
        const int index = static_cast<int>(i);
        if (isParagraph(index) && !excluded[i])
            paragraphs.push_back(index);
    }

    DocumentBuilder builder;
    // Declared outside the loop, so the limit holds for the document and not for each paragraph.
    qint64 spacesWritten = 0;
    // An open element, the index of its next child to visit and the formatting its text gets.
    struct Frame {
        int Element;
        size_t Next;
        Formatting Format;
    };
    for (const int paragraph : paragraphs) {
        const int level =
            tree.Is(paragraph, Text, QLatin1String("h"))
                ? IntegerIn(tree.AttributeOf(paragraph, Text, QLatin1String("outline-level")), 1, 6, 1)
                : 0;
        // The walk keeps its own stack: a crafted file nests far deeper than a call stack allows.
        std::vector<Frame> stack{{paragraph, 0, styled(paragraph, {})}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& children = tree.At(frame.Element).Children;
            if (frame.Next >= children.size()) {
                stack.pop_back();
                continue;
            }
            // Next is advanced and Format copied before the push below, which may move the stack's
            // memory and leave `frame` dangling.
            const int child = children[frame.Next++];
            const Formatting f = frame.Format;
            const XmlTree::Node& node = tree.At(child);
            if (node.IsText) {
                // Passed over with all their content: paragraphs in here were excluded above, and
                // elements outside the text namespace, such as drawings, hold no running text of
                // this paragraph.
                builder.Append(node.Text, f.Bold, f.Italic, f.Underline);
            } else if (node.Namespace != Text || node.Name == QLatin1String("frame") || isParagraph(child) ||
                       node.Name == QLatin1String("note") || node.Name == QLatin1String("tracked-changes")) {
                continue;
            } else if (node.Name == QLatin1String("s")) {
                const int spaces = IntegerIn(tree.AttributeOf(child, Text, QLatin1String("c")), 1, 1000, 1);
                // A few bytes of XML stand for a thousand spaces: count them, so that a crafted part cannot
                // unfold into gigabytes.
                spacesWritten += spaces;
                if (spacesWritten > DocumentReader::MaxFileBytes)
                    throw DocumentError("The document is too large.");
                builder.Append(QString(spaces, ' '), f.Bold, f.Italic, f.Underline);
            } else if (node.Name == QLatin1String("tab")) {
                builder.Append(QChar('\t'), f.Bold, f.Italic, f.Underline);
            } else if (node.Name == QLatin1String("line-break")) {
                builder.Append(QChar('\n'), f.Bold, f.Italic, f.Underline);
            } else {
                // Spans, links and the like: their children come next, before the remaining
                // siblings, which keeps the text in document order.
                stack.push_back({child, 0, styled(child, f)});
            }
        }
        builder.EndParagraph(level);
    }
    return builder.Build(0);
}

} // namespace VorleQuib
