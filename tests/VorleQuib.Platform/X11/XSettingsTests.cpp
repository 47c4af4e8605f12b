/*
 * Builds a settings property byte by byte, in both byte orders, and checks what XSettings::Parse
 * makes of it. Property gathers entries in body_ through chained calls, and Bytes puts a
 * twelve-byte header with their count in front. One test reads whole properties, the other cuts
 * one short at every length and then spoils an entry's kind.
 */
#include "VorleQuib.Platform/X11/XSettings.h"

#include "support/Support.h"

namespace VorleQuib::X11 {
namespace {

/// The daemon's property, written in either byte order.
class Property {
public:
    explicit Property(bool bigEndian) : big_(bigEndian) {}

    Property& Integer(const QByteArray& name, std::uint32_t value)
    {
        Head(0, name);
        Card(value, 4);
        ++count_;
        return *this;
    }

    Property& Text(const QByteArray& name, const QByteArray& text)
    {
        Head(1, name);
        Card(std::uint32_t(text.size()), 4);
        Pad(text);
        ++count_;
        return *this;
    }

    Property& Colour(const QByteArray& name)
    {
        Head(2, name);
        body_ += QByteArray(8, '\x7f');
        ++count_;
        return *this;
    }

    QByteArray Bytes() const
    {
        QByteArray head(big_ ? "\x01\0\0\0" : "\0\0\0\0", 4);
        head += Encode(7, 4) + Encode(count_, 4);
        return head + body_;
    }

private:
    bool big_;
    std::uint32_t count_ = 0;
    QByteArray body_;

    // The number 21 in two bytes becomes 00 15 in big-endian order and 15 00 in little-endian
    // order.
    QByteArray Encode(std::uint32_t value, int size) const
    {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * (big_ ? size - 1 - i : i))) & 0xFF);
        return bytes;
    }
    void Card(std::uint32_t value, int size) { body_ += Encode(value, size); }
    void Pad(const QByteArray& bytes)
    {
        body_ += bytes;
        // A name of 21 bytes gets 3 zeros and one of 20 gets none, as the outer % 4 turns 4 into
        // 0.
        body_ += QByteArray((4 - bytes.size() % 4) % 4, '\0');
    }
    void Head(std::uint8_t kind, const QByteArray& name)
    {
        body_ += char(kind);
        body_ += '\0';
        Card(std::uint32_t(name.size()), 2);
        Pad(name);
        Card(3, 4);
    }
};

TEST(XSettings, ReadsTheDaemonsPropertyInEitherByteOrder)
{
    for (const bool big : {false, true}) {
        // The colour goes first, so its eight value bytes must be stepped over before the other
        // entries can be found.
        const QByteArray bytes = Property(big)
                                     .Colour("Gtk/Colour")
                                     .Text("Net/SoundThemeName", "freedesktop")
                                     .Integer("Net/EnableEventSounds", 1)
                                     .Integer("Xft/DPI", std::uint32_t(-1))
                                     .Bytes();
        const XSettings::Values values = XSettings::Parse(bytes);
        EXPECT_EQ(values.Texts.at("Net/SoundThemeName"), "freedesktop") << big;
        EXPECT_EQ(values.Integers.at("Net/EnableEventSounds"), 1) << big;
        EXPECT_EQ(values.Integers.at("Xft/DPI"), -1) << big;
    }
}

TEST(XSettings, KeepsWhatCameBeforeADamagedEntry)
{
    const QByteArray whole =
        Property(false).Integer("Net/EnableEventSounds", 0).Text("Net/SoundThemeName", "a-long-theme").Bytes();
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const XSettings::Values values = XSettings::Parse(QByteArrayView(whole).first(cut));
        // The text is 12 bytes long and has no padding, so even the longest cut lacks its last
        // byte.
        EXPECT_FALSE(values.Texts.contains("Net/SoundThemeName")) << cut;
        // The header takes 12 bytes and the first entry 36: 4, the 21-byte name padded to 24, 4,
        // and the value's 4.
        if (cut >= 48) {
            EXPECT_EQ(values.Integers.at("Net/EnableEventSounds"), 0) << cut;
        }
    }
    QByteArray unknownKind = whole;
    // Byte 12, right after the header, is the kind of the first entry.
    unknownKind[12] = 9;
    EXPECT_TRUE(XSettings::Parse(unknownKind).Integers.empty());
}

} // namespace
} // namespace VorleQuib::X11
