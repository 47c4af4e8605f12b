#include "VorleQuib.Platform/ListeningPorts/ListeningPorts.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <winternl.h>
// clang-format on

#include <algorithm>
#include <map>
#include <set>

namespace VorleQuib {
namespace {

using PortsByProcess = std::map<DWORD, std::set<int>>;

/// The port in the low 16 bits, in network order.
int Port(DWORD value)
{
    return int(((value & 0xff) << 8) | ((value >> 8) & 0xff));
}

/// One of the system's TCP tables of listening sockets with their owners; empty when it cannot be read.
std::vector<char> Table(ULONG family)
{
    std::vector<char> buffer;
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD result = GetExtendedTcpTable(buffer.empty() ? nullptr : buffer.data(), &size, FALSE, family,
                                                 TCP_TABLE_OWNER_PID_LISTENER, 0);
        if (result == NO_ERROR)
            return buffer;
        if (result != ERROR_INSUFFICIENT_BUFFER)
            return {};
        // The table may grow between the two calls.
        buffer.resize(size + 1024);
        size = DWORD(buffer.size());
    }
    return {};
}

/// The ports of one table whose local address `reached` accepts, by owner.
template <typename TableType, typename Reached>
void Read(ULONG family, Reached reached, PortsByProcess& ports)
{
    const std::vector<char> buffer = Table(family);
    if (buffer.empty())
        return;
    const auto* table = reinterpret_cast<const TableType*>(buffer.data());
    for (DWORD index = 0; index < table->dwNumEntries; ++index) {
        if (reached(table->table[index]))
            ports[table->table[index].dwOwningPid].insert(Port(table->table[index].dwLocalPort));
    }
}

void ReadFour(PortsByProcess& ports)
{
    Read<MIB_TCPTABLE_OWNER_PID>(
        AF_INET,
        [](const MIB_TCPROW_OWNER_PID& row) {
            // The address is in network order: 127.0.0.1 lies in memory as 127, 0, 0, 1.
            const auto* bytes = reinterpret_cast<const unsigned char*>(&row.dwLocalAddr);
            const bool loopback = bytes[0] == 127 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1;
            return loopback || row.dwLocalAddr == 0;
        },
        ports);
}

void ReadSix(PortsByProcess& ports)
{
    // Only a socket on "::" may take IPv4 connections as well (when it is not IPv6-only).
    Read<MIB_TCP6TABLE_OWNER_PID>(
        AF_INET6,
        [](const MIB_TCP6ROW_OWNER_PID& row) {
            return std::all_of(std::begin(row.ucLocalAddr), std::end(row.ucLocalAddr),
                               [](UCHAR b) { return b == 0; });
        },
        ports);
}

QString ExecutablePath(HANDLE process)
{
    std::vector<wchar_t> path(32768);
    DWORD size = DWORD(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size))
        return {};
    return QString::fromWCharArray(path.data(), int(size));
}

/// The process's command line, through the system call that hands it over whole (Windows 8.1 and later).
QString CommandLine(HANDLE process)
{
    using Query = LONG(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (!query)
        return {};
    constexpr ULONG commandLineInformation = 60;
    ULONG size = 0;
    query(process, commandLineInformation, nullptr, 0, &size);
    if (size < sizeof(UNICODE_STRING) || size > 1 << 20)
        return {};
    std::vector<char> buffer(size);
    if (query(process, commandLineInformation, buffer.data(), size, &size) < 0)
        return {};
    const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    if (!text->Buffer)
        return {};
    return QString::fromWCharArray(text->Buffer, int(text->Length / sizeof(wchar_t)));
}

} // namespace

std::vector<ListeningPorts::ListeningProcess> ListeningPorts::Read()
{
    PortsByProcess ports;
    ReadFour(ports);
    ReadSix(ports);
    std::vector<ListeningProcess> found;
    for (const auto& [id, list] : ports) {
        ListeningProcess entry{.Id = std::int64_t(id), .Ports = {list.begin(), list.end()}};
        // The system's own listeners (ids 0 and 4) have neither path nor command line.
        if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)) {
            entry.ExecutablePath = ExecutablePath(process);
            entry.CommandLine = CommandLine(process);
            CloseHandle(process);
        }
        found.push_back(std::move(entry));
    }
    return found;
}

} // namespace VorleQuib
