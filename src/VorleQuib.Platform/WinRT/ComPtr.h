#pragma once

#include "VorleQuib.Platform/WinRT/Abi.h"

#include <utility>

namespace VorleQuib::WinRT {

/// Owns one reference to an object of the binary interface.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr& other) : object_(other.object_) { AddRef(); }
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    /// Takes over a reference that the caller owns, as an out parameter hands one over.
    static ComPtr Adopt(T* object)
    {
        ComPtr result;
        result.object_ = object;
        return result;
    }

    /// Adds a reference of its own.
    static ComPtr Share(T* object)
    {
        ComPtr result = Adopt(object);
        result.AddRef();
        return result;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    /// For an out parameter: releases what is held and receives the new reference.
    T** Put()
    {
        Reset();
        return &object_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    void Reset()
    {
        if (auto* object = std::exchange(object_, nullptr))
            object->Release();
    }

    /// Gives the reference to the caller, as an out parameter hands one over.
    T* Detach() { return std::exchange(object_, nullptr); }

    /// The same object through another of its interfaces; empty when it has none of that iid.
    template <class U>
    ComPtr<U> As(const Guid& iid = U::Iid) const
    {
        ComPtr<U> result;
        if (object_ && !Succeeded(object_->QueryInterface(iid, result.PutVoid())))
            result.Reset();
        return result;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.object_ == b.object_; }

private:
    void AddRef()
    {
        if (object_)
            object_->AddRef();
    }

    T* object_ = nullptr;
};

} // namespace VorleQuib::WinRT
