#pragma once

#include "VorleQuib.Platform/WinRT/Async.h"

#include <QString>

namespace VorleQuib::WinRT {

/// The runtime's string handle; null is the empty string.
using HStringHandle = struct HStringOpaque*;

/// Owns one HSTRING.
class HString {
public:
    HString() = default;
    /// A copy of the text. Empty when the runtime's library is missing.
    explicit HString(QStringView text);
    HString(const HString&) = delete;
    HString& operator=(const HString&) = delete;
    HString(HString&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    HString& operator=(HString&& other) noexcept;
    ~HString() { Reset(); }

    /// Takes over a handle that an out parameter handed over.
    static HString Adopt(HStringHandle handle);

    HStringHandle Get() const { return handle_; }
    /// Gives the handle to the caller, as an out parameter hands one over.
    HStringHandle Detach() { return std::exchange(handle_, nullptr); }
    /// For an out parameter.
    HStringHandle* Put();
    void Reset();

    /// The characters, valid while this lives.
    QStringView View() const { return View(handle_); }
    QString ToQString() const { return View().toString(); }

    static QStringView View(HStringHandle handle);

private:
    HStringHandle handle_ = nullptr;
};

template <>
struct ResultType<QString> {
    using Raw = HStringHandle;
    static QByteArray Signature() { return Signature::String; }
    static QString Take(HStringHandle raw) { return HString::Adopt(raw).ToQString(); }
};

} // namespace VorleQuib::WinRT
