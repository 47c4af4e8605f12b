/*
 * Describes to C++ the binary layout of the Windows Runtime interfaces used to find Bluetooth
 * devices and read from them. Work starts at the class objects in BluetoothClasses: selectors give
 * filter strings, and the enumeration statics turn a filter into a search or a watcher that
 * delivers device information. A device's id then opens a classic or low-energy device. On the
 * low-energy side the path runs from device to services, to characteristics, to a read result,
 * whose buffer is unpacked by a data reader. Calls return a result code and hand their values back
 * through pointers, and the signatures tie the generic interfaces to their iids.
 */
#pragma once

#include "VorleQuib.Platform/WinRT/Abi.h"
#include "VorleQuib.Platform/WinRT/Collections.h"
#include "VorleQuib.Platform/WinRT/Signature.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"

// The members of the system's device enumeration, Bluetooth and GATT classes that the Bluetooth back end calls,
// and those of the collections and boxed values they hand over. Slots that are not called are declared only to
// keep the later ones in their places. A GUID that the system's interface takes by value travels as a pointer
// to a copy on x64, so it is declared as a reference.
namespace VorleQuib::WinRT::Bluetooth {

using String = HStringHandle;

namespace Signatures {
// Declared ahead of the interfaces because their static Signature() members call these functions.
QByteArray DeviceInformation();
QByteArray DeviceInformationUpdate();
QByteArray DeviceWatcher();
QByteArray DeviceInformationCollection();
QByteArray BluetoothDevice();
QByteArray BluetoothLEDevice();
QByteArray GattDeviceService();
QByteArray GattCharacteristic();
QByteArray GattDeviceServicesResult();
QByteArray GattCharacteristicsResult();
QByteArray GattReadResult();
} // namespace Signatures

/// The generic iids used here, worked out once from their signatures.
struct Iids {
    // Objects implemented on our side must answer QueryInterface for these iids, and a generic
    // interface has no fixed one to write down as a constant.
    Guid StringIterable;
    Guid StringIterator;
    Guid PropertyMap;
    Guid DeviceInformationVector;
    Guid GattDeviceServiceVector;
    Guid GattCharacteristicVector;
    // A handler's iid depends on both its sender and its argument type, so handlers that differ
    // only in the argument still need separate iids.
    Guid AddedHandler;
    Guid UpdatedHandler;
    Guid CompletedHandler;

