/*
 * Works out the type signatures and generic iids that the Bluetooth interfaces need, and fetches
 * the system's class objects. A class's signature joins its name to its default interface, and
 * these texts nest: a class goes into a vector or an event handler, from whose text an iid is
 * derived. The iids are computed on first use and then shared, while the class objects are fetched
 * anew on each request. A class that can't be had leaves a null pointer and its result code, and
 * the remaining ones are still tried.
 */
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothAbi.h"

#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

namespace VorleQuib::WinRT::Bluetooth {
namespace {

constexpr Guid MapViewIid = MakeGuid("e480ce40-a338-4ada-adcf-272272e48cb9");

// The iid has to be that of the class's default interface. Any other one gives a well-formed
// signature, but the generic iids derived from it match nothing in the system.
QByteArray ClassOf(const char* name, const Guid& defaultIid)
{
    return Signature::Class(name, Signature::Interface(defaultIid));
}

QByteArray VectorOf(const QByteArray& element)
{
    return Signature::Generic(GenericIids::VectorView, {element});
}

/// The statics of a class through one interface, remembering why it was refused.
template <class Interface>
ComPtr<Interface> Statics(const char16_t* className, Hresult& missing)
{
    // Starts as Ok, so a null factory that comes with no error can be told apart and is recorded
    // as NoInterface below.
    Hresult error = Results::Ok;
    auto statics = GetFactory<Interface>(QStringView(className), &error);
    // Keeps the first failure only: once missing holds an error, later refusals leave it alone.
    if (!statics && Succeeded(missing))
        missing = Succeeded(error) ? Results::NoInterface : error;
    return statics;
}

} // namespace

QByteArray Signatures::DeviceInformation()
{
    // Qualified with Bluetooth:: because the bare name here finds this function, not the interface
    // struct of the same name.
    return ClassOf("Windows.Devices.Enumeration.DeviceInformation", Bluetooth::DeviceInformation::Iid);
}

QByteArray Signatures::DeviceInformationUpdate()
{
    return ClassOf("Windows.Devices.Enumeration.DeviceInformationUpdate",
                   Bluetooth::DeviceInformationUpdate::Iid);
}

QByteArray Signatures::DeviceWatcher()
{
    return ClassOf("Windows.Devices.Enumeration.DeviceWatcher", Bluetooth::DeviceWatcher::Iid);
}

QByteArray Signatures::DeviceInformationCollection()
{
    // This class's default interface is itself generic, so a whole vector signature stands where
    // the other classes have a plain iid.
    return Signature::Class("Windows.Devices.Enumeration.DeviceInformationCollection",
                            VectorOf(DeviceInformation()));
}

QByteArray Signatures::BluetoothDevice()
{
    return ClassOf("Windows.Devices.Bluetooth.BluetoothDevice", Bluetooth::BluetoothDevice::Iid);
}

QByteArray Signatures::BluetoothLEDevice()
{
    return ClassOf("Windows.Devices.Bluetooth.BluetoothLEDevice", Bluetooth::BluetoothLEDevice::Iid);
}

QByteArray Signatures::GattDeviceService()
{
    // Takes the separate default iid, since the GattDeviceService struct declares a later
    // interface of the class and its Iid would give the wrong signature.
    return ClassOf("Windows.Devices.Bluetooth.GenericAttributeProfile.GattDeviceService",
                   GattDeviceServiceDefaultIid);
}

QByteArray Signatures::GattCharacteristic()
{
    return ClassOf("Windows.Devices.Bluetooth.GenericAttributeProfile.GattCharacteristic",
                   Bluetooth::GattCharacteristic::Iid);
}

QByteArray Signatures::GattDeviceServicesResult()
{
    return ClassOf("Windows.Devices.Bluetooth.GenericAttributeProfile.GattDeviceServicesResult",
                   Bluetooth::GattDeviceServicesResult::Iid);
}

QByteArray Signatures::GattCharacteristicsResult()
{
    return ClassOf("Windows.Devices.Bluetooth.GenericAttributeProfile.GattCharacteristicsResult",
                   Bluetooth::GattCharacteristicsResult::Iid);
}

QByteArray Signatures::GattReadResult()
{
    return ClassOf("Windows.Devices.Bluetooth.GenericAttributeProfile.GattReadResult",
                   Bluetooth::GattReadResult::Iid);
}

const Iids& Iids::Get()
{
    // A local static is initialised once, even when several threads make the first call together,
    // and the reference returned stays valid until the program ends.
    static const Iids iids = [] {
        Iids result;
        result.StringIterable = Signature::GenericIid(GenericIids::Iterable, {Signature::String});
        result.StringIterator = Signature::GenericIid(GenericIids::Iterator, {Signature::String});
        result.PropertyMap = Signature::GenericIid(MapViewIid, {Signature::String, Signature::Object});
        result.DeviceInformationVector = Signature::IidOf(VectorOf(Signatures::DeviceInformation()));
        result.GattDeviceServiceVector = Signature::IidOf(VectorOf(Signatures::GattDeviceService()));
        result.GattCharacteristicVector = Signature::IidOf(VectorOf(Signatures::GattCharacteristic()));
        const QByteArray watcher = Signatures::DeviceWatcher();
        // Sender comes first, then the argument: swapping the two would give a different iid.
        result.AddedHandler =
            Signature::GenericIid(GenericIids::TypedEventHandler, {watcher, Signatures::DeviceInformation()});
        // The system's Removed event has the same handler type as Updated, so this iid serves for
        // both.
        result.UpdatedHandler = Signature::GenericIid(GenericIids::TypedEventHandler,
                                                      {watcher, Signatures::DeviceInformationUpdate()});
        result.CompletedHandler =
            Signature::GenericIid(GenericIids::TypedEventHandler, {watcher, Signature::Object});
        return result;
    }();
    return iids;
}

BluetoothClasses BluetoothClasses::FromSystem()
{
    BluetoothClasses classes;
    // Comes before the first factory request, as activation fails where the Windows Runtime has
    // not been initialised.
    Initialise();
    // An alias into the object being returned, so each call below records its failure straight in
    // the result.
    Hresult& missing = classes.Missing;
    classes.Devices =
        Statics<DeviceInformationStatics>(u"Windows.Devices.Enumeration.DeviceInformation", missing);
    classes.Classic = Statics<BluetoothDeviceStatics>(u"Windows.Devices.Bluetooth.BluetoothDevice", missing);
    // Same class as the line before, but another interface, which is asked for separately and can
    // be absent by itself.
    classes.ClassicSelectors =
        Statics<BluetoothDeviceStatics2>(u"Windows.Devices.Bluetooth.BluetoothDevice", missing);
    classes.LowEnergy =
        Statics<BluetoothLEDeviceStatics>(u"Windows.Devices.Bluetooth.BluetoothLEDevice", missing);
    classes.LowEnergySelectors =
        Statics<BluetoothLEDeviceStatics2>(u"Windows.Devices.Bluetooth.BluetoothLEDevice", missing);
    classes.Readers = Statics<DataReaderStatics>(u"Windows.Storage.Streams.DataReader", missing);
    return classes;
}

} // namespace VorleQuib::WinRT::Bluetooth
