/*
 * Converts between Windows-1252 bytes and UTF-16. Outside 0x80 to 0x9F a byte and its character
 * have the same number, so one table for those 32 bytes serves both ways: Decode indexes it and
 * TryEncode searches it.
 */
#include "VorleQuib.Core/Documents/Cp1252.h"

namespace VorleQuib {

namespace {

constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString Cp1252::Decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte <= 0x9F ? High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

bool Cp1252::TryEncode(QChar character, char& byte)
{
    const char16_t code = character.unicode();
    if (code <= 0x7F || (code >= 0xA0 && code <= 0xFF)) {
        byte = static_cast<char>(code);
        return true;
    }
    // Has to come before the search: High holds five of these code points itself, such as 0x0081,
    // and would let them through.
    if (code >= 0x80 && code <= 0x9F) {
        byte = '?';
        return false;
    }
    for (int i = 0; i < 32; ++i) {
        if (High[i] == code) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    byte = '?';
    return false;
}

} // namespace VorleQuib
