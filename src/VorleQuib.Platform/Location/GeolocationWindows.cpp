#include "VorleQuib.Platform/Location/WinRTGeolocation.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

namespace VorleQuib {

std::unique_ptr<Geolocation> Geolocation::Create()
{
    using namespace WinRT;
    Initialise();
    Hresult error = Results::Ok;
    const QString className = QString::fromUtf16(GeolocatorAbi::ClassName);
    GeolocationRuntime runtime;
    runtime.Statics = GetFactory<GeolocatorStatics>(className, &error);
    runtime.Values = GetFactory<PropertyValueStatics>(QString::fromUtf16(PropertyValueStatics::ClassName));
    runtime.Unavailable = QStringLiteral("the location service is unavailable: %1").arg(FormatResult(error));
    runtime.CreateLocator = [className] { return ActivateAs<GeolocatorAbi>(className); };
    return WinRTGeolocation(std::move(runtime));
}

} // namespace VorleQuib
