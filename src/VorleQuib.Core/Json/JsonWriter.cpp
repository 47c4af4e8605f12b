#include "VorleQuib.Core/Json/Json.h"

namespace VorleQuib {
namespace {

constexpr char32_t Replacement = 0xFFFD;

/// Takes one code point off the front. A malformed sequence gives U+FFFD for its first byte.
char32_t TakeCodePoint(std::string_view& text)
{
    const auto first = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (first < 0x80)
        return first;

    const std::size_t following = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1;
    if (first < 0xC2 || first > 0xF4 || text.size() < following)
        return Replacement;
    char32_t point = first & (0x3F >> following);
    for (const char byte : text.substr(0, following)) {
        if ((byte & 0xC0) != 0x80)
            return Replacement;
        point = point << 6 | (byte & 0x3F);
    }
    text.remove_prefix(following);
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    const bool valid = point >= smallest[following] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    return valid ? point : Replacement;
}

class Writer {
public:
    explicit Writer(const JsonStyle& style) : style_(style) {}

    std::string Text;

    void Value(const Json& value)
    {
        if (value.IsObject()) {
            List('{', '}', value.Members(), [this](const Json::Member& member) {
                String(member.Name);
                Text += style_.Indented ? ": " : ":";
                Value(member.Value);
            });
        } else if (value.IsArray()) {
            List('[', ']', value.Items(), [this](const Json& item) { Value(item); });
        } else if (const auto text = value.AsString()) {
            String(*text);
        } else if (const auto number = value.NumberText()) {
            Text += *number;
        } else {
            Text += value.IsNull() ? "null" : *value.AsBool() ? "true" : "false";
        }
    }

private:
    void List(char open, char close, const auto& entries, const auto& writeEntry)
    {
        Text += open;
        ++depth_;
        for (const auto& entry : entries) {
            if (&entry != entries.data())
                Text += ',';
            NewLine();
            writeEntry(entry);
        }
        --depth_;
        if (!entries.empty())
            NewLine();
        Text += close;
    }

    void NewLine()
    {
        if (style_.Indented)
            Text.append(style_.NewLine).append(2 * depth_, ' ');
    }

    void String(std::string_view text)
    {
        Text += '"';
        while (!text.empty()) {
            const char* start = text.data();
            const char32_t point = TakeCodePoint(text);
            if (const char letter = EscapeLetter(point))
                Text.append({'\\', letter});
            else if (NeedsEscape(point))
                Escape(point);
            else
                Text.append(start, text.data());
        }
        Text += '"';
    }

    char EscapeLetter(char32_t point) const
    {
        switch (point) {
        case '\\': return '\\';
        case '\b': return 'b';
        case '\f': return 'f';
        case '\n': return 'n';
        case '\r': return 'r';
        case '\t': return 't';
        case '"': return style_.EscapesAll ? 0 : '"';
        default: return 0;
        }
    }

    bool NeedsEscape(char32_t point) const
    {
        if (point < 0x20 || point == Replacement)
            return true;
        return style_.EscapesAll &&
               (point > 0x7E || std::u32string_view(U"\"&'+<>`").find(point) != std::u32string_view::npos);
    }

    void Escape(char32_t point)
    {
        if (point > 0xFFFF) {
            Escape(0xD800 + ((point - 0x10000) >> 10));
            Escape(0xDC00 + (point & 0x3FF));
            return;
        }
        Text += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            Text += "0123456789ABCDEF"[point >> shift & 0xF];
    }

    const JsonStyle& style_;
    std::size_t depth_ = 0;
};

} // namespace

std::string Json::Write(const JsonStyle& style) const
{
    Writer writer(style);
    writer.Value(*this);
    return std::move(writer.Text);
}

} // namespace VorleQuib
