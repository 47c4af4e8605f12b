/*
 * Reads RTF bytes into a TextDocument in one pass. Read handles braces and plain bytes and passes
 * what follows a backslash to Control, which gives control words to Word. An opening brace saves
 * the current state and a closing one restores it, so formatting and skipping end with their
 * group. Bytes written as hex escapes gather in a buffer and are decoded together; FlushEscaped
 * must run before other text is appended or the formatting changes, or text would come out in the
 * wrong order or style.
 */
#include "VorleQuib.Core/Documents/Cp1252.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace VorleQuib {

namespace {

/// Deeper groups than any editor writes; past this a file is refused rather than grown into memory.
constexpr size_t MaxGroupDepth = 4096;

// What a group inherits by copy and gives back at its closing brace.
struct RtfState {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int UnicodeSkip = 1;
    bool Skip = false;
    bool FontTable = false;
    // 0 means the font sets none and ansiCodePage_ applies.
    int CodePage = 0;
};

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// The groups whose text is not body text.
bool IsSkippedDestination(QByteArrayView word)
{
    static const char* const words[] = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "object",
        "nonshppict",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "generator",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "xmlnstbl",
        "fldinst",
    };
    // Compares whole words, so "headerl" needs its own entry beside "header".
    return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return word == w; });
}

class RtfScanner {
public:
    explicit RtfScanner(const QByteArray& bytes) : bytes_(bytes) {}

