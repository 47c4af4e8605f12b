/*
 * Finds the encoding of HTML bytes and turns HTML text into a TextDocument of formatted
 * paragraphs. DecodeHtml goes by a byte order mark or a declared charset; Html runs an HtmlScanner
 * once from front to back. The scanner hands the text between tags to PutText and the tags to Tag,
 * which changes formatting depths, notes breaks or ends the paragraph. Collapsed spaces and br
 * breaks are only noted at first and written by the next Put, so those at the end of a paragraph
 * vanish.
 */
#include "VorleQuib.Core/Documents/Cp1252.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "VorleQuib.Core/Documents/HtmlEntities.h"

#include <QRegularExpression>

namespace VorleQuib {

namespace {

bool IsNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsBlock(const QString& name)
{
    static const QStringList blocks{
        "p",       "div",    "li",    "ul",    "ol",      "dl",         "dt",     "dd",         "tr",
        "table",   "thead",  "tbody", "tfoot", "caption", "blockquote", "pre",    "section",    "article",
        "header",  "footer", "main",  "nav",   "aside",   "hr",         "figure", "figcaption", "form",
        "address", "body",   "html",  "h1",    "h2",      "h3",         "h4",     "h5",         "h6"};
    return blocks.contains(name);
}

bool IsSkippedElement(const QString& name)
{
    static const QStringList skipped{"head", "style", "script", "svg", "template", "noscript"};
    return skipped.contains(name);
}

/// Where `opening` ("</head", "<body") starts as a whole tag name in [from, until), so that "</header" is no
/// end of a head.
qsizetype FindTag(const QString& text, qsizetype from, qsizetype until, QLatin1String opening)
{
    const QStringView range = QStringView(text).first(until);
    qsizetype at = from;
    while ((at = range.indexOf(opening, at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = at + opening.size();
        if (after >= text.size() || !IsNameCharacter(text[after]))
            return at;
        at = after;
    }
    return -1;
}

/// A `<` opens markup only before a letter, "/", "!" or "?"; any other is text, as in "a < b".
bool OpensMarkup(const QString& text, qsizetype at)
{
    if (at + 1 >= text.size())
        return false;
    const QChar next = text[at + 1];
    return IsAsciiLetter(next) || next == '/' || next == '!' || next == '?';
}

class HtmlScanner {
public:
    explicit HtmlScanner(const QString& text) : text_(text) {}

    TextDocument Read()
    {
        const qsizetype size = text_.size();
        qsizetype i = 0;
        while (i < size) {
            qsizetype open = text_.indexOf('<', i);
            // A stray `<` stays in the text run: in "a < b" followed by a br tag, the run ends at
            // the tag.
            while (open >= 0 && !OpensMarkup(text_, open))
                open = text_.indexOf('<', open + 1);
            const qsizetype textEnd = open < 0 ? size : open;
            // References are decoded after the text is cut at the tags, so a decoded "&lt;" can't
            // open one.
            if (textEnd > i)
                PutText(HtmlEntities::Decode(QStringView(text_).mid(i, textEnd - i)));
            if (open < 0)
                break;
            if (QStringView(text_).mid(open).startsWith(QLatin1String("<!--"))) {
                // A comment without an end takes the rest of the text with it.
                const qsizetype end = text_.indexOf(QLatin1String("-->"), open + 4);
                if (end < 0)
                    break;
                i = end + 3;
                continue;
            }
            const qsizetype close = text_.indexOf('>', open + 1);
            if (close < 0)
                break;
            i = Tag(QStringView(text_).mid(open + 1, close - open - 1), close + 1);
        }
        EndBlock();
        return builder_.Build(8);
    }

private:
    /// Acts on the content of one tag; returns where scanning goes on.
    qsizetype Tag(QStringView content, qsizetype next)
    {
        const bool closing = content.startsWith('/');
        qsizetype start = closing ? 1 : 0;
        qsizetype end = start;
        while (end < content.size() && IsNameCharacter(content[end]))
            ++end;
        // A doctype or "?xml" starts with no name character, so its name is empty and it is passed
        // over.
        const QString name = content.mid(start, end - start).toString().toLower();
        if (name.isEmpty())
            return next;

        if (name == QLatin1String("b") || name == QLatin1String("strong")) {
            Depth(bold_, closing);
        } else if (name == QLatin1String("i") || name == QLatin1String("em")) {
            Depth(italic_, closing);
        } else if (name == QLatin1String("u") || name == QLatin1String("ins")) {
            Depth(underline_, closing);
        } else if (name == QLatin1String("br")) {
            // The break waits for the next character; EndBlock drops it if the block ends first.
            ++pendingBreaks_;
            atLineStart_ = true;
            pendingSpace_ = false;
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            // The first cell of a row finds an empty paragraph, since tr ended the one before, and
            // gets no tab: cells "a" and "b" become "a", tab, "b". White space noted between the
            // cell tags is dropped.
            if (!closing && builder_.ParagraphHasContent()) {
                pendingSpace_ = false;
                Put('\t');
                atLineStart_ = true;
            }
        } else if (IsSkippedElement(name)) {
            // A self-closed element has no content; looking for its end tag would swallow the text
            // up to a later one.
            if (!closing && !content.endsWith('/'))
                return SkipElement(name, next);
        } else if (IsBlock(name)) {
            // The finished paragraph must get the old level before a new one is set. An h2 start
            // tag ends the text before it, then sets '2' - '0' = 2; its end tag ends the heading
            // with 2, then returns to 0.
            EndBlock();
            if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
                level_ = closing ? 0 : name[1].unicode() - '0';
            else if (name == QLatin1String("pre"))
                Depth(preformatted_, closing);
            else if (name == QLatin1String("li") && !closing) {
                // Put clears atLineStart_, so it is set again to drop white space between bullet
                // and item text.
                Put(QChar(0x2022));
                Put(' ');
                atLineStart_ = true;
            }
        }
        return next;
    }

    /// Past the element's end tag; a head also ends where the body starts, an end tag being optional there.
    qsizetype SkipElement(const QString& name, qsizetype from)
    {
        const QString endTag = "</" + name;
        // A named local, because QLatin1String only points at its bytes.
        const QByteArray endName = endTag.toLatin1();
        const qsizetype end = FindTag(text_, from, text_.size(), QLatin1String(endName));
        if (name == QLatin1String("head")) {
            const qsizetype body = FindTag(text_, from, end < 0 ? text_.size() : end, QLatin1String("<body"));
            // Returns the position of the body tag itself, so that Read still handles it as a
            // block.
            if (body >= 0)
                return body;
        }
        if (end < 0)
            return text_.size();
        const qsizetype close = text_.indexOf('>', end);
        return close < 0 ? text_.size() : close + 1;
    }

    // Counting keeps text bold until the outer of two nested tags closes; a stray end tag can't
    // take the depth below 0.
    static void Depth(int& depth, bool closing) { depth = closing ? std::max(0, depth - 1) : depth + 1; }

    void Put(QChar c)
    {
        while (pendingBreaks_ > 0) {
            builder_.Append(QChar('\n'), bold_ > 0, italic_ > 0, underline_ > 0);
            --pendingBreaks_;
        }
        // The space takes the formatting in force where it was read, not that of the character
        // releasing it.
        if (pendingSpace_)
            builder_.Append(QChar(' '), spaceBold_, spaceItalic_, spaceUnderline_);
        pendingSpace_ = false;
        // No-break spaces become plain ones only here, after PutText has collapsed white space, so
        // a row of them keeps its length.
        builder_.Append(c == QChar(0x00A0) ? QChar(' ') : c, bold_ > 0, italic_ > 0, underline_ > 0);
        atLineStart_ = false;
    }

    void PutText(const QString& text)
    {
        for (const QChar c : text) {
            if (preformatted_ > 0) {
                if (c != '\r')
                    Put(c);
                continue;
            }
            const char16_t u = c.unicode();
            if (u == '\t' || u == '\n' || u == '\f' || u == '\r' || u == ' ') {
                if (atLineStart_ || pendingSpace_)
                    continue;
                pendingSpace_ = true;
                spaceBold_ = bold_ > 0;
                spaceItalic_ = italic_ > 0;
                spaceUnderline_ = underline_ > 0;
                continue;
            }
            Put(c);
        }
    }

    void EndBlock()
    {
        // A paragraph holding nothing but breaks is still ended, though the breaks themselves are
        // discarded.
        if (builder_.ParagraphHasContent() || pendingBreaks_ > 0)
            builder_.EndParagraph(level_);
        atLineStart_ = true;
        pendingSpace_ = false;
        pendingBreaks_ = 0;
    }

    // Only a reference: the string must outlive the scanner, as it does in Html.
    const QString& text_;
    DocumentBuilder builder_;
    int level_ = 0;
    int bold_ = 0;
    int italic_ = 0;
    int underline_ = 0;
    int preformatted_ = 0;
    bool atLineStart_ = true;
    bool pendingSpace_ = false;
    bool spaceBold_ = false;
    bool spaceItalic_ = false;
    bool spaceUnderline_ = false;
    int pendingBreaks_ = 0;
};

} // namespace

QString DocumentReader::DecodeHtml(const QByteArray& bytes)
{
    // A byte order mark outweighs a declared charset, so it is tested first.
    if ((bytes.size() > 2 && bytes.startsWith("\xEF\xBB\xBF")) ||
        (bytes.size() > 1 && (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))))
        return DecodeText(bytes);
    static const QRegularExpression charsetPattern(R"(charset\s*=\s*["']?\s*([A-Za-z0-9_\-]+))",
                                                   QRegularExpression::CaseInsensitiveOption);
    // Latin-1 gives one character for each byte and can't fail, so an ASCII declaration is found
    // before the encoding is known.
    const QString head = QString::fromLatin1(bytes.left(4096));
    const auto match = charsetPattern.match(head);
    const QString charset = match.hasMatch() ? match.captured(1).toLower() : QString();
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    // Latin-1 and ASCII are read as windows-1252, which has the same printable characters and adds
    // others, such as curly quotes, in 0x80 to 0x9F.
    static const QStringList western{"windows-1252", "iso-8859-1", "us-ascii", "cp1252", "latin1"};
    if (western.contains(charset))
        return Cp1252::Decode(bytes);
    return DecodeText(bytes);
}

TextDocument DocumentReader::Html(const QString& text)
{
    return HtmlScanner(text).Read();
}

} // namespace VorleQuib
