/*
 * Feeds ReadInternetConnection with hand-made COM objects in place of the system's.
 * FakeInformation hands out a FakeProfile, which answers from a ProfileData and creates
 * FakeDetails or FakeBars on request. The fakes follow COM ownership: each object or string handed
 * out carries a reference or handle that the reader has to give back. The tests therefore compare
 * the values read and also the profile's reference count afterwards.
 */
#include "VorleQuib.Platform/Network/Windows/ConnectionProfiles.h"

#include "VorleQuib.Platform/WinRT/Doubles.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::WinRT;
using namespace VorleQuib::WinRT::Connectivity;
using namespace VorleQuib::WinRT::Doubles;

namespace {

// A boxed byte, created with a reference that passes to whoever asked for the signal bars.
class FakeBars final : public Counted<Reference<std::uint8_t>> {
public:
    explicit FakeBars(std::uint8_t bars) : bars_(bars) {}
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        // The comma expression clears the out pointer first and then returns the error code, so a
        // refused query leaves null behind. The same form serves the short getters below.
        if (iid != Inspectable::Iid && iid != Unknown::Iid)
            return *object = nullptr, Results::NoInterface;
        *object = static_cast<Inspectable*>(this);
        // A successful query hands out one more reference, which the caller has to release.
        AddRef();
        return Results::Ok;
    }
    Hresult get_Value(std::uint8_t* value) override { return *value = bars_, Results::Ok; }

private:
    std::uint8_t bars_;
};

class FakeDetails final : public Object<WlanDetails> {
public:
    explicit FakeDetails(QString ssid) : ssid_(std::move(ssid)) {}
    Hresult GetConnectedSsid(HStringHandle* ssid) override
    {
        // Detach gives up the handle, so the temporary HString does not free it and the caller
        // becomes its owner.
        return *ssid = HString(ssid_).Detach(), Results::Ok;
    }

private:
    QString ssid_;
};

/// What the system tells of one profile.
struct ProfileData {
    QString Name;
    // The tests expect internet access for level 3 and none for level 2.
    std::int32_t Level = 3;
    // Returned along with the level; a failing code stands for a system that refuses the reading.
    Hresult LevelResult = Results::Ok;
    bool Second = true;
    bool Wlan = false;
    // Without a value, GetSignalBars still succeeds but hands out null.
    std::optional<std::uint8_t> Bars;
    // Without a value, the profile succeeds in handing out null instead of details.
    std::optional<QString> Ssid;
};

/// A profile of the older systems offers only the first interface; `Second` adds the one of Wi-Fi details.
class FakeProfile final : public Object<ConnectionProfile, ConnectionProfile2> {
public:
    explicit FakeProfile(ProfileData data) : data_(std::move(data)) {}

    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        // The class implements both interfaces in C++, so the second has to be refused here before
        // the base class would grant it.
        if (iid == ConnectionProfile2::Iid && !data_.Second)
            return *object = nullptr, Results::NoInterface;
        return Object::QueryInterface(iid, object);
    }
    Hresult get_ProfileName(HStringHandle* name) override
    {
        return *name = HString(data_.Name).Detach(), Results::Ok;
    }
    Hresult GetNetworkConnectivityLevel(std::int32_t* level) override
    {
        *level = data_.Level;
        return data_.LevelResult;
    }
    Hresult get_IsWwanConnectionProfile(std::uint8_t* value) override { return *value = 0, Results::Ok; }
    Hresult get_IsWlanConnectionProfile(std::uint8_t* value) override
    {
        return *value = data_.Wlan, Results::Ok;
    }
    Hresult get_WwanConnectionProfileDetails(Inspectable** details) override
    {
        return *details = nullptr, Results::Ok;
    }
    Hresult get_WlanConnectionProfileDetails(WlanDetails** details) override
    {
        *details = data_.Ssid ? new FakeDetails(*data_.Ssid) : nullptr;
        return Results::Ok;
    }
    Hresult get_ServiceProviderGuid(Inspectable** guid) override { return *guid = nullptr, Results::Ok; }
    Hresult GetSignalBars(Reference<std::uint8_t>** bars) override
    {
        *bars = data_.Bars ? new FakeBars(*data_.Bars) : nullptr;
        return Results::Ok;
    }

