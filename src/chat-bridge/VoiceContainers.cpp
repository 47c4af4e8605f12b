#include "chat-bridge/VoiceContainers.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace VorleQuib::ChatBridge {

namespace {

constexpr int Rate = 48000;
constexpr int MaxPacketsOnPage = 50;
constexpr int MaxLacing = 255;
constexpr qsizetype MaxOpusPacket = 48 * 1275;
constexpr char Serial[] = "AWQV";
constexpr char Vendor[] = "VorleQuib Pro";

std::uint8_t Byte(QByteArrayView bytes, qsizetype at)
{
    return std::uint8_t(bytes[at]);
}

std::uint64_t Little(QByteArrayView bytes, qsizetype at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | Byte(bytes, at + i);
    return value;
}

std::uint64_t Big(QByteArrayView bytes, qsizetype at, int size)
{
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | Byte(bytes, at + i);
    return value;
}

void PutLittle(QByteArray& out, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(char(value >> (8 * i) & 0xFF));
}

void PutBig(QByteArray& out, std::uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.append(char(value >> (8 * i) & 0xFF));
}

void PutBerInt(QByteArray& out, std::uint64_t value)
{
    std::array<char, 10> groups{};
    int count = 0;
    do {
        groups[std::size_t(count++)] = char(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    for (int i = count - 1; i >= 0; --i)
        out.append(char(groups[std::size_t(i)] | (i > 0 ? 0x80 : 0)));
}

std::int64_t ToRate(double frames, double rate)
{
    return Saturate<std::int64_t>(std::round(frames * Rate / rate));
}

const std::array<std::uint32_t, 256>& ChecksumTable()
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = value & 0x80000000u ? value << 1 ^ 0x04C11DB7u : value << 1;
            entries[i] = value;
        }
        return entries;
    }();
    return table;
}

/// Reads the packet table of a CAF file.
class TableReader {
public:
    explicit TableReader(QByteArrayView table) : table_(table) {}

    /// Nothing at the end of the table or after ten bytes that all go on.
    std::optional<std::uint64_t> Next()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 10; ++i) {
            if (at_ >= table_.size())
                return std::nullopt;
            const std::uint8_t byte = Byte(table_, at_++);
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }

private:
    QByteArrayView table_;
    qsizetype at_ = 0;
};

QString Quoted(QByteArrayView text)
{
    QString quoted = "\"";
    for (const char c : text) {
        const auto byte = std::uint8_t(c);
        if (c == '"' || c == '\\')
            quoted += QString("\\") + QChar(c);
        else if (byte < 0x20 || byte >= 0x7F)
            quoted += QString("\\x%1").arg(byte, 2, 16, QChar('0'));
        else
            quoted += QChar(c);
    }
    return quoted + "\"";
}

} // namespace

std::int64_t OpusStream::Total() const
{
    std::int64_t total = 0;
    for (const OpusPacket& packet : Packets)
        total += packet.Frames;
    return total;
}

std::int64_t OpusStream::Seconds() const
{
    const std::int64_t valid = ValidFrames > 0 ? ValidFrames : Total() - PreSkip;
    if (valid <= 0)
        return 0;
    return std::max<std::int64_t>(1, std::llround(double(valid) / Rate));
}

int OpusFrames(QByteArrayView packet)
{
    // No Opus packet is longer than 48 frames of 1275 bytes; a longer one would not fit an Ogg page either.
    if (packet.isEmpty() || packet.size() > MaxOpusPacket)
        return 0;
    const int toc = Byte(packet, 0);
    const int config = toc >> 3;
    int duration = 0;
    if (config < 12)
        duration = std::array{480, 960, 1920, 2880}[std::size_t(config & 3)];
    else if (config < 16)
        duration = config & 1 ? 960 : 480;
    else
        duration = std::array{120, 240, 480, 960}[std::size_t(config & 3)];
    int count = 0;
    switch (toc & 3) {
    case 0: count = 1; break;
    case 1:
    case 2: count = 2; break;
    default: count = packet.size() > 1 ? Byte(packet, 1) & 0x3F : 0; break;
    }
    return duration * count;
}

std::uint32_t OggChecksum(QByteArrayView page)
{
    const auto& table = ChecksumTable();
    std::uint32_t crc = 0;
    for (const char c : page)
        crc = crc << 8 ^ table[(crc >> 24 ^ std::uint8_t(c)) & 0xFF];
    return crc;
}

