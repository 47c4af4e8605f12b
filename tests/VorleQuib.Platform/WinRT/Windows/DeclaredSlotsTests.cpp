#include "VorleQuib.Platform/Battery/PowerManager.h"
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothAbi.h"
#include "VorleQuib.Platform/Location/WinRTGeolocation.h"
#include "VorleQuib.Platform/MediaSessions/Windows/MediaSessionsAbi.h"
#include "VorleQuib.Platform/Radios/WinRTRadios.h"
#include "VorleQuib.Platform/TrayShell/Windows/ShareAbi.h"
#include "VorleQuib.Platform/WinRT/Delegate.h"
#include "VorleQuib.Platform/WinRT/Windows/Storage.h"
#include "support/Support.h"

#include <cstring>

namespace VorleQuib::WinRT {
namespace {

/// The index in the table of virtual functions that a pointer to a virtual member names. The compilers we build
/// with store one more than the member's byte offset in the table there, and an odd value marks a virtual one.
template <class Interface, class Method>
int SlotOf(Method Interface::*member)
{
    static_assert(sizeof(member) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t parts[2];
    std::memcpy(parts, &member, sizeof parts);
    return parts[0] % 2 == 1 ? int((parts[0] - 1) / std::ptrdiff_t(sizeof(void*))) : -1;
}

struct Case {
    const char* Member;
    int Actual;
    int Expected;
};

#define IN_SLOT(member, slot) Case(#member, SlotOf(&member), slot)

// A declaration that leaves out, adds or moves a method shifts every later one: the last method of each
// interface that declares several stands where the system's own table has it.
TEST(DeclaredSlots, TheLastMethodOfEachInterfaceIsInTheSystemsSlot)
{
    const Case cases[] = {
        IN_SLOT(Unknown::QueryInterface, 0),
        IN_SLOT(Inspectable::GetTrustLevel, 5),
        IN_SLOT(CompletionCallback::Invoke, 3),
        IN_SLOT(EventCallback::Invoke, 3),
        IN_SLOT(AsyncInfo::Close, 10),
        IN_SLOT(AsyncOperation::GetResults, 8),
        IN_SLOT(AsyncAction::GetResults, 8),
        IN_SLOT(AsyncActionWithProgress::GetResults, 10),
        IN_SLOT(Iterator<void*>::GetMany, 9),
        IN_SLOT(VectorView<void*>::get_Size, 7),
        IN_SLOT(StorageFolder::CreateFileAsync, 7),
        IN_SLOT(ComStream::Seek, 5),
        IN_SLOT(PowerManagerStatics::remove_RemainingDischargeTimeChanged, 20),
        IN_SLOT(BatteryReport::get_RemainingCapacityInMilliwattHours, 9),
        IN_SLOT(GeolocatorAbi::GetGeopositionAsyncWithAgeAndTimeout, 14),
        IN_SLOT(PropertyValueStatics::CreateUInt32, 11),
        IN_SLOT(RadioAbi::get_Kind, 11),
        IN_SLOT(RadioStatics::RequestAccessAsync, 9),
        IN_SLOT(Bluetooth::BluetoothDevice::get_ClassOfDevice, 9),
        IN_SLOT(Bluetooth::BluetoothLEDeviceServices::GetGattServicesForUuidWithCacheModeAsync, 11),
        IN_SLOT(Bluetooth::DataReader::ReadByte, 13),
        IN_SLOT(Bluetooth::DeviceInformation::get_Properties, 11),
        IN_SLOT(Bluetooth::DeviceInformationStatics::CreateWatcherWithKindAqsFilterAndAdditionalProperties, 9),
        IN_SLOT(Bluetooth::DeviceWatcher::Stop, 18),
        IN_SLOT(Bluetooth::GattCharacteristic::ReadValueWithCacheModeAsync, 15),
        IN_SLOT(Bluetooth::GattCharacteristicsResult::get_Characteristics, 8),
        IN_SLOT(Bluetooth::GattDeviceService::GetCharacteristicsForUuidWithCacheModeAsync, 14),
        IN_SLOT(Bluetooth::GattDeviceServicesResult::get_Services, 8),
        IN_SLOT(Bluetooth::PropertyMap::Split, 9),
        IN_SLOT(Bluetooth::PropertyValue::GetGuid, 20),
        IN_SLOT(Media::MediaProperties::get_Thumbnail, 15),
        IN_SLOT(Media::PlaybackControls::get_IsPlaybackPositionEnabled, 20),
        IN_SLOT(Media::PlaybackInfo::get_IsShuffleActive, 11),
        IN_SLOT(Media::Session::remove_MediaPropertiesChanged, 30),
        IN_SLOT(Media::SessionManager::remove_SessionsChanged, 11),
        IN_SLOT(Media::TimelineProperties::get_LastUpdatedTime, 11),
        IN_SLOT(Share::DataTransferManagerInterop::ShowShareUIForWindow, 4),
        IN_SLOT(Share::DataPackage::SetStorageItems, 23),
        IN_SLOT(Share::DataRequest::GetDeferral, 10),
    };
    for (const auto& [member, actual, expected] : cases)
        EXPECT_EQ(actual, expected) << member;
}

#undef IN_SLOT

} // namespace
} // namespace VorleQuib::WinRT
