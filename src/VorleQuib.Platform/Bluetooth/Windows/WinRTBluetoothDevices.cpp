/*
 * Answers Bluetooth questions through WinRT: it creates watchers for paired devices and reads a
 * device's class, its GATT battery level, the level kept for a container, or the batteries of the
 * present devices. Devices holds the WinRT class interfaces and starts a Read per question, which
 * lives under the caller's owner and answers later through done or failed. Levels found in
 * properties pass through WholeNumberOf, which brings numeric, text and boolean values to one
 * whole number. CreateWatcher is the exception, working at once and throwing on failure.
 */
#include "VorleQuib.Platform/Bluetooth/Windows/WinRTBluetoothDevices.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothRead.h"
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothWatcher.h"
#include "VorleQuib.Platform/Bluetooth/Windows/GattBatteryRead.h"

#include <limits>

namespace VorleQuib::WinRT::Bluetooth {
namespace {

/// The present devices with a battery level, then each one's container in turn, for its name and whether it is
/// connected. A query that the system rejects is tried once more without the battery filter.
class DeviceBatteryRead final : public Read<std::vector<DeviceBatteryEntry>> {
public:
    DeviceBatteryRead(QObject& owner, const BluetoothClasses& classes,
                      BluetoothDevices::Done<std::vector<DeviceBatteryEntry>> done,
                      BluetoothDevices::Failed failed, std::function<void(const QString&)> logged)
        : Read(owner, std::move(done), std::move(failed)), classes_(classes), logged_(std::move(logged))
    {
    }

    void Begin()
    {
        if (!classes_.Devices)
            return Fail("DeviceInformation", classes_.Missing);
        // The query asks for devices that are present and whose battery level isn't empty; true
        // marks it as the first try, which may fall back.
        Find(QStringLiteral("%1:<>[] AND %2").arg(BatteryLevelKey, PresentFilter), true);
    }

private:
    static inline const QString PresentFilter =
        QStringLiteral("System.Devices.Present:=System.StructuredQueryType.Boolean#True");
    static inline const QString DeviceContainerKey = QStringLiteral("System.Devices.ContainerId");
    static inline const QString ConnectedKey = QStringLiteral("System.Devices.Connected");

    void Find(const QString& query, bool filtered)
    {
        ComPtr<AsyncOperation> operation;
        // Both keys are requested here because Listed reads them from the devices' property maps.
        const Hresult started = classes_.Devices->FindAllAsyncWithKindAqsFilterAndAdditionalProperties(
            HString(query).Get(), Names({BatteryLevelKey, DeviceContainerKey}).Get(),
            DeviceInformationKind::Device, operation.Put());
        Then<ComPtr<DeviceInformationCollection>>(
            started, operation, [this](const ComPtr<DeviceInformationCollection>& devices) { Listed(devices); },
            [this, filtered](Hresult code) {
                // The flag bounds the retry: the first rejection logs and asks again with the
                // presence filter alone, and a second one ends the read as a failure.
                if (!filtered)
                    return Fail("DeviceInformation.FindAllAsync", code);
                if (logged_)
                    logged_("power: battery filter rejected (" +
                            FailureText("DeviceInformation.FindAllAsync", code) + "), listing all devices");
                Find(PresentFilter, false);
            });
    }

    void Listed(const ComPtr<DeviceInformationCollection>& devices)
    {
        // A null collection yields no items, so the read then finishes with an empty list, not
        // with std::nullopt.
        for (const auto& item : Items(devices.Get())) {
            const auto device = item.As<DeviceInformation>();
            if (!device)
                continue;
            String id = nullptr, name = nullptr;
            DeviceBatteryEntry entry;
            if (Succeeded(device->get_Id(&id)))
                entry.Id = Take(id);
            if (Succeeded(device->get_Name(&name)))
                entry.Name = Take(name);
            const auto properties = PropertiesOf(*device);
            if (const auto level = Lookup(properties.Get(), BatteryLevelKey)) {
                const PropertyType type = TypeOf(*level);
                // This is narrower than what WholeNumberOf accepts: an Int16 or Double of 87 still
                // sets Level to 87 but leaves the flag false, and LookUp then skips its container.
                entry.LevelIsInteger =
                    type == PropertyType::UInt8 || type == PropertyType::Int32 || type == PropertyType::UInt32;
                entry.Level = WholeNumberOf(*level);
            }
            entry.Container = GuidOf(properties.Get(), DeviceContainerKey);
            entries_.push_back(std::move(entry));
        }
        LookUp(0);
    }

