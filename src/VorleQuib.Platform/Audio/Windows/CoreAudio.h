#pragma once

#include "VorleQuib.Platform/Audio/Audio.h"

#include <windows.h>

#include <audioclient.h>
#include <audiopolicy.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include <utility>

namespace VorleQuib {

/// One reference to a COM object, released with the wrapper. Every pointer the system hands over gets a wrapper
/// of its own, so that releasing one releases exactly that reference.
template <class Interface>
class ComRef {
public:
    ComRef() = default;
    /// Takes over a reference that the caller owns.
    explicit ComRef(Interface* pointer) : pointer_(pointer) {}
    ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { Reset(); }

    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    void Reset()
    {
        if (auto* pointer = std::exchange(pointer_, nullptr))
            pointer->Release();
    }

private:
    Interface* pointer_ = nullptr;
};

/// The program's one doorway to the system's sound devices and sessions. Every call may come from any thread
/// that has entered a COM apartment; nothing here keeps state.
namespace CoreAudio {

extern const CLSID DeviceEnumeratorClass;
extern const IID DeviceEnumeratorId;
extern const IID AudioClientId;
extern const IID CaptureClientId;
extern const IID RenderClientId;
extern const IID EndpointVolumeId;
extern const IID SessionManagerId;
extern const IID SessionControl2Id;
extern const IID SimpleVolumeId;
extern const GUID FloatSubFormat;
extern const PROPERTYKEY FriendlyNameKey;

inline constexpr DWORD AllContexts = 23;
inline constexpr int RenderFlow = 0;
inline constexpr int CaptureFlow = 1;
inline constexpr int ConsoleRole = 0;
inline constexpr int MultimediaRole = 1;
inline constexpr int CommunicationsRole = 2;
inline constexpr DWORD ActiveState = 1;

/// Enters the multithreaded apartment; true when the thread must leave it again with CoUninitialize, which is
/// also so when it already was in one.
bool EnterApartment();
void CoUninitialize();

/// Leaves the apartment at the end of the scope when it was entered.
class Apartment {
public:
    Apartment() : entered_(EnterApartment()) {}
    ~Apartment()
    {
        if (entered_)
            CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

private:
    bool entered_;
};

/// Nothing when there is none or a call fails.
ComRef<IMMDevice> DefaultEndpoint(int flow, int role);
/// The console microphone, else the communications one.
ComRef<IMMDevice> DefaultInput();
/// The device with `id` when it exists and is active; nothing for an empty identifier too.
ComRef<IMMDevice> Input(const std::optional<QString>& id);
/// The active capture endpoints, in the system's order.
std::vector<AudioInput> Inputs();
/// "" when it cannot be read.
QString FriendlyName(IMMDevice* device);
/// The text of a string from the task allocator, which is freed.
QString TakeString(wchar_t* text);

/// Throws AudioError "CALL failed: 0x8889000A" for a failure code; success codes pass, also those with news.
void Check(HRESULT result, const char* call);

/// The wrapper for `raw`'s `Interface`, or nothing for null or an object without it. `raw`'s reference is
/// released.
template <class Interface>
ComRef<Interface> Wrap(IUnknown* raw, const IID& id)
{
    if (!raw)
        return {};
    void* wanted = nullptr;
    const HRESULT result = raw->QueryInterface(id, &wanted);
    raw->Release();
    if (FAILED(result) || !wanted)
        return {};
    return ComRef<Interface>(static_cast<Interface*>(wanted));
}

template <class Interface>
ComRef<Interface> Activate(IMMDevice* device, const IID& id)
{
    void* raw = nullptr;
    if (!device || FAILED(device->Activate(id, AllContexts, nullptr, &raw)))
        return {};
    return Wrap<Interface>(static_cast<IUnknown*>(raw), id);
}

template <class Interface>
ComRef<Interface> Service(IAudioClient* client, const IID& id)
{
    void* raw = nullptr;
    if (!client || FAILED(client->GetService(id, &raw)))
        return {};
    return Wrap<Interface>(static_cast<IUnknown*>(raw), id);
}

/// Releases the reference at once.
template <class Interface>
void Free(ComRef<Interface>& object)
{
    object.Reset();
}

} // namespace CoreAudio
} // namespace VorleQuib
