#include "VorleQuib.Platform/Audio/Windows/CoreAudio.h"

#include <objbase.h>
#include <propidl.h>

namespace VorleQuib::CoreAudio {

const CLSID DeviceEnumeratorClass = {
    0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};
const IID DeviceEnumeratorId = {0xa95664d2, 0x9614, 0x4f35, {0xa7, 0x46, 0xde, 0x8d, 0xb6, 0x36, 0x17, 0xe6}};
const IID AudioClientId = {0x1cb9ad4c, 0xdbfa, 0x4c32, {0xb1, 0x78, 0xc2, 0xf5, 0x68, 0xa7, 0x03, 0xb2}};
const IID CaptureClientId = {0xc8adbd64, 0xe71e, 0x48a0, {0xa4, 0xde, 0x18, 0x5c, 0x39, 0x5c, 0xd3, 0x17}};
const IID RenderClientId = {0xf294acfc, 0x3146, 0x4483, {0xa7, 0xbf, 0xad, 0xdc, 0xa7, 0xc2, 0x60, 0xe2}};
const IID EndpointVolumeId = {0x5cdf2c82, 0x841e, 0x4546, {0x97, 0x22, 0x0c, 0xf7, 0x40, 0x78, 0x22, 0x9a}};
const IID SessionManagerId = {0x77aa99a0, 0x1bd6, 0x484f, {0x8b, 0xc7, 0x2c, 0x65, 0x4c, 0x9a, 0x9b, 0x6f}};
const IID SessionControl2Id = {0xbfb7ff88, 0x7239, 0x4fc9, {0x8f, 0xa2, 0x07, 0xc9, 0x50, 0xbe, 0x9c, 0x6d}};
const IID SimpleVolumeId = {0x87ce5498, 0x68d6, 0x44e5, {0x92, 0x15, 0x6d, 0xa4, 0x7e, 0xf8, 0x83, 0xd8}};
const GUID FloatSubFormat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const PROPERTYKEY FriendlyNameKey = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

namespace {

constexpr VARTYPE WideStringType = 31;
constexpr DWORD ReadOnly = 0;

ComRef<IMMDeviceEnumerator> MakeEnumerator()
{
    void* raw = nullptr;
    if (FAILED(CoCreateInstance(DeviceEnumeratorClass, nullptr, AllContexts, DeviceEnumeratorId, &raw)))
        return {};
    return Wrap<IMMDeviceEnumerator>(static_cast<IUnknown*>(raw), DeviceEnumeratorId);
}

QString DeviceId(IMMDevice* device)
{
    wchar_t* id = nullptr;
    if (FAILED(device->GetId(&id)))
        return {};
    return TakeString(id);
}

} // namespace

bool EnterApartment()
{
    const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return result == S_OK || result == S_FALSE;
}

void CoUninitialize()
{
    ::CoUninitialize();
}

ComRef<IMMDevice> DefaultEndpoint(int flow, int role)
{
    const auto enumerator = MakeEnumerator();
    if (!enumerator)
        return {};
    IMMDevice* device = nullptr;
    if (FAILED(enumerator->GetDefaultAudioEndpoint(EDataFlow(flow), ERole(role), &device)))
        return {};
    return ComRef<IMMDevice>(device);
}

ComRef<IMMDevice> DefaultInput()
{
    if (auto device = DefaultEndpoint(CaptureFlow, ConsoleRole))
        return device;
    return DefaultEndpoint(CaptureFlow, CommunicationsRole);
}

ComRef<IMMDevice> Input(const std::optional<QString>& id)
{
    if (!id || id->isEmpty())
        return {};
    const auto enumerator = MakeEnumerator();
    if (!enumerator)
        return {};
    IMMDevice* raw = nullptr;
    if (FAILED(enumerator->GetDevice(reinterpret_cast<LPCWSTR>(id->utf16()), &raw)) || !raw)
        return {};
    ComRef<IMMDevice> device(raw);
    DWORD state = 0;
    if (FAILED(device->GetState(&state)) || state != ActiveState)
        return {};
    return device;
}

std::vector<AudioInput> Inputs()
{
    std::vector<AudioInput> inputs;
    const auto enumerator = MakeEnumerator();
    if (!enumerator)
        return inputs;
    IMMDeviceCollection* raw = nullptr;
    if (FAILED(enumerator->EnumAudioEndpoints(EDataFlow(CaptureFlow), ActiveState, &raw)) || !raw)
        return inputs;
    const ComRef<IMMDeviceCollection> collection(raw);
    UINT count = 0;
    if (FAILED(collection->GetCount(&count)))
        return inputs;
    for (UINT i = 0; i < count; ++i) {
        IMMDevice* item = nullptr;
        if (FAILED(collection->Item(i, &item)) || !item)
            continue;
        const ComRef<IMMDevice> device(item);
        const QString id = DeviceId(device.Get());
        if (id.isEmpty())
            continue;
        const QString name = FriendlyName(device.Get());
        inputs.push_back({id, name.isEmpty() ? id : name});
    }
    return inputs;
}

QString FriendlyName(IMMDevice* device)
{
    IPropertyStore* raw = nullptr;
    if (!device || FAILED(device->OpenPropertyStore(ReadOnly, &raw)) || !raw)
        return {};
    const ComRef<IPropertyStore> store(raw);
    PROPVARIANT value;
    PropVariantInit(&value);
    QString name;
    if (SUCCEEDED(store->GetValue(FriendlyNameKey, &value)) && value.vt == WideStringType && value.pwszVal)
        name = QString::fromWCharArray(value.pwszVal);
    PropVariantClear(&value);
    return name;
}

QString TakeString(wchar_t* text)
{
    // Small values are not addresses of allocated memory: neither read nor freed.
    if (reinterpret_cast<std::uintptr_t>(text) < 0x10000)
        return {};
    const QString result = QString::fromWCharArray(text);
    CoTaskMemFree(text);
    return result;
}

void Check(HRESULT result, const char* call)
{
    if (FAILED(result))
        throw AudioError(CallFailedMessage(QString::fromLatin1(call), std::uint32_t(result)),
                         std::uint32_t(result));
}

} // namespace VorleQuib::CoreAudio
