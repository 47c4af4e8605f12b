/*
 * Creates the Windows monitor from two activation factories, asked for once the runtime is
 * initialised. Without the power manager's factory the monitor still exists, but its readings fail
 * with the formatted `error`; without the battery's factory only the report is lost.
 */
#include "VorleQuib.Platform/Battery/BatteryMonitor.h"

#include "VorleQuib.Platform/Battery/PowerManager.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

namespace VorleQuib {

std::unique_ptr<BatteryMonitor> BatteryMonitor::Create()
{
    WinRT::Initialise();
    WinRT::Hresult error = WinRT::Results::Ok;
    auto statics = WinRT::GetFactory<WinRT::PowerManagerStatics>(
        QString::fromUtf16(WinRT::PowerManagerStatics::ClassName), &error);
    auto batteries =
        WinRT::GetFactory<WinRT::BatteryStatics>(QString::fromUtf16(WinRT::BatteryStatics::ClassName));
    return PowerManagerMonitor(std::move(statics),
                               "the power manager is unavailable: " + WinRT::FormatResult(error),
                               std::move(batteries));
}

} // namespace VorleQuib
