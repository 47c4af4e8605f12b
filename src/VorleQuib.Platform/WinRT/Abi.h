#pragma once

#include "VorleQuib.Core/Basics/Guid.h"

#include <cstdint>
#include <string_view>

// The binary interface of the system's runtime classes, declared here rather than taken from the compiler's
// headers, which know few of them. Only the layout matters: a table of virtual functions whose first three
// slots are those of IUnknown, every method returning a 32-bit result code. These declarations compile on every
// system, so that the machinery built on them is tested everywhere; only the activation and string functions
// need Windows.
namespace VorleQuib::WinRT {

using Hresult = std::int32_t;

namespace Results {
constexpr Hresult Ok = 0;
constexpr Hresult False = 1;
constexpr Hresult NoInterface = Hresult(0x80004002);
constexpr Hresult Pointer = Hresult(0x80004003);
constexpr Hresult Fail = Hresult(0x80004005);
constexpr Hresult IllegalMethodCall = Hresult(0x8000000E);
constexpr Hresult Cancelled = Hresult(0x800704C7);
constexpr Hresult ClassNotRegistered = Hresult(0x80040154);
constexpr Hresult ChangedMode = Hresult(0x80010106);
} // namespace Results

constexpr bool Succeeded(Hresult result)
{
    return result >= 0;
}

/// "0x80040154"
QString FormatResult(Hresult result);

/// "GetAt failed: 0x80040154", as failure callbacks and log lines tell it.
QString FailureText(const char* what, Hresult result);

namespace Detail {

consteval std::uint32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return std::uint32_t(c - '0');
    if (c >= 'a' && c <= 'f')
        return std::uint32_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return std::uint32_t(c - 'A' + 10);
    throw "not a hexadecimal digit";
}

consteval std::uint32_t HexDigits(std::string_view text)
{
    std::uint32_t value = 0;
    for (const char c : text)
        value = value * 16 + HexDigit(c);
    return value;
}

} // namespace Detail

/// An iid written as the reference files give it: MakeGuid("cdb5efb3-5788-509d-9be1-71ccb8a3362a").
consteval Guid MakeGuid(std::string_view text)
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw "not a GUID";
    using Detail::HexDigits;
    constexpr auto byte = [](std::string_view digits) consteval
    {
        return std::uint8_t(HexDigits(digits));
    };
    return Guid(HexDigits(text.substr(0, 8)), std::uint16_t(HexDigits(text.substr(9, 4))),
                std::uint16_t(HexDigits(text.substr(14, 4))), byte(text.substr(19, 2)),
                byte(text.substr(21, 2)), byte(text.substr(24, 2)), byte(text.substr(26, 2)),
                byte(text.substr(28, 2)), byte(text.substr(30, 2)), byte(text.substr(32, 2)),
                byte(text.substr(34, 2)));
}

// An iid is passed by reference where the system expects a pointer to its own 16-byte GUID.
static_assert(sizeof(Guid) == 16);

// Interfaces have protected destructors: they are released, never deleted through the interface.
struct Unknown {
    static constexpr Guid Iid = MakeGuid("00000000-0000-0000-c000-000000000046");
    virtual Hresult QueryInterface(const Guid& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~Unknown() = default;
};

/// What an object answers to say that it may be called from any thread.
constexpr Guid AgileObjectIid = MakeGuid("94ea2b94-e9cc-49e0-c0ff-ee64ca8f5b90");

struct Inspectable : Unknown {
    static constexpr Guid Iid = MakeGuid("af86e2e0-b12d-4c6a-9c5a-d7aa65101e90");
    virtual Hresult GetIids(std::uint32_t* count, Guid** iids) = 0;
    virtual Hresult GetRuntimeClassName(void** className) = 0;
    virtual Hresult GetTrustLevel(std::int32_t* level) = 0;

protected:
    ~Inspectable() = default;
};

struct EventToken {
    std::int64_t Value = 0;
};

enum class AsyncStatus : std::int32_t { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

struct AsyncInfo : Inspectable {
    static constexpr Guid Iid = MakeGuid("00000036-0000-0000-c000-000000000046");
    virtual Hresult get_Id(std::uint32_t* id) = 0;
    virtual Hresult get_Status(AsyncStatus* status) = 0;
    virtual Hresult get_ErrorCode(Hresult* code) = 0;
    virtual Hresult Cancel() = 0;
    virtual Hresult Close() = 0;

protected:
    ~AsyncInfo() = default;
};

/// IAsyncOperation<T> for every T: only the type that GetResults writes differs, and it is passed by pointer.
struct AsyncOperation : Inspectable {
    static constexpr Guid GenericIid = MakeGuid("9fc2b0bb-e446-44e2-aa61-9cab8f636af2");
    virtual Hresult put_Completed(Unknown* handler) = 0;
    virtual Hresult get_Completed(Unknown** handler) = 0;
    virtual Hresult GetResults(void* result) = 0;

protected:
    ~AsyncOperation() = default;
};

struct AsyncAction : Inspectable {
    static constexpr Guid Iid = MakeGuid("5a648006-843a-4da9-865b-9d26e5dfad7b");
    virtual Hresult put_Completed(Unknown* handler) = 0;
    virtual Hresult get_Completed(Unknown** handler) = 0;
    virtual Hresult GetResults() = 0;

protected:
    ~AsyncAction() = default;
};

/// IAsyncActionWithProgress<T>, only waited for.
struct AsyncActionWithProgress : Inspectable {
    virtual Hresult put_Progress(Unknown* handler) = 0;
    virtual Hresult get_Progress(Unknown** handler) = 0;
    virtual Hresult put_Completed(Unknown* handler) = 0;
    virtual Hresult get_Completed(Unknown** handler) = 0;
    virtual Hresult GetResults() = 0;

protected:
    ~AsyncActionWithProgress() = default;
};

/// Windows.Foundation.Size
struct Size {
    float Width;
    float Height;
};

namespace GenericIids {
constexpr Guid AsyncOperationCompletedHandler = MakeGuid("fcdcf02c-e5d8-4478-915a-4d90b74b83a5");
constexpr Guid TypedEventHandler = MakeGuid("9de1c534-6ae1-11e0-84e1-18a905bcc53f");
constexpr Guid EventHandler = MakeGuid("9de1c535-6ae1-11e0-84e1-18a905bcc53f");
constexpr Guid Iterable = MakeGuid("faa585ea-6214-4217-afda-7f46de5869b3");
constexpr Guid Iterator = MakeGuid("6a79e863-4300-459a-9966-cbb660963ee1");
constexpr Guid VectorView = MakeGuid("bbe1fa4c-b0e3-4583-baef-1f1b2e483e56");
constexpr Guid Reference = MakeGuid("61c17706-2d65-11e0-9ae8-d48564015472");
} // namespace GenericIids

constexpr Guid AsyncActionCompletedHandlerIid = MakeGuid("a4ed5c81-76c9-40bd-8be6-b1d90fb20ae7");

} // namespace VorleQuib::WinRT