    TextDocument Read()
    {
        const qsizetype size = bytes_.size();
        qsizetype i = 0;
        while (i < size) {
            const char c = bytes_[i];
            const auto byte = static_cast<unsigned char>(c);
            if (c == '{') {
                // Flushed first, since the buffered bytes belong to the state before the brace.
                FlushEscaped();
                if (stack_.size() >= MaxGroupDepth)
                    throw DocumentError("The document is nested too deeply.");
                stack_.push_back(state_);
                ++i;
            } else if (c == '}') {
                FlushEscaped();
                // A surplus closing brace is ignored, and groups still open at the end of the file
                // are accepted.
                if (!stack_.empty()) {
                    state_ = stack_.back();
                    stack_.pop_back();
                }
                pendingSkip_ = 0;
                ++i;
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else if (byte >= 0x80 && byte <= 0x9F) {
                Emit(Cp1252::Decode(QByteArrayView(&c, 1)).at(0));
                ++i;
            } else if (c != '\\') {
                // Outside 0x80 to 0x9F a windows-1252 byte equals its Unicode code point.
                Emit(QChar(char16_t(byte)));
                ++i;
            } else if (i + 1 >= size) {
                break;
            } else {
                i = Control(i + 1);
            }
        }
        FlushEscaped();
        return builder_.Build(0);
    }

private:
    /// `at` is the byte after a backslash; returns where reading goes on.
    qsizetype Control(qsizetype at)
    {
        const qsizetype size = bytes_.size();
        const char c = bytes_[at];
        if (IsAsciiLetter(c)) {
            qsizetype end = at;
            while (end < size && IsAsciiLetter(bytes_[end]))
                ++end;
            const QByteArrayView word(bytes_.constData() + at, end - at);
            bool negative = false;
            // A minus belongs to the word only before a digit; otherwise it is text.
            if (end + 1 < size && bytes_[end] == '-' && IsDigit(bytes_[end + 1])) {
                negative = true;
                ++end;
            }
            int parameter = 0;
            int digits = 0;
            // Nine digits at most, so the value stays below 1,000,000,000 and can't overflow an
            // int.
            while (end < size && digits < 9 && IsDigit(bytes_[end])) {
                parameter = parameter * 10 + (bytes_[end] - '0');
                ++digits;
                ++end;
            }
            if (negative)
                parameter = -parameter;
            // One space after a control word only ends it and is not text; a second one would be.
            if (end < size && bytes_[end] == ' ')
                ++end;
            FlushEscaped();
            Word(word, digits > 0, parameter, end);
            // skipTo_ is 0 except after \bin, whose raw data must not be scanned for braces.
            return std::max(end, skipTo_);
        }
        switch (c) {
        case '\'': {
            if (size - (at + 1) >= 2) {
                const int high = HexValue(bytes_[at + 1]);
                const int low = HexValue(bytes_[at + 2]);
                if (high >= 0 && low >= 0) {
                    // \'e9 gives 14 * 16 + 9 = 233. If two hex digits don't follow, only the
                    // escape mark is dropped.
                    EmitByte(static_cast<char>(high * 16 + low));
                    return at + 3;
                }
            }
            return at + 1;
        }
        case '*': state_.Skip = true; break;
        case '\\':
        case '{':
        case '}': Emit(QChar(char16_t(c))); break;
        case '_': Emit(QChar('-')); break;
        case '~': Emit(QChar(0x00A0)); break;
        case '\r':
        case '\n': EndParagraph(); break;
        default: break;
        }
        return at + 1;
    }

    void Word(QByteArrayView word, bool present, int p, qsizetype next)
    {
        skipTo_ = 0;
        // "\b" and "\b1" switch on, "\b0" switches off.
        const auto on = [&] { return !(present && p == 0); };
        if (word == "b") {
            state_.Bold = on();
        } else if (word == "i") {
            state_.Italic = on();
        } else if (word == "ul") {
            state_.Underline = on();
        } else if (word == "uld" || word == "ulw" || word == "uldb") {
            state_.Underline = true;
        } else if (word == "ulnone") {
            state_.Underline = false;
        } else if (word == "plain") {
            state_.Bold = state_.Italic = state_.Underline = false;
        } else if (word == "f") {
            // In the font table \f names the font being defined, elsewhere the one in use; a font
            // without an entry gives 0.
            if (state_.FontTable)
                definingFont_ = p;
            else
                state_.CodePage = fontCodePages_.value(p, 0);
        } else if (word == "fonttbl") {
            // Skip holds back only text. Control words still act in a skipped group, which is how
            // the font table fills fontCodePages_.
            state_.Skip = true;
            state_.FontTable = true;
        } else if (word == "fcharset") {
            if (state_.FontTable && definingFont_ >= 0) {
                const int codePage = DocumentReader::RtfCharsetCodePage(present ? p : 1);
                if (codePage != 0)
                    fontCodePages_.insert(definingFont_, codePage);
            }
        } else if (word == "cpg") {
            // Replaces what \fcharset stored for the same font before.
            if (state_.FontTable && definingFont_ >= 0 && present && p > 0)
                fontCodePages_.insert(definingFont_, p);
        } else if (word == "ansicpg") {
            if (present && p >= 1)
                ansiCodePage_ = p;
        } else if (word == "uc") {
            state_.UnicodeSkip = present ? std::max(p, 0) : 1;
        } else if (word == "u") {
            pendingSkip_ = 0;
            Emit(QChar(char16_t(((p % 65536) + 65536) % 65536)));
            pendingSkip_ = state_.UnicodeSkip;
        } else if (word == "bin") {
            // Kept within the file, however long the data claims to be.
            skipTo_ = std::min<qsizetype>(bytes_.size(), next + std::max(p, 0));
        } else if (word == "par" || word == "row" || word == "page" || word == "sect") {
            EndParagraph();
        } else if (word == "line") {
            Emit(QChar('\n'));
        } else if (word == "tab" || word == "cell") {
            Emit(QChar('\t'));
        } else if (word == "bullet") {
            Emit(QChar(0x2022));
        } else if (word == "emdash") {
            Emit(QChar(0x2014));
        } else if (word == "endash") {
            Emit(QChar(0x2013));
        } else if (word == "lquote") {
            Emit(QChar(0x2018));
        } else if (word == "rquote") {
            Emit(QChar(0x2019));
        } else if (word == "ldblquote") {
            Emit(QChar(0x201C));
        } else if (word == "rdblquote") {
            Emit(QChar(0x201D));
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            Emit(QChar(' '));
        } else if (IsSkippedDestination(word)) {
            state_.Skip = true;
        }
    }

    // Decodes the collected bytes in one go, because in a double-byte code page such as 932 one
    // character takes two escapes.
    void FlushEscaped()
    {
        if (buffer_.isEmpty())
            return;
        const QString text = DocumentReader::DecodeCodePage(buffer_, bufferCodePage_);
        buffer_.clear();
        builder_.Append(text, state_.Bold, state_.Italic, state_.Underline);
    }

    void EmitByte(char byte)
    {
        // An escaped byte counts as one replacement character, also in a skipped group.
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (state_.Skip)
            return;
        const int codePage = state_.CodePage != 0 ? state_.CodePage : ansiCodePage_;
        // The buffer holds bytes of a single code page.
        if (!buffer_.isEmpty() && bufferCodePage_ != codePage)
            FlushEscaped();
        bufferCodePage_ = codePage;
        buffer_ += byte;
    }

    void Emit(QChar character)
    {
        FlushEscaped();
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (!state_.Skip)
            builder_.Append(character, state_.Bold, state_.Italic, state_.Underline);
    }

    void EndParagraph()
    {
        FlushEscaped();
        if (!state_.Skip)
            builder_.EndParagraph(0);
    }

    const QByteArray& bytes_;
    RtfState state_;
    std::vector<RtfState> stack_;
    int ansiCodePage_ = 1252;
    QHash<int, int> fontCodePages_;
    // -1 until the font table names a font, so a charset before that is ignored.
    int definingFont_ = -1;
    QByteArray buffer_;
    int bufferCodePage_ = 0;
    int pendingSkip_ = 0;
    qsizetype skipTo_ = 0;
    DocumentBuilder builder_;
};

} // namespace

TextDocument DocumentReader::Rtf(const QByteArray& bytes)
{
    // The signature must be the very first bytes; leading white space is refused too.
    if (bytes.size() < 5 || !bytes.startsWith("{\\rtf"))
        throw DocumentError("Not an RTF document.");
    return RtfScanner(bytes).Read();
}

} // namespace VorleQuib