    /// Looks up the containers one after the other; one that fails is told and leaves its device named.
    void LookUp(std::size_t index)
    {
        // Entries without a container, or whose level isn't flagged as an integer, are passed over
        // but stay in the answer. With three entries of which the second lacks a container, calls
        // go out for 0 and 2, then index 3 ends the read.
        while (index < entries_.size() && (!entries_[index].Container || !entries_[index].LevelIsInteger))
            ++index;
        if (index >= entries_.size())
            return Finish(std::move(entries_));
        const QString id = "{" + FormatGuid(*entries_[index].Container) + "}";
        ComPtr<AsyncOperation> operation;
        const Hresult started = classes_.Devices->CreateFromIdAsyncWithKindAndAdditionalProperties(
            HString(id).Get(), Names({ConnectedKey}).Get(), DeviceInformationKind::DeviceContainer,
            operation.Put());
        // A call that is refused outright runs the failure handler before Then returns, and that
        // handler already moves on to the next entry, so nothing may follow Then here.
        Then<ComPtr<DeviceInformation>>(
            started, operation,
            [this, index](const ComPtr<DeviceInformation>& container) {
                if (container) {
                    String name = nullptr;
                    if (Succeeded(container->get_Name(&name)))
                        entries_[index].ContainerName = Take(name);
                    // This stays empty when the container doesn't report the property as a
                    // Boolean, which is not the same as false.
                    entries_[index].ContainerConnected =
                        BooleanOf(PropertiesOf(*container).Get(), ConnectedKey);
                }
                LookUp(index + 1);
            },
            [this, index](Hresult code) {
                entries_[index].ContainerFailure = FailureText("DeviceInformation.CreateFromIdAsync", code);
                LookUp(index + 1);
            });
    }

    const BluetoothClasses& classes_;
    std::function<void(const QString&)> logged_;
    std::vector<DeviceBatteryEntry> entries_;
};

class Devices final : public BluetoothDevices {
public:
    explicit Devices(BluetoothClasses classes) : classes_(std::move(classes)) {}

    std::unique_ptr<BluetoothDeviceWatcher> CreateWatcher(BluetoothTransport transport) override
    {
        const bool classic = transport == BluetoothTransport::Classic;
        // Just the selector class of the requested transport is needed, so classic devices can be
        // watched where the Low Energy one is missing, and the other way round.
        if (!classes_.Devices || (classic ? !classes_.ClassicSelectors : !classes_.LowEnergySelectors))
            Throw("Bluetooth device classes", classes_.Missing);
        String selector = nullptr;
        // The argument 1 is the WinRT boolean true and selects paired devices.
        const Hresult selected =
            classic ? classes_.ClassicSelectors->GetDeviceSelectorFromPairingState(1, &selector)
                    : classes_.LowEnergySelectors->GetDeviceSelectorFromPairingState(1, &selector);
        // Adopted before the result is tested, so that the handle is released on the throwing path
        // too.
        const HString query = HString::Adopt(selector);
        if (!Succeeded(selected))
            Throw("GetDeviceSelectorFromPairingState", selected);
        ComPtr<DeviceWatcher> watcher;
        const auto properties = Names({IsConnectedKey, AddressKey, ContainerKey});
        // The kind goes with the keys: System.Devices.Aep properties belong to association
        // endpoints.
        const Hresult created = classes_.Devices->CreateWatcherWithKindAqsFilterAndAdditionalProperties(
            query.Get(), properties.Get(), DeviceInformationKind::AssociationEndpoint, watcher.Put());
        // A call may report success and give no watcher; Results::Pointer then stands in, so that
        // a success code isn't thrown as the failure.
        if (!Succeeded(created) || !watcher)
            Throw("DeviceInformation.CreateWatcher", Succeeded(created) ? Results::Pointer : created);
        return WatchDevices(std::move(watcher));
    }

