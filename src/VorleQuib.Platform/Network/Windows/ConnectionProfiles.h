/*
 * Declares by hand the vtables of the WinRT interfaces through which the internet profile is read.
 * Calls go by slot position, so the methods must stay in the system's order, and those that are
 * not called still hold their places. The statics give a ConnectionProfile, which is then queried
 * for ConnectionProfile2 to reach the Wi-Fi details.
 */
#pragma once

#include "VorleQuib.Platform/Network/NetworkStatus.h"
#include "VorleQuib.Platform/WinRT/Abi.h"
#include "VorleQuib.Platform/WinRT/Collections.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"

// The runtime's connection profiles, as far as the internet connection is read from them.
namespace VorleQuib::WinRT::Connectivity {

struct ConnectionProfile : Inspectable {
    static constexpr Guid Iid = MakeGuid("71ba143c-598e-49d0-84eb-8febaedcc195");
    virtual Hresult get_ProfileName(HStringHandle* name) = 0;
    virtual Hresult GetNetworkConnectivityLevel(std::int32_t* level) = 0;

protected:
    // Not virtual, as a virtual destructor would add a slot to the vtable; protected, so that
    // nobody deletes through the interface instead of releasing it.
    ~ConnectionProfile() = default;
};

struct WlanDetails : Inspectable {
    static constexpr Guid Iid = MakeGuid("562098cb-b35a-4bf1-a884-b7557e88ff86");
    virtual Hresult GetConnectedSsid(HStringHandle* ssid) = 0;

protected:
    ~WlanDetails() = default;
};

// The Wwan getters and the provider's id are here only to keep the later slots in position.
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
    // Not called, but without it GetInternetConnectionProfile would move into this slot.
    virtual Hresult GetConnectionProfiles(Inspectable** profiles) = 0;
    virtual Hresult GetInternetConnectionProfile(ConnectionProfile** profile) = 0;

protected:
    ~NetworkInformationStatics() = default;
};

/// The internet connection profile that the statics give: the system's, or a test's double. Nothing when there
/// is none. Throws ConnectionProfileError.
std::optional<InternetProfile> ReadInternetConnection(NetworkInformationStatics& statics);

} // namespace VorleQuib::WinRT::Connectivity
