#include "VorleQuib.Platform/WinRT/Windows/StreamReading.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include <thread>

#include <windows.h>

namespace VorleQuib::WinRT {
namespace {

void Check(Hresult result, const char* what)
{
    if (!Succeeded(result))
        throw Error(QStringLiteral("%1 failed (%2)").arg(QLatin1String(what), FormatResult(result)));
}

} // namespace

QByteArray ReadStream(StreamReference& reference, const StreamLimits& limits, std::stop_token stop)
{
    Initialise();
    AsyncOperation* raw = nullptr;
    Check(reference.OpenReadAsync(&raw), "OpenReadAsync");
    const auto operation = ComPtr<AsyncOperation>::Adopt(raw);
    ComPtr<AsyncInfo> info;
    Check(operation->QueryInterface(AsyncInfo::Iid, info.PutVoid()), "IAsyncInfo");
    const auto deadline = std::chrono::steady_clock::now() + limits.Patience;
    AsyncStatus status = AsyncStatus::Started;
    while (Succeeded(info->get_Status(&status)) && status == AsyncStatus::Started) {
        if (stop.stop_requested() || std::chrono::steady_clock::now() > deadline) {
            info->Cancel();
            throw Error(limits.TooSlow);
        }
        std::this_thread::sleep_for(10ms);
    }
    if (status != AsyncStatus::Completed) {
        Hresult code = Results::Fail;
        info->get_ErrorCode(&code);
        Check(code, "OpenReadAsync");
    }
    ContentStream* streamRaw = nullptr;
    Check(operation->GetResults(&streamRaw), "OpenReadAsync");
    const auto stream = ComPtr<ContentStream>::Adopt(streamRaw);

    using CreateStream = HRESULT(WINAPI*)(void*, const GUID&, void**);
    static const auto create = reinterpret_cast<CreateStream>(reinterpret_cast<void*>(
        GetProcAddress(LoadLibraryW(L"shcore.dll"), "CreateStreamOverRandomAccessStream")));
    if (!create)
        throw Error("the system cannot read runtime streams");
    ComPtr<ComStream> com;
    Check(
        create(static_cast<void*>(stream.Get()), reinterpret_cast<const GUID&>(ComStream::Iid), com.PutVoid()),
        "CreateStreamOverRandomAccessStream");
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        std::uint32_t read = 0;
        const Hresult result = com->Read(chunk, sizeof chunk, &read);
        if (!Succeeded(result))
            Check(result, "Read");
        if (read == 0)
            break;
        bytes.append(chunk, read);
        if (std::uint32_t(bytes.size()) > limits.MaximumBytes)
            throw Error(limits.TooLarge);
        if (stop.stop_requested())
            throw Error("stopped");
    }
    return bytes;
}

} // namespace VorleQuib::WinRT
