#include "VorleQuib.Platform/Location/WinRTGeolocation.h"

#include "VorleQuib.Platform/WinRT/Signature.h"

#include <cmath>

namespace VorleQuib {

namespace WinRT {

QByteArray GeopositionAbi::Signature()
{
    return Signature::Class("Windows.Devices.Geolocation.Geoposition", Signature::Interface(Iid));
}

QByteArray ResultType<GeolocationAccessStatus>::Signature()
{
    return Signature::Enum("Windows.Devices.Geolocation.GeolocationAccessStatus");
}

} // namespace WinRT

namespace {

using namespace WinRT;

constexpr Hresult AccessDenied = Hresult(0x80070005);

std::int64_t TicksOf(Seconds duration)
{
    return std::llround(duration.count() * 10'000'000);
}

class RuntimeGeolocation final : public Geolocation {
public:
    explicit RuntimeGeolocation(GeolocationRuntime runtime) : runtime_(std::move(runtime)) {}

    void RequestAccess(QObject& owner, std::function<void(LocationAccess)> done,
                       std::function<void(const QString&)> failed) override
    {
        if (!runtime_.Statics)
            return Later(owner, [failed, message = runtime_.Unavailable] { failed(message); });
        ComPtr<AsyncOperation> operation;
        if (const Hresult result = runtime_.Statics->RequestAccessAsync(operation.Put()); !Succeeded(result))
            return Later(owner, [failed, result] { failed(FailureText("RequestAccessAsync", result)); });
        pending_.Keep(Await<GeolocationAccessStatus>(
            owner, operation,
            [done](GeolocationAccessStatus status) {
                done(status.Value == 1   ? LocationAccess::Allowed
                     : status.Value == 2 ? LocationAccess::Denied
                                         : LocationAccess::Unspecified);
            },
            [failed](Hresult result) { failed(FailureText("RequestAccessAsync", result)); }));
    }

    void Locate(QObject& owner, double accuracy, Seconds maximumAge, Seconds timeout,
                std::function<void(GeoPosition)> done,
                std::function<void(const LocationFailure&)> failed) override
    {
        const auto fail = [&owner, failed](const char* call, Hresult result) {
            Later(owner, [failed, call, result] {
                failed({result == AccessDenied, FailureText(call, result)});
            });
        };
        ComPtr<GeolocatorAbi> locator =
            runtime_.CreateLocator ? runtime_.CreateLocator() : ComPtr<GeolocatorAbi>();
        if (!locator)
            return Later(owner, [failed, message = runtime_.Unavailable] { failed({false, message}); });
        // The accuracy is a wish: a locator that cannot take it still gives a position.
        if (auto scalar = locator.As<GeolocatorWithScalarAccuracy>(); scalar && runtime_.Values) {
            ComPtr<Inspectable> boxed;
            if (Succeeded(runtime_.Values->CreateUInt32(std::uint32_t(std::lround(accuracy)), boxed.Put()))) {
                const Guid iid = Signature::GenericIid(GenericIids::Reference, {Signature::UInt32});
                if (auto reference = boxed.As<Inspectable>(iid))
                    scalar->put_DesiredAccuracyInMeters(reference.Get());
            }
        }
        ComPtr<AsyncOperation> operation;
        if (const Hresult result = locator->GetGeopositionAsyncWithAgeAndTimeout(
                TicksOf(maximumAge), TicksOf(timeout), operation.Put());
            !Succeeded(result))
            return fail("GetGeopositionAsync", result);
        pending_.Keep(Await<ComPtr<GeopositionAbi>>(
            owner, operation,
            [done, failed, locator](const ComPtr<GeopositionAbi>& position) {
                ComPtr<Inspectable> coordinate;
                Hresult result = position ? position->get_Coordinate(coordinate.Put()) : Results::Pointer;
                const auto withPoint = coordinate.As<GeocoordinateWithPoint>();
                ComPtr<GeopointAbi> point;
                if (Succeeded(result))
                    result = withPoint ? withPoint->get_Point(point.Put()) : Results::NoInterface;
                BasicGeoposition basic;
                if (Succeeded(result))
                    result = point ? point->get_Position(&basic) : Results::Pointer;
                if (!Succeeded(result))
                    return failed({false, FailureText("Geoposition.Coordinate", result)});
                done({basic.Latitude, basic.Longitude});
            },
            [failed](Hresult result) {
                failed({result == AccessDenied, FailureText("GetGeopositionAsync", result)});
            }));
    }

private:
    GeolocationRuntime runtime_;
    PendingCalls pending_;
};

} // namespace

std::unique_ptr<Geolocation> WinRTGeolocation(GeolocationRuntime runtime)
{
    return std::make_unique<RuntimeGeolocation>(std::move(runtime));
}

} // namespace VorleQuib