ContainerResult<OpusStream> ReadOggOpus(QByteArrayView bytes)
{
    std::vector<QByteArray> packets;
    QByteArray partial;
    std::optional<std::uint32_t> serial;
    std::optional<std::int64_t> granule;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype left = bytes.size() - at;
        if (left < 27 || bytes.sliced(at, 4) != "OggS")
            return ContainerError{"not an Ogg file"};
        const int segments = Byte(bytes, at + 26);
        if (left < 27 + segments)
            return ContainerError{"truncated Ogg page"};
        qsizetype bodySize = 0;
        for (int i = 0; i < segments; ++i)
            bodySize += Byte(bytes, at + 27 + i);
        if (left < 27 + segments + bodySize)
            return ContainerError{"truncated Ogg page"};

        const auto pageSerial = std::uint32_t(Little(bytes, at + 14, 4));
        if (!serial)
            serial = pageSerial;
        if (pageSerial == *serial) {
            qsizetype body = at + 27 + segments;
            for (int i = 0; i < segments; ++i) {
                const int lacing = Byte(bytes, at + 27 + i);
                partial.append(bytes.sliced(body, lacing));
                body += lacing;
                if (lacing < MaxLacing)
                    packets.push_back(std::exchange(partial, {}));
            }
            const auto position = std::int64_t(Little(bytes, at + 6, 8));
            if (position >= 0)
                granule = position;
        }
        at += 27 + segments + bodySize;
    }

    if (packets.size() < 2 || packets[0].size() <= 18 || !packets[0].startsWith("OpusHead"))
        return ContainerError{"not an Opus stream"};
    const QByteArray& head = packets[0];
    OpusStream stream;
    stream.Channels = Byte(head, 9);
    stream.PreSkip = int(Little(head, 10, 2));
    stream.InputRate = std::uint32_t(Little(head, 12, 4));
    if (stream.Channels != 1 && stream.Channels != 2)
        return ContainerError{QString::number(stream.Channels) + " channels"};
    for (std::size_t i = 2; i < packets.size(); ++i)
        if (const int frames = OpusFrames(packets[i]); frames > 0)
            stream.Packets.push_back({packets[i], frames});
    if (stream.Packets.empty())
        return ContainerError{"no audio"};
    if (granule && *granule > stream.PreSkip && *granule <= stream.Total())
        stream.ValidFrames = *granule - stream.PreSkip;
    return stream;
}

QByteArray WriteOggOpus(const OpusStream& stream)
{
    QByteArray out;
    std::uint32_t sequence = 0;
    const auto writePage = [&](int headerType, std::int64_t granule,
                               const std::vector<const QByteArray*>& page) {
        QByteArray bytes = "OggS";
        bytes.append('\0');
        bytes.append(char(headerType));
        PutLittle(bytes, std::uint64_t(granule), 8);
        bytes.append(Serial, 4);
        PutLittle(bytes, sequence++, 4);
        PutLittle(bytes, 0, 4);
        QByteArray lacing;
        for (const QByteArray* packet : page) {
            lacing.append(QByteArray(packet->size() / MaxLacing, char(MaxLacing)));
            lacing.append(char(packet->size() % MaxLacing));
        }
        bytes.append(char(lacing.size()));
        bytes.append(lacing);
        for (const QByteArray* packet : page)
            bytes.append(*packet);
        const std::uint32_t checksum = OggChecksum(bytes);
        for (int i = 0; i < 4; ++i)
            bytes[22 + i] = char(checksum >> (8 * i) & 0xFF);
        out.append(bytes);
    };

    QByteArray head = "OpusHead";
    head.append(char(1));
    head.append(char(stream.Channels));
    PutLittle(head, std::uint16_t(stream.PreSkip), 2);
    PutLittle(head, stream.InputRate, 4);
    PutLittle(head, 0, 2);
    head.append(char(0));
    writePage(2, 0, {&head});

    QByteArray tags = "OpusTags";
    PutLittle(tags, std::strlen(Vendor), 4);
    tags.append(Vendor);
    PutLittle(tags, 0, 4);
    writePage(0, 0, {&tags});

    if (stream.Packets.empty())
        return out;
    const std::int64_t end = stream.ValidFrames > 0 ? stream.ValidFrames + stream.PreSkip : stream.Total();
    std::vector<const QByteArray*> page;
    int lacingOnPage = 0;
    std::int64_t samples = 0;
    for (const OpusPacket& packet : stream.Packets) {
        const int lacing = int(packet.Data.size() / MaxLacing) + 1;
        if (!page.empty() && (lacingOnPage + lacing > MaxLacing || page.size() >= MaxPacketsOnPage)) {
            writePage(0, std::min(end, samples), page);
            page.clear();
            lacingOnPage = 0;
        }
        page.push_back(&packet.Data);
        lacingOnPage += lacing;
        samples += packet.Frames;
    }
    writePage(4, std::min(end, samples), page);
    return out;
}

