/*
 * Finds the window that owns the screen's settings selection, reads its settings property and
 * decodes the bytes into maps of integers and texts. Read fetches the bytes, Parse walks the
 * entries, and Reader keeps the position, so the fields must be taken in the order in which they
 * lie. The first field that fails ends the parse, and the entries gathered until then are
 * returned.
 */
#include "VorleQuib.Platform/X11/XSettings.h"

#include "VorleQuib.Platform/X11/Ewmh.h"

#include <optional>
#include <string>

namespace VorleQuib::X11::XSettings {
namespace {

enum class Kind : std::uint8_t { Integer = 0, Text = 1, Colour = 2 };

/// Reads the property's fields in the byte order that its first byte names.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    bool BigEndian = false;

    std::optional<std::uint8_t> Byte()
    {
        if (!Has(1))
            return std::nullopt;
        return std::uint8_t(bytes_[at_++]);
    }

    std::optional<std::uint32_t> Card16() { return Number(2); }
    std::optional<std::uint32_t> Card32() { return Number(4); }

    std::optional<QByteArrayView> Padded(std::uint32_t length)
    {
        // Rounds up to a multiple of four: a length of 5 takes 8 bytes, the last 3 of them
        // padding. A length within 3 of the 32-bit limit wraps to 0, which the comparison with the
        // length catches.
        const std::uint32_t padded = (length + 3) & ~3u;
        if (length > padded || !Has(padded))
            return std::nullopt;
        const QByteArrayView text = bytes_.sliced(at_, length);
        at_ += padded;
        return text;
    }

    bool Skip(qsizetype count)
    {
        if (!Has(count))
            return false;
        at_ += count;
        return true;
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;

    // Compares with what is left rather than adding to the position, so a huge count cannot
    // overflow. A refused read leaves the position where it was.
    bool Has(qsizetype count) const { return count >= 0 && bytes_.size() - at_ >= count; }

    std::optional<std::uint32_t> Number(int size)
    {
        if (!Has(size))
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            // The bytes 01 02 give 0x0102 in big-endian order; otherwise the last byte is taken
            // first, which gives 0x0201.
            const std::uint32_t byte = std::uint8_t(bytes_[at_ + (BigEndian ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        at_ += size;
        return value;
    }
};

} // namespace

Values Parse(QByteArrayView bytes)
{
    Values values;
    Reader reader(bytes);
    const std::optional<std::uint8_t> order = reader.Byte();
    if (!order || !reader.Skip(3))
        return values;
    // Must be set before the first number is read, since Number picks its byte order from it.
    reader.BigEndian = *order != 0;
    const std::optional<std::uint32_t> serial = reader.Card32();
    const std::optional<std::uint32_t> count = reader.Card32();
    if (!serial || !count)
        return values;
    // The count only bounds the loop: one larger than the data ends at the first read that fails.
    for (std::uint32_t entry = 0; entry < *count; ++entry) {
        const std::optional<std::uint8_t> kind = reader.Byte();
        std::optional<std::uint32_t> nameLength;
        if (!kind || !reader.Skip(1) || !(nameLength = reader.Card16()))
            return values;
        const std::optional<QByteArrayView> name = reader.Padded(*nameLength);
        // The serial of the entry's last change.
        if (!name || !reader.Card32())
            return values;
        const QString key = QString::fromUtf8(*name);
        switch (Kind(*kind)) {
        case Kind::Integer: {
            const std::optional<std::uint32_t> value = reader.Card32();
            if (!value)
                return values;
            // The cast keeps the bits, so 0xFFFFFFFF becomes -1.
            values.Integers[key] = std::int32_t(*value);
            break;
        }
        case Kind::Text: {
            const std::optional<std::uint32_t> length = reader.Card32();
            const std::optional<QByteArrayView> text = length ? reader.Padded(*length) : std::nullopt;
            if (!text)
                return values;
            values.Texts[key] = QString::fromUtf8(*text);
            break;
        }
        // Values has no place for colours, but their 8 bytes must be passed over to reach the next
        // entry.
        case Kind::Colour:
            if (!reader.Skip(8))
                return values;
            break;
        // The size of an unknown kind is not known either, so the next entry cannot be found.
        default: return values;
        }
    }
    return values;
}

Values Read(Connection& connection)
{
    xcb_connection_t* c = connection.Native();
    const std::string selection = "_XSETTINGS_S" + std::to_string(connection.ScreenNumber());
    const auto owner = TakeReply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, connection.Atom(selection)), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    return Parse(Ewmh::Read8(connection, owner->owner, "_XSETTINGS_SETTINGS"));
}

} // namespace VorleQuib::X11::XSettings
