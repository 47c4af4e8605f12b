#pragma once

#include "VorleQuib.Platform/WinRT/Windows/Blocking.h"

#include <QByteArray>

// Reading the runtime's streams whole, off the UI thread: artwork of media sessions, logos of packaged
// applications.
namespace VorleQuib::WinRT {

/// IRandomAccessStream, only carried.
struct RandomAccessStream : Inspectable {
    static constexpr Guid Iid = MakeGuid("905a0fe1-bc53-11df-8c49-001e4fc686da");

protected:
    ~RandomAccessStream() = default;
};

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
    virtual Hresult Write(const void* buffer, std::uint32_t size, std::uint32_t* written) = 0;
    /// Origin 0 is the start.
    virtual Hresult Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) = 0;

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

/// A runtime stream (an IRandomAccessStream or one that extends it) read whole from its start. Throws Error
/// with `tooLarge` past `maximumBytes`, and when `stop` is requested.
QByteArray ReadWhole(Unknown& stream, std::uint32_t maximumBytes, const QString& tooLarge,
                     std::stop_token stop = {});

/// Opens the stream, waits for it without the UI thread, and reads it whole through the COM stream over it.
/// Blocks: call it on the pool. Throws Error, also when `stop` is requested.
QByteArray ReadStream(StreamReference& reference, const StreamLimits& limits, std::stop_token stop = {});

} // namespace VorleQuib::WinRT
