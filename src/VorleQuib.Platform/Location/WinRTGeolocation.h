#pragma once

#include "VorleQuib.Platform/Location/Geolocation.h"
#include "VorleQuib.Platform/WinRT/Async.h"

/// The system's geolocation classes as their binary interface gives them. Plain declarations, built on every
/// system so that the translation is tested against a double everywhere.
namespace VorleQuib::WinRT {

struct BasicGeoposition {
    double Latitude = 0;
    double Longitude = 0;
    double Altitude = 0;
};

struct GeopointAbi : Inspectable {
    static constexpr Guid Iid = MakeGuid("6bfa00eb-e56e-49bb-9caf-cbaa78a8bcef");
    virtual Hresult get_Position(BasicGeoposition* position) = 0;

protected:
    ~GeopointAbi() = default;
};

struct GeocoordinateWithPoint : Inspectable {
    static constexpr Guid Iid = MakeGuid("feea0525-d22c-4d46-b527-0b96066fc7db");
    virtual Hresult get_Point(GeopointAbi** point) = 0;

protected:
    ~GeocoordinateWithPoint() = default;
};

struct GeopositionAbi : Inspectable {
    static constexpr Guid Iid = MakeGuid("c18d0454-7d41-4ff7-a957-9dffb4ef7f5b");
    static QByteArray Signature();
    /// A Geocoordinate, through its default interface.
    virtual Hresult get_Coordinate(Inspectable** coordinate) = 0;

protected:
    ~GeopositionAbi() = default;
};

struct GeolocatorAbi : Inspectable {
    static constexpr Guid Iid = MakeGuid("a9c3bf62-4524-4989-8aa9-de019d2e551f");
    static constexpr const char16_t* ClassName = u"Windows.Devices.Geolocation.Geolocator";

    virtual Hresult get_DesiredAccuracy(std::int32_t* accuracy) = 0;
    virtual Hresult put_DesiredAccuracy(std::int32_t accuracy) = 0;
    virtual Hresult get_MovementThreshold(double* value) = 0;
    virtual Hresult put_MovementThreshold(double value) = 0;
    virtual Hresult get_ReportInterval(std::uint32_t* value) = 0;
    virtual Hresult put_ReportInterval(std::uint32_t value) = 0;
    virtual Hresult get_LocationStatus(std::int32_t* status) = 0;
    virtual Hresult GetGeopositionAsync(AsyncOperation** operation) = 0;
    /// Both in 100 ns ticks.
    virtual Hresult GetGeopositionAsyncWithAgeAndTimeout(std::int64_t maximumAge, std::int64_t timeout,
                                                         AsyncOperation** operation) = 0;

protected:
    ~GeolocatorAbi() = default;
};

struct GeolocatorWithScalarAccuracy : Inspectable {
    static constexpr Guid Iid = MakeGuid("96f5d3c1-b80f-460a-994d-a96c47a51aa4");
    virtual Hresult get_DesiredAccuracyInMeters(Inspectable** value) = 0;
    /// IReference<UInt32>
    virtual Hresult put_DesiredAccuracyInMeters(Inspectable* value) = 0;

protected:
    ~GeolocatorWithScalarAccuracy() = default;
};

struct GeolocatorStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("9a8e7571-2df5-4591-9f87-eb5fd894e9b7");
    /// IAsyncOperation<GeolocationAccessStatus>
    virtual Hresult RequestAccessAsync(AsyncOperation** operation) = 0;

protected:
    ~GeolocatorStatics() = default;
};

struct PropertyValueStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("629bdbc8-d932-4ff4-96b9-8d96c5c1e858");
    static constexpr const char16_t* ClassName = u"Windows.Foundation.PropertyValue";

    virtual Hresult CreateEmpty(Inspectable** value) = 0;
    virtual Hresult CreateUInt8(std::uint8_t value, Inspectable** result) = 0;
    virtual Hresult CreateInt16(std::int16_t value, Inspectable** result) = 0;
    virtual Hresult CreateUInt16(std::uint16_t value, Inspectable** result) = 0;
    virtual Hresult CreateInt32(std::int32_t value, Inspectable** result) = 0;
    virtual Hresult CreateUInt32(std::uint32_t value, Inspectable** result) = 0;

protected:
    ~PropertyValueStatics() = default;
};

struct GeolocationAccessStatus {
    std::int32_t Value = 0;
};

template <>
struct ResultType<GeolocationAccessStatus> {
    using Raw = std::int32_t;
    static QByteArray Signature();
    static GeolocationAccessStatus Take(std::int32_t raw) { return {raw}; }
};

/// What the translation needs of the system: the locator's statics, a new locator, and boxed numbers.
struct GeolocationRuntime {
    ComPtr<GeolocatorStatics> Statics;
    std::function<ComPtr<GeolocatorAbi>()> CreateLocator;
    ComPtr<PropertyValueStatics> Values;
    QString Unavailable;
};

} // namespace VorleQuib::WinRT

namespace VorleQuib {

std::unique_ptr<Geolocation> WinRTGeolocation(WinRT::GeolocationRuntime runtime);

} // namespace VorleQuib