    void ReadClassOfDevice(QObject& owner, const QString& id, Done<std::uint32_t> done, Failed failed) override
    {
        // The raw pointer is enough: owner is the parent, the read deletes itself after answering,
        // and even the Fail below answers on a later turn, not from inside this call.
        auto* read = new Read<std::uint32_t>(owner, std::move(done), std::move(failed));
        if (!classes_.Classic)
            return read->Fail("BluetoothDevice", classes_.Missing);
        ComPtr<AsyncOperation> operation;
        const Hresult started = classes_.Classic->FromIdAsync(HString(id).Get(), operation.Put());
        read->Then<ComPtr<BluetoothDevice>>(started, operation, "BluetoothDevice.FromIdAsync",
                                            [read](const ComPtr<BluetoothDevice>& device) {
                                                if (!device)
                                                    return read->Finish(std::nullopt);
                                                read->CloseLater(ComPtr<Inspectable>::Share(device.Get()));
                                                ComPtr<BluetoothClassOfDevice> kind;
                                                std::uint32_t raw = 0;
                                                // A device without a readable class counts as
                                                // unknown and goes to done as std::nullopt, not to
                                                // failed.
                                                if (!Succeeded(device->get_ClassOfDevice(kind.Put())) ||
                                                    !kind || !Succeeded(kind->get_RawValue(&raw)))
                                                    return read->Finish(std::nullopt);
                                                read->Finish(raw);
                                            });
    }

    void ReadGattBatteryLevel(QObject& owner, const QString& id, Done<std::uint8_t> done,
                              Failed failed) override
    {
        ReadGattBattery(owner, classes_, id, std::move(done), std::move(failed));
    }

    void ReadContainerBatteryLevel(QObject& owner, const Guid& containerId, Done<std::int64_t> done,
                                   Failed failed) override
    {
        auto* read = new Read<std::int64_t>(owner, std::move(done), std::move(failed));
        if (!classes_.Devices)
            return read->Fail("DeviceInformation", classes_.Missing);
        ComPtr<AsyncOperation> operation;
        const auto properties = Names({BatteryLevelKey});
        const Hresult started = classes_.Devices->FindAllAsyncWithKindAqsFilterAndAdditionalProperties(
            HString(ContainerSelector(containerId)).Get(), properties.Get(), DeviceInformationKind::Device,
            operation.Put());
        read->Then<ComPtr<DeviceInformationCollection>>(
            started, operation, "DeviceInformation.FindAllAsync",
            [read](const ComPtr<DeviceInformationCollection>& devices) {
                // A container can group several devices, so the search goes on past those with no
                // readable level and stops at the first that has one. Given no level, then the
                // text "n/a", then a UInt8 of 64, the answer is 64.
                for (const auto& item : Items(devices.Get())) {
                    const auto device = item.As<DeviceInformation>();
                    const auto value = device ? Lookup(PropertiesOf(*device).Get(), BatteryLevelKey) : nullptr;
                    if (const auto level = value ? WholeNumberOf(*value) : std::nullopt)
                        return read->Finish(level);
                }
                read->Finish(std::nullopt);
            });
    }