private:
    ProfileData data_;
};

class FakeInformation final : public Object<NetworkInformationStatics> {
public:
    Hresult GetConnectionProfiles(Inspectable** profiles) override
    {
        // Reading the internet connection must not depend on the list of all profiles: this call
        // fails in every case.
        return *profiles = nullptr, Results::Fail;
    }
    Hresult GetInternetConnectionProfile(ConnectionProfile** profile) override
    {
        // The caller gets a reference of its own, while Profile keeps the one it holds. With no
        // profile set, the call succeeds with null, which means offline.
        if (Profile)
            Profile->AddRef();
        *profile = Profile.Get();
        return Results::Ok;
    }

    ComPtr<FakeProfile> Profile;
};

} // namespace

TEST(ConnectionProfiles, ReadsTheInternetConnectionAsTheSystemDescribesIt)
{
    // Fields left out keep their defaults. "Cafe 2" thus has level 3 and reads as having internet,
    // with its 4 bars passed on, while "Office" sets level 2 and reads as having none.
    const struct {
        const char* what;
        ProfileData data;
        InternetProfile expected;
    } cases[] = {
        {"Wi-Fi with its network's name and bars",
         {.Name = "Cafe 2", .Wlan = true, .Bars = 4, .Ssid = "Cafe"},
         {.ProfileName = "Cafe 2", .IsWifi = true, .Ssid = "Cafe", .SignalBars = 4, .HasInternet = true}},
        {"Wi-Fi that tells no name and no bars",
         {.Name = "Home", .Wlan = true, .Ssid = ""},
         {.ProfileName = "Home", .IsWifi = true, .HasInternet = true}},
        {"a cable to a network without internet access",
         {.Name = "Office", .Level = 2},
         {.ProfileName = "Office", .HasInternet = false}},
        {"an older system's profile", {.Name = "", .Second = false}, {.ProfileName = "", .HasInternet = true}},
    };
    for (const auto& [what, data, expected] : cases) {
        auto* information = new FakeInformation();
        // Adopt takes over the reference the new object starts with, without adding one, so the
        // count stands at 1 before the reading.
        information->Profile = ComPtr<FakeProfile>::Adopt(new FakeProfile(data));
        const std::optional<InternetProfile> read = ReadInternetConnection(*information);
        ASSERT_TRUE(read) << what;
        EXPECT_EQ(read->ProfileName, expected.ProfileName) << what;
        EXPECT_EQ(read->Ssid, expected.Ssid) << what;
        EXPECT_EQ(read->IsWifi, expected.IsWifi) << what;
        EXPECT_EQ(read->SignalBars, expected.SignalBars) << what;
        EXPECT_EQ(read->HasInternet, expected.HasInternet) << what;
        // Everything the reading was handed, it gave back.
        EXPECT_EQ(information->Profile->References, 1u) << what;
        // Drops the reference from new; the fake goes, and its Profile member then lets go of the
        // profile.
        information->Release();
    }
}

TEST(ConnectionProfiles, IsOfflineWithoutAProfileAndFailsOnARefusedReading)
{
    auto* information = new FakeInformation();
    // Profile is still empty, so the system answers with success and null, and the reading has no
    // value.
    EXPECT_FALSE(ReadInternetConnection(*information));
    information->Profile =
        ComPtr<FakeProfile>::Adopt(new FakeProfile({.Name = "Home", .LevelResult = Results::Fail}));
    EXPECT_THROW(ReadInternetConnection(*information), ConnectionProfileError);
    // The reference has to be given back on the way out through an exception too.
    EXPECT_EQ(information->Profile->References, 1u);
    information->Release();
}
