#pragma once

#include <QString>

#include <cstdint>
#include <vector>

/// Which processes accept TCP connections on 127.0.0.1, and on which ports.
namespace VorleQuib::ListeningPorts {

struct ListeningProcess {
    std::int64_t Id = 0;
    /// Empty when the system does not tell (another user's process).
    QString ExecutablePath;
    /// The arguments joined with blanks, the program first; empty when the system does not tell.
    QString CommandLine;
    /// Ascending, without repeats: ports listening on 127.0.0.1 itself or on every IPv4 or dual-stack address.
    std::vector<int> Ports;
};

/// Every process with at least one such port, by ascending id. Reads the system's tables anew on each call, and
/// may take some milliseconds: call it off the interface thread.
std::vector<ListeningProcess> Read();

} // namespace VorleQuib::ListeningPorts
