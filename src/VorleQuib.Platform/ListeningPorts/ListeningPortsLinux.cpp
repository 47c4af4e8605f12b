#include "VorleQuib.Platform/ListeningPorts/ListeningPorts.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include <dirent.h>
#include <unistd.h>

namespace VorleQuib {
namespace {

using SocketPorts = std::map<unsigned long long, int>;

/// The kernel prints each 32-bit word of an address in hex as it lies in memory.
std::optional<std::array<unsigned char, 16>> Address(std::string_view hex)
{
    if (hex.size() != 8 && hex.size() != 32)
        return std::nullopt;
    std::array<unsigned char, 16> bytes{};
    for (std::size_t word = 0; word * 8 < hex.size(); ++word) {
        std::uint32_t value = 0;
        const char* first = hex.data() + word * 8;
        const auto [end, error] = std::from_chars(first, first + 8, value, 16);
        if (error != std::errc() || end != first + 8)
            return std::nullopt;
        std::memcpy(bytes.data() + word * 4, &value, 4);
    }
    return bytes;
}

/// Whether a connection to 127.0.0.1 reaches a socket bound to this address.
bool ReachedFromLoopback(const std::array<unsigned char, 16>& bytes, bool six)
{
    constexpr std::array<unsigned char, 4> loopback{127, 0, 0, 1};
    if (!six)
        return std::equal(loopback.begin(), loopback.end(), bytes.begin()) ||
               std::all_of(bytes.begin(), bytes.begin() + 4, [](unsigned char b) { return b == 0; });
    // "::" takes IPv4 too unless the socket is IPv6-only, which these tables do not show; "::ffff:127.0.0.1"
    // is the mapped form of the loopback address.
    const bool zeroPrefix =
        std::all_of(bytes.begin(), bytes.begin() + 10, [](unsigned char b) { return b == 0; });
    if (!zeroPrefix)
        return false;
    if (std::all_of(bytes.begin() + 10, bytes.end(), [](unsigned char b) { return b == 0; }))
        return true;
    return bytes[10] == 0xff && bytes[11] == 0xff &&
           std::equal(loopback.begin(), loopback.end(), bytes.begin() + 12);
}

/// Listening sockets of one table ("/proc/net/tcp" or "tcp6") by inode.
void ReadTable(const char* path, bool six, SocketPorts& ports)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.readLine(); // the heading
    constexpr std::string_view listening = "0A";
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const QList<QByteArray> fields = line.simplified().split(' ');
        // sl, local address:port, remote address:port, state, queues, timer, retransmits, uid, time-out, inode
        if (fields.size() < 10 || std::string_view(fields[3].constData(), fields[3].size()) != listening)
            continue;
        const QByteArray& local = fields[1];
        const qsizetype colon = local.indexOf(':');
        if (colon < 0)
            continue;
        const auto address = Address(std::string_view(local.constData(), colon));
        bool portRead = false;
        const int port = local.mid(colon + 1).toInt(&portRead, 16);
        bool inodeRead = false;
        const unsigned long long inode = fields[9].toULongLong(&inodeRead);
        if (address && portRead && inodeRead && inode != 0 && ReachedFromLoopback(*address, six))
            ports[inode] = port;
    }
}

QString Link(const std::string& path)
{
    std::array<char, 4096> target{};
    const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
    return length > 0 ? QString::fromLocal8Bit(target.data(), length) : QString();
}

QString CommandLine(const std::string& folder)
{
    QFile file(QString::fromStdString(folder + "/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray arguments = file.readAll();
    while (arguments.endsWith('\0'))
        arguments.chop(1);
    arguments.replace('\0', ' ');
    return QString::fromLocal8Bit(arguments);
}

} // namespace

std::vector<ListeningPorts::ListeningProcess> ListeningPorts::Read()
{
    SocketPorts sockets;
    ReadTable("/proc/net/tcp", false, sockets);
    ReadTable("/proc/net/tcp6", true, sockets);
    std::vector<ListeningProcess> found;
    if (sockets.empty())
        return found;

    DIR* processes = opendir("/proc");
    if (!processes)
        return found;
    constexpr std::string_view socketLink = "socket:[";
    while (const dirent* process = readdir(processes)) {
        std::int64_t id = 0;
        const std::string_view name = process->d_name;
        if (std::from_chars(name.data(), name.data() + name.size(), id).ptr != name.data() + name.size())
            continue;
        const std::string folder = "/proc/" + std::string(name);
        // Another user's descriptors are closed to us, which leaves their processes out.
        DIR* descriptors = opendir((folder + "/fd").c_str());
        if (!descriptors)
            continue;
        std::set<int> ports;
        while (const dirent* descriptor = readdir(descriptors)) {
            if (descriptor->d_name[0] == '.')
                continue;
            std::array<char, 64> target{};
            const std::string link = folder + "/fd/" + descriptor->d_name;
            const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
            const std::string_view text(target.data(), length > 0 ? std::size_t(length) : 0);
            if (!text.starts_with(socketLink))
                continue;
            unsigned long long inode = 0;
            std::from_chars(text.data() + socketLink.size(), text.data() + text.size(), inode);
            if (const auto hit = sockets.find(inode); hit != sockets.end())
                ports.insert(hit->second);
        }
        closedir(descriptors);
        if (ports.empty())
            continue;
        found.push_back({.Id = id,
                         .ExecutablePath = Link(folder + "/exe"),
                         .CommandLine = CommandLine(folder),
                         .Ports = {ports.begin(), ports.end()}});
    }
    closedir(processes);
    std::ranges::sort(found, {}, &ListeningProcess::Id);
    return found;
}

} // namespace VorleQuib
