/*
 * Finds a Bluetooth LE device's battery level by walking its GATT tree one asynchronous call at a
 * time. Begin opens the device, Opened asks for its battery services, and Found queues them.
 * NextService and NextCharacteristic then work through the two queues until Value reads a byte,
 * which ends the read. Running out of services answers std::nullopt, whereas an asynchronous call
 * that fails outright ends the read with a failure.
 */
#include "VorleQuib.Platform/Bluetooth/Windows/GattBatteryRead.h"

#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothRead.h"

namespace VorleQuib::WinRT::Bluetooth {
namespace {

// The assigned numbers 0x180F and 0x2A19, written out in full on the Bluetooth base UUID.
constexpr Guid BatteryServiceUuid = MakeGuid("0000180f-0000-1000-8000-00805f9b34fb");
constexpr Guid BatteryLevelUuid = MakeGuid("00002a19-0000-1000-8000-00805f9b34fb");

/// Reads the battery level characteristic of each service in turn, until one gives a value.
class GattBatteryRead final : public Read<std::uint8_t> {
public:
    GattBatteryRead(QObject& owner, const BluetoothClasses& classes, BluetoothDevices::Done<std::uint8_t> done,
                    BluetoothDevices::Failed failed)
        : Read(owner, std::move(done), std::move(failed)), classes_(classes)
    {
    }

    void Begin(const QString& id)
    {
        // Readers is needed at the very end, in Value, but is tested here so that no device is
        // opened in vain and Value can use it unchecked.
        if (!classes_.LowEnergy || !classes_.Readers)
            return Fail("BluetoothLEDevice", classes_.Missing);
        ComPtr<AsyncOperation> operation;
        const Hresult started = classes_.LowEnergy->FromIdAsync(HString(id).Get(), operation.Put());
        Then<ComPtr<BluetoothLEDevice>>(started, operation, "BluetoothLEDevice.FromIdAsync",
                                        [this](const ComPtr<BluetoothLEDevice>& device) { Opened(device); });
    }

private:
    void Opened(const ComPtr<BluetoothLEDevice>& device)
    {
        if (!device)
            return Finish(std::nullopt);
        // Registered before the early returns below, so that the device is closed whichever way
        // the read ends.
        CloseLater(ComPtr<Inspectable>::Share(device.Get()));
        const auto services = device.As<BluetoothLEDeviceServices>();
        if (!services)
            return Finish(std::nullopt);
        ComPtr<AsyncOperation> operation;
        // The cached lists of services and characteristics can spare a round trip to the device;
        // the level itself is read uncached further down, since a cached one may be stale.
        const Hresult started = services->GetGattServicesForUuidWithCacheModeAsync(
            BatteryServiceUuid, CacheMode::Cached, operation.Put());
        Then<ComPtr<GattDeviceServicesResult>>(
            started, operation, "GetGattServicesForUuidAsync",
            [this](const ComPtr<GattDeviceServicesResult>& result) { Found(result); });
    }

    void Found(const ComPtr<GattDeviceServicesResult>& result)
    {
        // Success is zero, so the status starts at a value that can't pass for it should the call
        // leave it unset.
        GattCommunicationStatus status = GattCommunicationStatus(-1);
        if (!result || !Succeeded(result->get_Status(&status)) || status != GattCommunicationStatus::Success)
            return Finish(std::nullopt);
        ComPtr<ObjectVector> list;
        if (!Succeeded(result->get_Services(list.Put())))
            return Finish(std::nullopt);
        for (const auto& item : Items(list.Get())) {
            CloseLater(item);
            if (auto service = item.As<GattDeviceService>())
                services_.push_back(std::move(service));
        }
        NextService();
    }

    void NextService()
    {
        if (services_.empty())
            return Finish(std::nullopt);
        const auto service = services_.front();
        // Taken off the queue before the call, so coming back here moves on to the next service.
        // With two services that give no value, the third visit finds the queue empty and answers
        // std::nullopt.
        services_.erase(services_.begin());
        ComPtr<AsyncOperation> operation;
        const Hresult started = service->GetCharacteristicsForUuidWithCacheModeAsync(
            BatteryLevelUuid, CacheMode::Cached, operation.Put());
        Then<ComPtr<GattCharacteristicsResult>>(
            started, operation, "GetCharacteristicsForUuidAsync",
            [this](const ComPtr<GattCharacteristicsResult>& result) { Characteristics(result); });
    }

    void Characteristics(const ComPtr<GattCharacteristicsResult>& result)
    {
        GattCommunicationStatus status = GattCommunicationStatus(-1);
        ComPtr<ObjectVector> list;
        // An unsuccessful status skips this service, unlike in Found, where it ends the read.
        if (!result || !Succeeded(result->get_Status(&status)) || status != GattCommunicationStatus::Success ||
            !Succeeded(result->get_Characteristics(list.Put())))
            return NextService();
        characteristics_.clear();
        for (const auto& item : Items(list.Get())) {
            if (auto characteristic = item.As<GattCharacteristic>())
                characteristics_.push_back(std::move(characteristic));
        }
        NextCharacteristic();
    }

    void NextCharacteristic()
    {
        if (characteristics_.empty())
            return NextService();
        const auto characteristic = characteristics_.front();
        characteristics_.erase(characteristics_.begin());
        ComPtr<AsyncOperation> operation;
        const Hresult started =
            characteristic->ReadValueWithCacheModeAsync(CacheMode::Uncached, operation.Put());
        Then<ComPtr<GattReadResult>>(started, operation, "ReadValueAsync",
                                     [this](const ComPtr<GattReadResult>& result) { Value(result); });
    }

    void Value(const ComPtr<GattReadResult>& result)
    {
        GattCommunicationStatus status = GattCommunicationStatus(-1);
        ComPtr<Buffer> buffer;
        std::uint32_t length = 0;
        // The tests run left to right, so the value is fetched after a successful status, and an
        // empty buffer moves on before ReadByte would run out of data.
        if (!result || !Succeeded(result->get_Status(&status)) || status != GattCommunicationStatus::Success ||
            !Succeeded(result->get_Value(buffer.Put())) || !buffer || !Succeeded(buffer->get_Length(&length)) ||
            length == 0)
            return NextCharacteristic();
        ComPtr<DataReader> reader;
        std::uint8_t level = 0;
        if (const Hresult made = classes_.Readers->FromBuffer(buffer.Get(), reader.Put()); !Succeeded(made))
            return Fail("DataReader.FromBuffer", made);
        if (const Hresult read = reader->ReadByte(&level); !Succeeded(read))
            return Fail("DataReader.ReadByte", read);
        // This has to precede Finish, which closes the registered objects right away; added
        // afterwards, the reader would stay open until the read is destroyed.
        CloseLater(ComPtr<Inspectable>::Share(reader.Get()));
        Finish(level);
    }

    const BluetoothClasses& classes_;
    std::vector<ComPtr<GattDeviceService>> services_;
    std::vector<ComPtr<GattCharacteristic>> characteristics_;
};

} // namespace

// Nothing keeps the new object here: it deletes itself once it has answered, or goes with owner if
// that is destroyed first.
void ReadGattBattery(QObject& owner, const BluetoothClasses& classes, const QString& id,
                     BluetoothDevices::Done<std::uint8_t> done, BluetoothDevices::Failed failed)
{
    (new GattBatteryRead(owner, classes, std::move(done), std::move(failed)))->Begin(id);
}

} // namespace VorleQuib::WinRT::Bluetooth
