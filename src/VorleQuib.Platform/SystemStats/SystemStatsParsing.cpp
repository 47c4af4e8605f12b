/*
 * Turns data that has already been read into rows, numbers and yes/no answers: a process list
 * buffer, registry values and the text of Linux network files. The functions make no system calls
 * and share no state, so they can run in any order and on any thread. Binary input goes through
 * one copying helper that relies on its callers to check sizes first. Text is compared field by
 * field, and input that does not fit is skipped or answered with false or nullopt.
 */
#include "VorleQuib.Platform/SystemStats/SystemStats.h"

#include <QStringList>

#include <cstring>

namespace VorleQuib {

namespace {

// Copies with memcpy because the offset need not be aligned for T. The caller must ensure that
// offset + sizeof(T) lies within the buffer.
template <class T>
T At(std::span<const std::byte> buffer, std::size_t offset)
{
    T value{};
    std::memcpy(&value, buffer.data() + offset, sizeof(T));
    return value;
}

// The 64-bit layout of one entry.
constexpr std::size_t NextEntryOffset = 0;
constexpr std::size_t UserTimeOffset = 40;
constexpr std::size_t KernelTimeOffset = 48;
constexpr std::size_t ImageNameLengthOffset = 56;
constexpr std::size_t ImageNameBufferOffset = 64;
constexpr std::size_t ProcessIdOffset = 80;
constexpr std::size_t EntrySize = 88;

} // namespace

std::vector<ProcessTimeRow> ParseProcessInformation(std::span<const std::byte> buffer)
{
    std::vector<ProcessTimeRow> rows;
    rows.reserve(400);
    const auto base = reinterpret_cast<std::uintptr_t>(buffer.data());
    std::size_t offset = 0;
    // A whole entry must remain, so the last field read, 8 bytes at offset 80, still fits.
    while (offset + EntrySize <= buffer.size()) {
        const auto entry = buffer.subspan(offset);
        ProcessTimeRow row;
        row.Pid = std::int64_t(At<std::uint64_t>(entry, ProcessIdOffset));
        row.Time = At<std::int64_t>(entry, UserTimeOffset) + At<std::int64_t>(entry, KernelTimeOffset);
        const auto length = At<std::uint16_t>(entry, ImageNameLengthOffset);
        const auto name = At<std::uintptr_t>(entry, ImageNameBufferOffset);
        // The name lies in the same buffer; one that does not is left empty rather than read.
        if (length > 0 && name >= base && name - base + length <= buffer.size()) {
            // The length counts bytes and a character takes two, so 22 bytes give 11 characters.
            QString text(length / 2, Qt::Uninitialized);
            std::memcpy(text.data(), buffer.data() + (name - base), length / 2 * 2);
            row.ImageName = std::move(text);
        }
        rows.push_back(std::move(row));
        const auto next = At<std::uint32_t>(entry, NextEntryOffset);
        if (next == 0)
            break;
        // The step is relative to the current entry, not to the start of the buffer.
        offset += next;
    }
    return rows;
}

std::optional<std::int64_t> RegistryNumber(std::uint32_t type, std::span<const std::byte> data)
{
    constexpr std::uint32_t Binary = 3, Dword = 4, Qword = 11;
    if (type == Qword && data.size() >= 8)
        return At<std::int64_t>(data, 0);
    if (type == Dword && data.size() >= 4)
        return std::int64_t(At<std::uint32_t>(data, 0));
    if (type == Binary && data.size() >= 8)
        return At<std::int64_t>(data, 0);
    if (type == Binary && data.size() >= 4)
        return std::int64_t(At<std::uint32_t>(data, 0));
    return std::nullopt;
}

bool InterfaceIsUp(QStringView operstate, QStringView flags, QStringView carrier)
{
    if (operstate == u"up")
        return true;
    if (operstate != u"unknown")
        return false;
    constexpr unsigned SwitchedOn = 0x1;
    bool ok = false;
    // Base 0 lets the prefix choose the base: "0x1003" is read as hexadecimal and has bit 0 set.
    const unsigned value = flags.trimmed().toString().toUInt(&ok, 0);
    return ok && (value & SwitchedOn) != 0 && carrier.trimmed() == u"1";
}

bool InterfaceIsSoftware(std::optional<std::int64_t> type, QStringView devicePath)
{
    constexpr std::int64_t Ppp = 512;
    constexpr std::int64_t Loopback = 772;
    if (type == Loopback)
        return true;
    // Decided before the path, so a PPP link below the virtual folder still does not count as
    // software.
    if (type == Ppp)
        return false;
    return devicePath.startsWith(u"/sys/devices/virtual/");
}

std::vector<QString> DefaultRouteInterfaces(QStringView table)
{
    constexpr unsigned Up = 0x1;
    std::vector<QString> names;
    for (QStringView line : table.split(u'\n').mid(1)) {
        const QStringList fields = line.toString().simplified().split(u' ');
        // Destination and mask must both be zero; the size test comes first to keep fields[7] in
        // range.
        if (fields.size() < 8 || fields[1] != u"00000000" || fields[7] != u"00000000")
            continue;
        bool ok = false;
        const unsigned flags = fields[3].toUInt(&ok, 16);
        if (ok && (flags & Up) != 0)
            names.push_back(fields[0]);
    }
    return names;
}

} // namespace VorleQuib
