#include "VorleQuib.App/Features/Chat/ReplyEditing.h"

#include <algorithm>

namespace VorleQuib::ReplyEditing {

namespace {

constexpr int Backspace = 8, Enter = 13, Escape = 27, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
              Down = 40, Delete = 46, KeyA = 65, KeyC = 67, KeyV = 86, KeyX = 88;

KeyEffect Replace(int start, int length, QString text = {})
{
    return {KeyEffect::Kind::Replace, {start, length}, std::move(text)};
}

KeyEffect Move(int position)
{
    return {KeyEffect::Kind::Select, {position, 0}, {}};
}

} // namespace

int PreviousStop(const QString& text, int position)
{
    if (position <= 0)
        return 0;
    position = std::min(position, int(text.size()));
    if (position > 1 && text[position - 2].isHighSurrogate() && text[position - 1].isLowSurrogate())
        return position - 2;
    return position - 1;
}

int NextStop(const QString& text, int position)
{
    const int length = int(text.size());
    position = std::max(position, 0);
    if (position + 1 < length && text[position].isHighSurrogate() && text[position + 1].isLowSurrogate())
        return position + 2;
    return std::min(position + 1, length);
}

int WordStart(const QString& text, int position)
{
    int i = std::clamp(position, 0, int(text.size()));
    while (i > 0 && text[i - 1].isSpace())
        --i;
    while (i > 0 && !text[i - 1].isSpace())
        --i;
    return i;
}

int WordEnd(const QString& text, int position)
{
    const int length = int(text.size());
    int i = std::clamp(position, 0, length);
    while (i < length && text[i].isSpace())
        ++i;
    while (i < length && !text[i].isSpace())
        ++i;
    return i;
}

KeyEffect EffectOf(const QString& text, Selection selection, const CapturedKey& key)
{
    const int length = int(text.size());
    const int s = std::clamp(selection.Start, 0, length);
    const int n = std::clamp(selection.Length, 0, length - s);
    switch (key.VirtualKey) {
    case Backspace:
        if (n > 0)
            return Replace(s, n);
        if (s == 0)
            return {};
        {
            const int from = key.Control ? WordStart(text, s) : PreviousStop(text, s);
            return Replace(from, s - from);
        }
    case Enter: return {KeyEffect::Kind::Send, {}, {}};
    case Escape: return {KeyEffect::Kind::Dismiss, {}, {}};
    case End:
    case Down: return Move(length);
    case Home:
    case Up: return Move(0);
    case Left:
        if (n > 0 && !key.Shift)
            return Move(s);
        return Move(key.Control ? WordStart(text, s) : PreviousStop(text, s));
    case Right:
        if (n > 0 && !key.Shift)
            return Move(s + n);
        return Move(key.Control ? WordEnd(text, s + n) : NextStop(text, s + n));
    case Delete:
        if (n > 0)
            return Replace(s, n);
        if (s == length)
            return {};
        return Replace(s, NextStop(text, s) - s);
    default: break;
    }
    if (key.Control) {
        switch (key.VirtualKey) {
        case KeyA: return {KeyEffect::Kind::Select, {0, length}, {}};
        case KeyC: return n > 0 ? KeyEffect{KeyEffect::Kind::Copy, {s, n}, {}} : KeyEffect{};
        case KeyX: return n > 0 ? KeyEffect{KeyEffect::Kind::Cut, {s, n}, {}} : KeyEffect{};
        case KeyV: return {KeyEffect::Kind::Paste, {s, n}, {}};
        default: return {};
        }
    }
    if (key.Text.isEmpty())
        return {};
    return Replace(s, n, key.Text);
}

QString OneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

} // namespace VorleQuib::ReplyEditing