    static const Iids& Get();
};

// The numbers are the system's own and cross the call as 32-bit integers. The gaps, such as 4, are
// kinds not named here, so don't renumber.
enum class DeviceInformationKind : std::int32_t { DeviceContainer = 2, Device = 3, AssociationEndpoint = 5 };
enum class DeviceWatcherStatus : std::int32_t {
    Created = 0,
    Started = 1,
    // Not an end state: the first listing is over, but the watcher goes on raising Added, Updated
    // and Removed.
    EnumerationCompleted = 2,
    // Lasts from the call to Stop until the Stopped event. The watcher can't be started again in
    // this state.
    Stopping = 3,
    Stopped = 4,
    Aborted = 5
};
// Cached answers come from what the system remembers, while Uncached asks the device itself and so
// needs it within reach.
enum class CacheMode : std::int32_t { Cached = 0, Uncached = 1 };
// Only Success is named. The system reports other values too, which the fixed underlying type can
// hold, so test for equality with Success and take the rest as failure.
enum class GattCommunicationStatus : std::int32_t { Success = 0 };
// Follows the system's numbering, hence the jump from 12 to 16. A boxed value can also report a
// type that isn't listed, such as an array, so code that switches on this needs a default branch.
enum class PropertyType : std::int32_t {
    Empty = 0,
    UInt8 = 1,
    Int16 = 2,
    UInt16 = 3,
    Int32 = 4,
    UInt32 = 5,
    Int64 = 6,
    UInt64 = 7,
    Single = 8,
    Double = 9,
    Char16 = 10,
    Boolean = 11,
    String = 12,
    Guid = 16,
};

/// IIterable<String>, which we hand to the system, and its iterator.
using StringIterable = Iterable<String>;
using StringIterator = Iterator<String>;

/// IMapView<String, IInspectable>
struct PropertyMap : Inspectable {
    // Fails when the key is absent, which HasKey can tell beforehand. The value arrives as a plain
    // object, and its content is reached by querying it for PropertyValue.
    virtual Hresult Lookup(String key, Inspectable** value) = 0;
    virtual Hresult get_Size(std::uint32_t* size) = 0;
    // Windows Runtime booleans are one byte wide, so they are declared as std::uint8_t, with 0 for
    // false.
    virtual Hresult HasKey(String key, std::uint8_t* found) = 0;
    virtual Hresult Split(Unknown** first, Unknown** second) = 0;

protected:
    // Protected and not virtual, as in the other interfaces here. A virtual destructor would add
    // entries to the method table and shift those after it, and a public one would allow delete on
    // an object whose lifetime belongs to Release.
    ~PropertyMap() = default;
};

/// IVectorView<T> of objects.
using ObjectVector = VectorView<Inspectable*>;

/// The collection that a search of devices gives: IVectorView<DeviceInformation>.
struct DeviceInformationCollection : ObjectVector {
    // The struct adds no slots to the vector and exists to carry this signature. It has no Iid
    // constant because its interface is generic: the iid is Iids::DeviceInformationVector.
    static QByteArray Signature() { return Signatures::DeviceInformationCollection(); }

protected:
    ~DeviceInformationCollection() = default;
};

// A boxed value. Call get_Type first and then the getter that fits: UInt16 (3) goes with
// GetUInt16, String (12) with GetString. A getter that can't supply the stored type returns a
// failure code.
struct PropertyValue : Inspectable {
    static constexpr Guid Iid = MakeGuid("4bd682dd-7554-40e9-9a9b-82654ede7e62");
    virtual Hresult get_Type(PropertyType* type) = 0;
    virtual Hresult get_IsNumericScalar(std::uint8_t* numeric) = 0;
    virtual Hresult GetUInt8(std::uint8_t* value) = 0;
    virtual Hresult GetInt16(std::int16_t* value) = 0;
    virtual Hresult GetUInt16(std::uint16_t* value) = 0;
    virtual Hresult GetInt32(std::int32_t* value) = 0;
    virtual Hresult GetUInt32(std::uint32_t* value) = 0;
    virtual Hresult GetInt64(std::int64_t* value) = 0;
    virtual Hresult GetUInt64(std::uint64_t* value) = 0;
    virtual Hresult GetSingle(float* value) = 0;
    virtual Hresult GetDouble(double* value) = 0;
    virtual Hresult GetChar16(char16_t* value) = 0;
    virtual Hresult GetBoolean(std::uint8_t* value) = 0;
    // The string handed back belongs to the caller, who must release it. The same holds for the
    // other String out parameters here.
    virtual Hresult GetString(String* value) = 0;
    virtual Hresult GetGuid(Guid* value) = 0;

protected:
    ~PropertyValue() = default;
};

// One device as found by a search or a watcher. Its id is the key for opening the device and for
// matching later updates to it.
struct DeviceInformation : Inspectable {
    static constexpr Guid Iid = MakeGuid("aba0fb95-4398-489d-8e44-e6130927011f");
    static QByteArray Signature() { return Signatures::DeviceInformation(); }
    virtual Hresult get_Id(String* id) = 0;
    virtual Hresult get_Name(String* name) = 0;
    virtual Hresult get_IsEnabled(std::uint8_t* enabled) = 0;
    virtual Hresult get_IsDefault(std::uint8_t* isDefault) = 0;
    // Typed as a plain Inspectable: any interface pointer has the same size, so the slot keeps its
    // shape without the real type being declared.
    virtual Hresult get_EnclosureLocation(Inspectable** location) = 0;
    virtual Hresult get_Properties(PropertyMap** properties) = 0;

protected:
    ~DeviceInformation() = default;
};

// Carries the id and the changed properties, not a full description, so it has to be merged into
// what the Added event delivered for the same id.
struct DeviceInformationUpdate : Inspectable {
    static constexpr Guid Iid = MakeGuid("8f315305-d972-44b7-a37e-9e822c78213b");
    static QByteArray Signature() { return Signatures::DeviceInformationUpdate(); }
    virtual Hresult get_Id(String* id) = 0;
    virtual Hresult get_Properties(PropertyMap** properties) = 0;

protected:
    ~DeviceInformationUpdate() = default;
};

// Attach the handlers before Start, or early events can be missed. Each add_ call gives a token,
// which goes to the matching remove_ call on the same watcher.
struct DeviceWatcher : Inspectable {
    static constexpr Guid Iid = MakeGuid("c9eab97d-8f6b-4f96-a9f4-abc814e22271");
    static QByteArray Signature() { return Signatures::DeviceWatcher(); }
    // Handlers are Unknown, not Inspectable, because Windows Runtime delegates derive directly
    // from IUnknown.
    virtual Hresult add_Added(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_Added(EventToken token) = 0;
    virtual Hresult add_Updated(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_Updated(EventToken token) = 0;
    virtual Hresult add_Removed(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_Removed(EventToken token) = 0;
    virtual Hresult add_EnumerationCompleted(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_EnumerationCompleted(EventToken token) = 0;
    virtual Hresult add_Stopped(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_Stopped(EventToken token) = 0;
    virtual Hresult get_Status(DeviceWatcherStatus* status) = 0;
    // Accepted only when the watcher is in the Created, Stopped or Aborted state.
    virtual Hresult Start() = 0;
    // Returns before the watcher has come to rest. Events may still arrive until Stopped is
    // raised.
    virtual Hresult Stop() = 0;

protected:
    ~DeviceWatcher() = default;
};

/// IDeviceInformationStatics2, of Windows.Devices.Enumeration.DeviceInformation.
struct DeviceInformationStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("493b4f34-a84f-45fd-9167-15d1cb1bd1f9");
    virtual Hresult GetAqsFilterFromDeviceClass(std::int32_t deviceClass, String* filter) = 0;
    // The operation's C++ type doesn't show what it yields: a single DeviceInformation here, a
    // DeviceInformationCollection from the FindAll call below.
    virtual Hresult CreateFromIdAsyncWithKindAndAdditionalProperties(String id, StringIterable* properties,
                                                                     DeviceInformationKind kind,
                                                                     AsyncOperation** operation) = 0;
    virtual Hresult FindAllAsyncWithKindAqsFilterAndAdditionalProperties(String filter,
                                                                         StringIterable* properties,
                                                                         DeviceInformationKind kind,
                                                                         AsyncOperation** operation) = 0;
    // Gives the watcher at once, without an asynchronous operation, but it stays idle until Start
    // is called.
    virtual Hresult CreateWatcherWithKindAqsFilterAndAdditionalProperties(String filter,
                                                                          StringIterable* properties,
                                                                          DeviceInformationKind kind,
                                                                          DeviceWatcher** watcher) = 0;

protected:
    ~DeviceInformationStatics() = default;
};

// Reached by querying an object such as a low-energy device or a GATT service. Close lets go of
// the system's resources at once, without waiting for the last reference to be released.
struct Closable : Inspectable {
    static constexpr Guid Iid = MakeGuid("30d5a829-7fa4-4026-83bb-d75bae4ea99e");
    virtual Hresult Close() = 0;

protected:
    ~Closable() = default;
};

struct BluetoothClassOfDevice : Inspectable {
    static constexpr Guid Iid = MakeGuid("d640227e-d7d7-4661-9454-65039ca17a2b");
    // Packs service, major and minor class into 24 bits. For 0x240404, (value >> 8) & 0x1F gives
    // major class 4, audio/video, and (value >> 2) & 0x3F gives minor class 1, a wearable headset.
    virtual Hresult get_RawValue(std::uint32_t* value) = 0;

protected:
    ~BluetoothClassOfDevice() = default;
};

// The system's interface goes on after get_ClassOfDevice. Slots at the end may be left out, as
// they move nothing, but a member added later must follow the system's order with no gap.
struct BluetoothDevice : Inspectable {
    static constexpr Guid Iid = MakeGuid("2335b156-90d2-4a04-aef5-0e20b9e6b707");
    static QByteArray Signature() { return Signatures::BluetoothDevice(); }
    virtual Hresult get_DeviceId(String* id) = 0;
    virtual Hresult get_HostName(Inspectable** hostName) = 0;
    virtual Hresult get_Name(String* name) = 0;
    virtual Hresult get_ClassOfDevice(BluetoothClassOfDevice** classOfDevice) = 0;

protected:
    ~BluetoothDevice() = default;
};

struct BluetoothDeviceStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("0991df51-57db-4725-bbd7-84f64327ec2c");
    // Yields a BluetoothDevice. The id is one that the enumeration reported, not a Bluetooth
    // address.
    virtual Hresult FromIdAsync(String id, AsyncOperation** operation) = 0;

protected:
    ~BluetoothDeviceStatics() = default;
};

struct BluetoothDeviceStatics2 : Inspectable {
    static constexpr Guid Iid = MakeGuid("c29e8e2f-4e14-4477-aa1b-b8b47e5b7ece");
    // Any non-zero byte asks for paired devices and 0 for unpaired ones. The selector is a filter
    // string, meant for the filter parameter of the searches and watchers in
    // DeviceInformationStatics.
    virtual Hresult GetDeviceSelectorFromPairingState(std::uint8_t paired, String* selector) = 0;

protected:
    ~BluetoothDeviceStatics2() = default;
};

// No members are declared, as only the iid and signature matter here. Calls on the device go
// through BluetoothLEDeviceServices, obtained by querying the same object.
struct BluetoothLEDevice : Inspectable {
    static constexpr Guid Iid = MakeGuid("b5ee2f7b-4ad8-4642-ac48-80a0b500e887");
    static QByteArray Signature() { return Signatures::BluetoothLEDevice(); }

protected:
    ~BluetoothLEDevice() = default;
};

/// IBluetoothLEDevice3
struct BluetoothLEDeviceServices : Inspectable {
    static constexpr Guid Iid = MakeGuid("aee9e493-44ac-40dc-af33-b2c13c01ca46");
    virtual Hresult get_DeviceAccessInformation(Inspectable** information) = 0;
    virtual Hresult RequestAccessAsync(AsyncOperation** operation) = 0;
    virtual Hresult GetGattServicesAsync(AsyncOperation** operation) = 0;
    virtual Hresult GetGattServicesWithCacheModeAsync(CacheMode mode, AsyncOperation** operation) = 0;
    // The ForUuid calls narrow the search to one service. Their result has the same type as that
    // of the unfiltered calls, a GattDeviceServicesResult.
    virtual Hresult GetGattServicesForUuidAsync(const Guid& uuid, AsyncOperation** operation) = 0;
    virtual Hresult GetGattServicesForUuidWithCacheModeAsync(const Guid& uuid, CacheMode mode,
                                                             AsyncOperation** operation) = 0;

protected:
    ~BluetoothLEDeviceServices() = default;
};

struct BluetoothLEDeviceStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("c8cf1a19-f0b6-4bf0-8689-41303de2d9f4");
    virtual Hresult FromIdAsync(String id, AsyncOperation** operation) = 0;

protected:
    ~BluetoothLEDeviceStatics() = default;
};

struct BluetoothLEDeviceStatics2 : Inspectable {
    static constexpr Guid Iid = MakeGuid("5f12c06b-3bac-43e8-ad16-563271bd41c2");
    virtual Hresult GetDeviceSelectorFromPairingState(std::uint8_t paired, String* selector) = 0;

protected:
    ~BluetoothLEDeviceStatics2() = default;
};

// Failure shows at two levels: the result code says whether the call worked, and get_Status
// whether the exchange with the device did. Check both before using the services.
struct GattDeviceServicesResult : Inspectable {
    static constexpr Guid Iid = MakeGuid("171dd3ee-016d-419d-838a-576cf475a3d8");
    static QByteArray Signature() { return Signatures::GattDeviceServicesResult(); }
    virtual Hresult get_Status(GattCommunicationStatus* status) = 0;
    virtual Hresult get_ProtocolError(Inspectable** error) = 0;
    // The elements are pointers to each service's default interface, while GattDeviceService below
    // is a later one. Query each element for it: a cast would call through the wrong method table.
    virtual Hresult get_Services(ObjectVector** services) = 0;

protected:
    ~GattDeviceServicesResult() = default;
};

/// IGattDeviceService3
struct GattDeviceService : Inspectable {
    // Not the class's default interface, which is why this struct offers no Signature() and the
    // default iid is kept separately below.
    static constexpr Guid Iid = MakeGuid("b293a950-0c53-437c-a9b3-5c3210c6e569");
    virtual Hresult get_DeviceAccessInformation(Inspectable** information) = 0;
    virtual Hresult get_Session(Inspectable** session) = 0;
    virtual Hresult get_SharingMode(std::int32_t* mode) = 0;
    virtual Hresult RequestAccessAsync(AsyncOperation** operation) = 0;
    virtual Hresult OpenAsync(std::int32_t sharingMode, AsyncOperation** operation) = 0;
    virtual Hresult GetCharacteristicsAsync(AsyncOperation** operation) = 0;
    virtual Hresult GetCharacteristicsWithCacheModeAsync(CacheMode mode, AsyncOperation** operation) = 0;
    virtual Hresult GetCharacteristicsForUuidAsync(const Guid& uuid, AsyncOperation** operation) = 0;
    virtual Hresult GetCharacteristicsForUuidWithCacheModeAsync(const Guid& uuid, CacheMode mode,
                                                                AsyncOperation** operation) = 0;

protected:
    ~GattDeviceService() = default;
};

/// IGattDeviceService, the default interface, for the signature only.
constexpr Guid GattDeviceServiceDefaultIid = MakeGuid("ac7b7c05-b33c-47cf-990f-6b8f5577df71");

// Has the same two levels of failure as the services result, so get_Status comes before
// get_Characteristics.
struct GattCharacteristicsResult : Inspectable {
    static constexpr Guid Iid = MakeGuid("1194945c-b257-4f3e-9db7-f68bc9a9aef2");
    static QByteArray Signature() { return Signatures::GattCharacteristicsResult(); }
    virtual Hresult get_Status(GattCommunicationStatus* status) = 0;
    virtual Hresult get_ProtocolError(Inspectable** error) = 0;
    virtual Hresult get_Characteristics(ObjectVector** characteristics) = 0;

protected:
    ~GattCharacteristicsResult() = default;
};

struct GattCharacteristic : Inspectable {
    // This is the class's default interface, so the same iid serves for querying and for the
    // signature.
    static constexpr Guid Iid = MakeGuid("59cb50c1-5934-4f68-a198-eb864fa44e6b");
    virtual Hresult GetDescriptors(const Guid& uuid, Inspectable** descriptors) = 0;
    // A set of flags from the GATT standard: 0x02 is read, 0x08 write and 0x10 notify, so 0x12
    // means that the value can be read and can notify.
    virtual Hresult get_CharacteristicProperties(std::uint32_t* properties) = 0;
    virtual Hresult get_ProtectionLevel(std::int32_t* level) = 0;
    virtual Hresult put_ProtectionLevel(std::int32_t level) = 0;
    virtual Hresult get_UserDescription(String* description) = 0;
    // Gives the full 128-bit form even for short assigned numbers: 0x2A19 comes back as
    // 00002a19-0000-1000-8000-00805f9b34fb.
    virtual Hresult get_Uuid(Guid* uuid) = 0;
    virtual Hresult get_AttributeHandle(std::uint16_t* handle) = 0;
    virtual Hresult get_PresentationFormats(Inspectable** formats) = 0;
    virtual Hresult ReadValueAsync(AsyncOperation** operation) = 0;
    // Yields a GattReadResult. With Uncached the value is fetched from the device, with Cached it
    // may be an older one.
    virtual Hresult ReadValueWithCacheModeAsync(CacheMode mode, AsyncOperation** operation) = 0;

protected:
    ~GattCharacteristic() = default;
};

// Capacity is the room allocated and Length the bytes in use, so only Length bounds the data. The
// interface gives no access to the bytes themselves, hence the DataReader.
struct Buffer : Inspectable {
    static constexpr Guid Iid = MakeGuid("905a0fe0-bc53-11df-8c49-001e4fc686da");
    virtual Hresult get_Capacity(std::uint32_t* capacity) = 0;
    virtual Hresult get_Length(std::uint32_t* length) = 0;

protected:
    ~Buffer() = default;
};

struct GattReadResult : Inspectable {
    static constexpr Guid Iid = MakeGuid("63a66f08-1aea-4c4c-a50f-97bae474b348");
    static QByteArray Signature() { return Signatures::GattReadResult(); }
    virtual Hresult get_Status(GattCommunicationStatus* status) = 0;
    // Meaningful only when get_Status gave Success.
    virtual Hresult get_Value(Buffer** value) = 0;

protected:
    ~GattReadResult() = default;
};

struct DataReader : Inspectable {
    static constexpr Guid Iid = MakeGuid("e2b50029-b4c1-4314-a4b8-fb813a2f275e");
    // Counts the bytes still to be read, and each ReadByte lowers it by one. For a 3-byte value it
    // goes 3, 2, 1, 0, and a further ReadByte fails.
    virtual Hresult get_UnconsumedBufferLength(std::uint32_t* length) = 0;
    virtual Hresult get_UnicodeEncoding(std::int32_t* encoding) = 0;
    virtual Hresult put_UnicodeEncoding(std::int32_t encoding) = 0;
    virtual Hresult get_ByteOrder(std::int32_t* order) = 0;
    virtual Hresult put_ByteOrder(std::int32_t order) = 0;
    virtual Hresult get_InputStreamOptions(std::uint32_t* options) = 0;
    virtual Hresult put_InputStreamOptions(std::uint32_t options) = 0;
    virtual Hresult ReadByte(std::uint8_t* value) = 0;

protected:
    ~DataReader() = default;
};

struct DataReaderStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("11fcbfc8-f93a-471b-b121-f379e349313c");
    // Wraps a buffer that is already filled, so its bytes can be read at once with no load step.
    virtual Hresult FromBuffer(Buffer* buffer, DataReader** reader) = 0;

protected:
    ~DataReaderStatics() = default;
};

/// The class object of each system class called, from the system or, in tests, from doubles. An absent one
/// makes what needs it fail with its result code.
struct BluetoothClasses {
    ComPtr<DeviceInformationStatics> Devices;
    // Classic and ClassicSelectors are two interfaces of one system class, as are the low-energy
    // pair. Either of a pair can be null while the other is present, so check the one about to be
    // used.
    ComPtr<BluetoothDeviceStatics> Classic;
    ComPtr<BluetoothDeviceStatics2> ClassicSelectors;
    ComPtr<BluetoothLEDeviceStatics> LowEnergy;
    ComPtr<BluetoothLEDeviceStatics2> LowEnergySelectors;
    ComPtr<DataReaderStatics> Readers;
    /// Why a class is missing: its activation's result.
    Hresult Missing = Results::Ok;

    // Returns a value even when classes are absent. A failure code in Missing means that at least
    // one pointer is null, not that all are.
    static BluetoothClasses FromSystem();
};

} // namespace VorleQuib::WinRT::Bluetooth
