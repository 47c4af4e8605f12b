#pragma once

#include "VorleQuib.Core/Basics/Guid.h"

#include <QByteArray>

#include <initializer_list>

/// Signatures of the runtime's types, from which the iids of generic instances follow.
namespace VorleQuib::WinRT::Signature {

// Signatures of the fundamental types.
inline constexpr const char* Boolean = "b1";
inline constexpr const char* Byte = "u1";
inline constexpr const char* Int32 = "i4";
inline constexpr const char* UInt32 = "u4";
inline constexpr const char* Int64 = "i8";
inline constexpr const char* UInt64 = "u8";
inline constexpr const char* Double = "f8";
inline constexpr const char* String = "string";
inline constexpr const char* Object = "cinterface(IInspectable)";

/// "{9fc2b0bb-e446-44e2-aa61-9cab8f636af2}": an interface, or a delegate that is not generic.
QByteArray Interface(const Guid& iid);

/// "rc(Windows.Foundation.Uri;{9e365e57-...})": a runtime class travels as its default interface.
QByteArray Class(const QByteArray& fullName, const QByteArray& defaultInterface);

/// "enum(Windows.Foundation.AsyncStatus;i4)"; flags have "u4".
QByteArray Enum(const QByteArray& fullName, bool flags = false);

/// "pinterface({9fc2b0bb-...};b1)": an instance of a generic interface or delegate.
QByteArray Generic(const Guid& genericIid, std::initializer_list<QByteArray> arguments);

/// The iid of a generic instance: the version-5 UUID of its signature in the runtime's own namespace.
Guid IidOf(const QByteArray& signature);

inline Guid GenericIid(const Guid& genericIid, std::initializer_list<QByteArray> arguments)
{
    return IidOf(Generic(genericIid, arguments));
}

} // namespace VorleQuib::WinRT::Signature
