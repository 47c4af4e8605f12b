#include "VorleQuib.Platform/WinRT/Windows/StreamReading.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include <thread>

#include <windows.h>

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

QByteArray ReadWhole(Unknown& stream, std::uint32_t maximumBytes, const QString& tooLarge, std::stop_token stop)
{
    using CreateStream = HRESULT(WINAPI*)(void*, const GUID&, void**);
    static const auto create = reinterpret_cast<CreateStream>(reinterpret_cast<void*>(
        GetProcAddress(LoadLibraryW(L"shcore.dll"), "CreateStreamOverRandomAccessStream")));
    if (!create)
        throw Error("the system cannot read runtime streams");
    ComPtr<ComStream> com;
    CheckCall(create(static_cast<void*>(&stream), reinterpret_cast<const GUID&>(ComStream::Iid), com.PutVoid()),
              "CreateStreamOverRandomAccessStream");
    std::uint64_t position = 0;
    CheckCall(com->Seek(0, 0, &position), "Seek");
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        std::uint32_t read = 0;
        const Hresult result = com->Read(chunk, sizeof chunk, &read);
        if (!Succeeded(result))
            CheckCall(result, "Read");
        if (read == 0)
            break;
        bytes.append(chunk, read);
        if (std::uint32_t(bytes.size()) > maximumBytes)
            throw Error(tooLarge);
        if (stop.stop_requested())
            throw Error("stopped");
    }
    return bytes;
}

QByteArray ReadStream(StreamReference& reference, const StreamLimits& limits, std::stop_token stop)
{
    Initialise();
    AsyncOperation* raw = nullptr;
    CheckCall(reference.OpenReadAsync(&raw), "OpenReadAsync");
    const auto operation = ComPtr<AsyncOperation>::Adopt(raw);
    WaitBlocking(*operation, "OpenReadAsync", limits.Patience, limits.TooSlow, stop);
    ContentStream* streamRaw = nullptr;
    CheckCall(operation->GetResults(&streamRaw), "OpenReadAsync");
    const auto stream = ComPtr<ContentStream>::Adopt(streamRaw);
    return ReadWhole(*stream, limits.MaximumBytes, limits.TooLarge, stop);
}

} // namespace VorleQuib::WinRT
