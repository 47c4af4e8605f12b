/*
 * Reads a runtime stream into a byte array on the calling thread. ReadStream opens the reference
 * and waits up to the patience in the limits, then ReadWhole puts a COM stream over the result and
 * copies it in chunks until a read gives nothing. One stop token serves both the wait and the
 * copying.
 */
#include "VorleQuib.Platform/WinRT/Windows/StreamReading.h"

#include <windows.h>

namespace VorleQuib::WinRT {

QByteArray ReadWhole(Unknown& stream, std::uint32_t maximumBytes, const QString& tooLarge, std::stop_token stop)
{
    using CreateStream = HRESULT(WINAPI*)(void*, const GUID&, void**);
    // Looked up on the first call and kept for later ones, a failed lookup included.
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
        // Checked after appending, so up to one chunk beyond the limit is held: with 100000
        // allowed, the second full chunk makes 131072 and throws.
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
    AsyncOperation* operation = nullptr;
    CheckCall(reference.OpenReadAsync(&operation), "OpenReadAsync");
    const auto stream =
        WaitForObject<ContentStream>(operation, "OpenReadAsync", limits.Patience, limits.TooSlow, stop);
    return ReadWhole(*stream, limits.MaximumBytes, limits.TooLarge, stop);
}

} // namespace VorleQuib::WinRT