    void ReadDeviceBatteries(QObject& owner, Done<std::vector<DeviceBatteryEntry>> done, Failed failed,
                             std::function<void(const QString&)> logged) override
    {
        auto* read =
            new DeviceBatteryRead(owner, classes_, std::move(done), std::move(failed), std::move(logged));
        read->Begin();
    }

private:
    // The GATT and device battery reads keep a reference to this member, so this object must
    // outlive them.
    const BluetoothClasses classes_;
};

template <class Integer>
std::optional<std::int64_t> InRange(Integer value)
{
    using Limits = std::numeric_limits<std::int32_t>;
    // These compare by value across signed and unsigned types, where a plain < would turn the
    // negative limit into a huge number for a UInt32. A UInt32 of 3000000000 exceeds 2147483647
    // and gives nothing; 87 passes.
    if (std::cmp_less(value, Limits::min()) || std::cmp_greater(value, Limits::max()))
        return std::nullopt;
    return std::int64_t(value);
}

template <class Integer>
std::optional<std::int64_t> Get(PropertyValue& value, Hresult (PropertyValue::*getter)(Integer*))
{
    // Integer is deduced from the getter's parameter, so this variable has exactly the width that
    // the getter writes.
    Integer number{};
    if (!Succeeded((value.*getter)(&number)))
        return std::nullopt;
    return InRange(number);
}

std::optional<std::int64_t> FromFraction(double number)
{
    // NaN must be turned away first: it compares false with both limits and would reach the cast,
    // which is undefined for it.
    if (!std::isfinite(number))
        return std::nullopt;
    // Rounding comes before the range test, so 2147483647.4 becomes 2147483647 and is accepted,
    // while 2147483647.6 becomes 2147483648 and isn't.
    const double rounded = RoundEven(number);
    if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int64_t(rounded);
}

} // namespace

std::unique_ptr<BluetoothDevices> CreateDevices(BluetoothClasses classes)
{
    return std::make_unique<Devices>(std::move(classes));
}

// Whatever the source type, a result lies in the signed 32-bit range, though it is returned as 64
// bits. A value whose type can't be read counts as Empty and takes the default branch.
std::optional<std::int64_t> WholeNumberOf(PropertyValue& value)
{
    switch (TypeOf(value)) {
    case PropertyType::UInt8: return Get(value, &PropertyValue::GetUInt8);
    case PropertyType::Int16: return Get(value, &PropertyValue::GetInt16);
    case PropertyType::UInt16: return Get(value, &PropertyValue::GetUInt16);
    case PropertyType::Int32: return Get(value, &PropertyValue::GetInt32);
    case PropertyType::UInt32: return Get(value, &PropertyValue::GetUInt32);
    case PropertyType::Int64: return Get(value, &PropertyValue::GetInt64);
    case PropertyType::UInt64: return Get(value, &PropertyValue::GetUInt64);
    case PropertyType::Single: {
        float number = 0;
        return Succeeded(value.GetSingle(&number)) ? FromFraction(number) : std::nullopt;
    }
    case PropertyType::Double: {
        double number = 0;
        return Succeeded(value.GetDouble(&number)) ? FromFraction(number) : std::nullopt;
    }
    // The code unit itself is the number, so the character '5' gives 53. At most 65535, it needs
    // no range test.
    case PropertyType::Char16: {
        char16_t character = 0;
        return Succeeded(value.GetChar16(&character)) ? std::optional<std::int64_t>(character) : std::nullopt;
    }
    case PropertyType::Boolean: {
        std::uint8_t flag = 0;
        return Succeeded(value.GetBoolean(&flag)) ? std::optional<std::int64_t>(flag ? 1 : 0) : std::nullopt;
    }
    case PropertyType::String: {
        String text = nullptr;
        if (!Succeeded(value.GetString(&text)))
            return std::nullopt;
        bool whole = false;
        // toInt takes the whole trimmed text or fails: " 42 " gives 42, whereas "87%", "87.5" and
        // numbers beyond int give nothing.
        const int number = Take(text).trimmed().toInt(&whole);
        return whole ? std::optional<std::int64_t>(number) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

QString ContainerSelector(const Guid& containerId)
{
    // An Advanced Query Syntax condition that the container id equals this GUID, written in braces
    // and quoted as one value.
    return QStringLiteral("System.Devices.ContainerId:=\"{%1}\"").arg(FormatGuid(containerId));
}

} // namespace VorleQuib::WinRT::Bluetooth
