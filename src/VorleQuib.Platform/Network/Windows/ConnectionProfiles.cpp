/*
 * Asks the network statics for the profile behind the internet connection and copies what it
 * reports into an InternetProfile. The name and connectivity level are required, so a failure
 * there throws through Check. The signal bars and the network name are extras: when their calls
 * fail, the fields keep their initial values and the rest is still returned.
 */
#include "VorleQuib.Platform/Network/Windows/ConnectionProfiles.h"

#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

namespace VorleQuib::WinRT::Connectivity {

namespace {

void Check(Hresult result, const char* call)
{
    if (!Succeeded(result))
        throw ConnectionProfileError(FailureText(call, result));
}

} // namespace

std::optional<InternetProfile> ReadInternetConnection(NetworkInformationStatics& statics)
{
    ComPtr<ConnectionProfile> profile;
    Check(statics.GetInternetConnectionProfile(profile.Put()), "GetInternetConnectionProfile");
    // A successful call can still leave the pointer null: that means no connection, not an error.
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
    // The Wi-Fi members sit on a second interface of the same object; without it the name and
    // level are still returned.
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

} // namespace VorleQuib::WinRT::Connectivity
