#include "VorleQuib.Platform/WinRT/Windows/Blocking.h"

#include <thread>

namespace VorleQuib::WinRT {

void CheckCall(Hresult result, const char* what)
{
    if (!Succeeded(result))
        throw Error(QStringLiteral("%1 failed (%2)").arg(QLatin1String(what), FormatResult(result)));
}

void WaitBlocking(Unknown& call, const char* what, Seconds patience, const QString& tooSlow,
                  std::stop_token stop)
{
    ComPtr<AsyncInfo> info;
    CheckCall(call.QueryInterface(AsyncInfo::Iid, info.PutVoid()), what);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    AsyncStatus status = AsyncStatus::Started;
    while (Succeeded(info->get_Status(&status)) && status == AsyncStatus::Started) {
        if (stop.stop_requested() || std::chrono::steady_clock::now() > deadline) {
            info->Cancel();
            throw Error(tooSlow);
        }
        std::this_thread::sleep_for(10ms);
    }
    if (status != AsyncStatus::Completed) {
        Hresult code = Results::Fail;
        info->get_ErrorCode(&code);
        CheckCall(Succeeded(code) ? Results::Cancelled : code, what);
    }
}

} // namespace VorleQuib::WinRT
