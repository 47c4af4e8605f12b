// The internet connection profile from the runtime's network information, and echo requests through the ICMP
// helper of iphlpapi.

#include "VorleQuib.Platform/Network/NetworkStatus.h"

#include "VorleQuib.Platform/Network/Windows/ConnectionProfiles.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h.
#include <windows.h>

#include <iphlpapi.h>
// After iphlpapi.h.
#include <icmpapi.h>

#include <vector>

namespace VorleQuib {

namespace {

using namespace WinRT;

// Keeps Winsock started for a scope, which getaddrinfo needs. The destructor balances a successful
// WSAStartup on each way out, exceptions included, and skips the cleanup when the startup failed.
class WinsockSession {
public:
    WinsockSession()
    {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockSession()
    {
        if (started_)
            WSACleanup();
    }

private:
    bool started_ = false;
};

} // namespace

std::optional<InternetProfile> NetworkStatus::InternetConnection()
{
    Initialise();
    Hresult error = Results::Ok;
    const auto statics = GetFactory<Connectivity::NetworkInformationStatics>(
        u"Windows.Networking.Connectivity.NetworkInformation", &error);
    if (!statics)
        throw ConnectionProfileError("the network information is unavailable: " + FormatResult(error));
    return Connectivity::ReadInternetConnection(*statics);
}

std::optional<double> NetworkStatus::Ping(const QString& host, Milliseconds timeout)
{
    if (host.trimmed().isEmpty())
        throw PingError("no host");
    const WinsockSession session;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (const int failure = getaddrinfo(host.trimmed().toUtf8().constData(), nullptr, &hints, &found))
        throw PingError(QStringLiteral("cannot resolve %1 (error %2)").arg(host).arg(failure));
    // The first IPv4 address found is used. It is copied out before the list is freed and stays in
    // network byte order, as IcmpSendEcho expects.
    const IPAddr target = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);

    const HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE)
        throw PingError(QStringLiteral("no ICMP handle (error %1)").arg(GetLastError()));
    char payload[32];
    for (int i = 0; i < 32; ++i)
        payload[i] = char('a' + i % 23);
    // Room for one reply, the echoed payload and the 8 bytes of an ICMP error message: with a
    // 40-byte structure on 64-bit Windows, 40 + 32 + 8 = 80.
    std::vector<unsigned char> reply(sizeof(ICMP_ECHO_REPLY) + sizeof payload + 8);
    const DWORD answers = IcmpSendEcho(icmp, target, payload, WORD(sizeof payload), nullptr, reply.data(),
                                       DWORD(reply.size()), DWORD(timeout.count()));
    // Closed before the result is looked at, so each return below leaves no handle open.
    IcmpCloseHandle(icmp);
    if (answers == 0)
        return std::nullopt;
    const auto* echo = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
    // A reply can also report an error, such as an unreachable destination; that counts as no
    // answer.
    if (echo->Status != IP_SUCCESS)
        return std::nullopt;
    // Whole milliseconds, so a round trip shorter than one gives 0, which is still an answer.
    return double(echo->RoundTripTime);
}

} // namespace VorleQuib
