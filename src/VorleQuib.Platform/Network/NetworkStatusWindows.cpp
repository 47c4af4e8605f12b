// The internet connection profile from the runtime's network information, and echo requests through the ICMP
// helper of iphlpapi.

#include "VorleQuib.Platform/Network/NetworkStatus.h"

#include "VorleQuib.Platform/WinRT/Collections.h"
#include "VorleQuib.Platform/WinRT/Signature.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"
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

struct ConnectionProfile : Inspectable {
    static constexpr Guid Iid = MakeGuid("71ba143c-598e-49d0-84eb-8febaedcc195");
    virtual Hresult get_ProfileName(HStringHandle* name) = 0;
    virtual Hresult GetNetworkConnectivityLevel(std::int32_t* level) = 0;

protected:
    ~ConnectionProfile() = default;
};

struct WlanDetails : Inspectable {
    static constexpr Guid Iid = MakeGuid("562098cb-b35a-4bf1-a884-b7557e88ff86");
    virtual Hresult GetConnectedSsid(HStringHandle* ssid) = 0;

protected:
    ~WlanDetails() = default;
};

struct ConnectionProfile2 : Inspectable {
    static constexpr Guid Iid = MakeGuid("e2045145-4c9f-400c-9150-7ec7d6e2888a");
    virtual Hresult get_IsWwanConnectionProfile(std::uint8_t* value) = 0;
    virtual Hresult get_IsWlanConnectionProfile(std::uint8_t* value) = 0;
    virtual Hresult get_WwanConnectionProfileDetails(Inspectable** details) = 0;
    virtual Hresult get_WlanConnectionProfileDetails(WlanDetails** details) = 0;
    virtual Hresult get_ServiceProviderGuid(Inspectable** guid) = 0;
    virtual Hresult GetSignalBars(Reference<std::uint8_t>** bars) = 0;

protected:
    ~ConnectionProfile2() = default;
};

struct NetworkInformationStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("5074f851-950d-4165-9c15-365619481eea");
    virtual Hresult GetConnectionProfiles(Inspectable** profiles) = 0;
    virtual Hresult GetInternetConnectionProfile(ConnectionProfile** profile) = 0;

protected:
    ~NetworkInformationStatics() = default;
};

void Check(Hresult result, const char* call)
{
    if (!Succeeded(result))
        throw ConnectionProfileError(FailureText(call, result));
}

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
    const auto statics =
        GetFactory<NetworkInformationStatics>(u"Windows.Networking.Connectivity.NetworkInformation", &error);
    if (!statics)
        throw ConnectionProfileError("the network information is unavailable: " + FormatResult(error));
    ComPtr<ConnectionProfile> profile;
    Check(statics->GetInternetConnectionProfile(profile.Put()), "GetInternetConnectionProfile");
    if (!profile)
        return std::nullopt;
    InternetProfile result;
    HString name;
    Check(profile->get_ProfileName(name.Put()), "ProfileName");
    result.ProfileName = name.ToQString();
    std::int32_t level = 0;
    Check(profile->GetNetworkConnectivityLevel(&level), "GetNetworkConnectivityLevel");
    constexpr std::int32_t InternetAccess = 3;
    result.HasInternet = level == InternetAccess;
    if (const auto second = profile.As<ConnectionProfile2>()) {
        std::uint8_t wlan = 0;
        Check(second->get_IsWlanConnectionProfile(&wlan), "IsWlanConnectionProfile");
        result.IsWifi = wlan != 0;
        ComPtr<Reference<std::uint8_t>> bars;
        if (Succeeded(second->GetSignalBars(bars.Put())) && bars) {
            std::uint8_t value = 0;
            if (Succeeded(bars->get_Value(&value)))
                result.SignalBars = value;
        }
        if (result.IsWifi) {
            ComPtr<WlanDetails> details;
            if (Succeeded(second->get_WlanConnectionProfileDetails(details.Put())) && details) {
                HString ssid;
                if (Succeeded(details->GetConnectedSsid(ssid.Put())) && !ssid.View().isEmpty())
                    result.Ssid = ssid.ToQString();
            }
        }
    }
    return result;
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
    const IPAddr target = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);

    const HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE)
        throw PingError(QStringLiteral("no ICMP handle (error %1)").arg(GetLastError()));
    char payload[32];
    for (int i = 0; i < 32; ++i)
        payload[i] = char('a' + i % 23);
    std::vector<unsigned char> reply(sizeof(ICMP_ECHO_REPLY) + sizeof payload + 8);
    const DWORD answers = IcmpSendEcho(icmp, target, payload, WORD(sizeof payload), nullptr, reply.data(),
                                       DWORD(reply.size()), DWORD(timeout.count()));
    IcmpCloseHandle(icmp);
    if (answers == 0)
        return std::nullopt;
    const auto* echo = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
    if (echo->Status != IP_SUCCESS)
        return std::nullopt;
    return double(echo->RoundTripTime);
}

} // namespace VorleQuib
