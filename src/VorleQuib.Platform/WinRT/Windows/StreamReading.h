#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Platform/WinRT/Abi.h"

#include <QByteArray>

#include <stop_token>

// Reading the runtime's streams whole, off the UI thread: artwork of media sessions, logos of packaged
// applications.
namespace VorleQuib::WinRT {

/// IRandomAccessStreamWithContentType, only carried.
struct ContentStream : Inspectable {
    static constexpr Guid Iid = MakeGuid("cc254827-4b3d-438f-9232-10c76bc7e038");

protected:
    ~ContentStream() = default;
};

/// IRandomAccessStreamReference.
struct StreamReference : Inspectable {
    static constexpr Guid Iid = MakeGuid("33ee3134-1dd6-4e3a-8067-d1c162e8642b");
    virtual Hresult OpenReadAsync(AsyncOperation** operation) = 0;

protected:
    ~StreamReference() = default;
};

/// The COM stream over a runtime stream.
struct ComStream : Unknown {
    static constexpr Guid Iid = MakeGuid("0000000c-0000-0000-c000-000000000046");
    virtual Hresult Read(void* buffer, std::uint32_t size, std::uint32_t* read) = 0;

protected:
    ~ComStream() = default;
};

struct StreamLimits {
    /// More than this many bytes fails with `TooLarge`.
    std::uint32_t MaximumBytes;
    /// An open that takes longer fails with `TooSlow`.
    Seconds Patience;
    QString TooLarge;
    QString TooSlow;
};

/// Opens the stream, waits for it without the UI thread, and reads it whole through the COM stream over it.
/// Blocks: call it on the pool. Throws Error, also when `stop` is requested.
QByteArray ReadStream(StreamReference& reference, const StreamLimits& limits, std::stop_token stop = {});

} // namespace VorleQuib::WinRT