QByteArray WriteCaf(const OpusStream& stream)
{
    const std::int64_t total = stream.Total();
    int common = stream.Packets.empty() ? 0 : stream.Packets.front().Frames;
    for (const OpusPacket& packet : stream.Packets)
        if (packet.Frames != common)
            common = 0;
    const std::int64_t valid = stream.ValidFrames >= 1 && stream.ValidFrames <= total - stream.PreSkip
                                   ? stream.ValidFrames
                                   : total - stream.PreSkip;

    QByteArray table;
    QByteArray data;
    for (const OpusPacket& packet : stream.Packets) {
        PutBerInt(table, std::uint64_t(packet.Data.size()));
        if (common == 0)
            PutBerInt(table, std::uint64_t(packet.Frames));
        data.append(packet.Data);
    }

    QByteArray out = "caff";
    PutBig(out, 1, 2);
    PutBig(out, 0, 2);

    out.append("desc");
    PutBig(out, 32, 8);
    PutBig(out, std::bit_cast<std::uint64_t>(double(Rate)), 8);
    out.append("opus");
    PutBig(out, 0, 4);
    PutBig(out, 0, 4);
    PutBig(out, std::uint32_t(common), 4);
    PutBig(out, std::uint32_t(stream.Channels), 4);
    PutBig(out, 0, 4);

    out.append("pakt");
    PutBig(out, std::uint64_t(24 + table.size()), 8);
    PutBig(out, stream.Packets.size(), 8);
    PutBig(out, std::uint64_t(valid), 8);
    PutBig(out, std::uint32_t(stream.PreSkip), 4);
    PutBig(out, std::uint32_t(total - stream.PreSkip - valid), 4);
    out.append(table);

    out.append("data");
    PutBig(out, std::uint64_t(4 + data.size()), 8);
    PutBig(out, 0, 4);
    out.append(data);
    return out;
}

ContainerResult<OpusStream> ReadCafOpus(QByteArrayView bytes)
{
    if (bytes.size() < 8 || !bytes.startsWith("caff"))
        return ContainerError{"not a CAF file"};

    double rate = 0;
    QByteArrayView format;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t channels = 0;
    std::int64_t packetCount = 0;
    std::int64_t validFrames = 0;
    std::int32_t priming = 0;
    QByteArrayView table;
    QByteArrayView data;

    qsizetype at = 8;
    while (bytes.size() - at >= 12) {
        const QByteArrayView type = bytes.sliced(at, 4);
        const auto size = std::int64_t(Big(bytes, at + 4, 8));
        const qsizetype start = at + 12;
        const qsizetype left = bytes.size() - start;
        qsizetype length = 0;
        if (size < 0 || size > left) {
            if (type != "data")
                return ContainerError{"truncated CAF chunk"};
            length = left;
        } else {
            length = qsizetype(size);
        }
        const QByteArrayView chunk = bytes.sliced(start, length);
        if (type == "desc") {
            if (chunk.size() < 32)
                return ContainerError{"bad CAF description"};
            rate = std::bit_cast<double>(Big(chunk, 0, 8));
            format = chunk.sliced(8, 4);
            bytesPerPacket = std::uint32_t(Big(chunk, 16, 4));
            framesPerPacket = std::uint32_t(Big(chunk, 20, 4));
            channels = std::uint32_t(Big(chunk, 24, 4));
        } else if (type == "pakt") {
            if (chunk.size() < 24)
                return ContainerError{"bad CAF packet table"};
            packetCount = std::int64_t(Big(chunk, 0, 8));
            validFrames = std::int64_t(Big(chunk, 8, 8));
            priming = std::int32_t(Big(chunk, 16, 4));
            table = chunk.sliced(24);
        } else if (type == "data") {
            if (chunk.size() < 4)
                return ContainerError{"bad CAF data"};
            data = chunk.sliced(4);
        }
        at = start + length;
    }

    if (format != "opus")
        return ContainerError{"CAF holds " + Quoted(format) + ", not Opus"};
    if ((channels != 1 && channels != 2) || !(rate > 0))
        return ContainerError{"unsupported CAF format"};

    OpusStream stream;
    stream.Channels = int(channels);
    stream.PreSkip = Saturate<int>(std::round(double(priming) * Rate / rate));
    stream.InputRate = Saturate<std::uint32_t>(rate);
    TableReader reader(table);
    qsizetype offset = 0;
    for (std::int64_t read = 0; packetCount < 0 || read < packetCount; ++read) {
        std::uint64_t size = bytesPerPacket;
        if (size == 0) {
            const auto next = reader.Next();
            if (!next)
                break;
            size = *next;
        }
        if (framesPerPacket == 0 && !reader.Next())
            break;
        if (size < 1 || size > std::uint64_t(data.size() - offset))
            break;
        const QByteArrayView packet = data.sliced(offset, qsizetype(size));
        offset += qsizetype(size);
        if (const int frames = OpusFrames(packet); frames > 0)
            stream.Packets.push_back({packet.toByteArray(), frames});
    }
    if (stream.Packets.empty())
        return ContainerError{"no audio"};
    if (validFrames > 0)
        stream.ValidFrames = ToRate(double(validFrames), rate);
    return stream;
}

} // namespace VorleQuib::ChatBridge
