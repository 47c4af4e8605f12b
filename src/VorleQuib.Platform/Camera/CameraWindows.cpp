#include "VorleQuib.Platform/Camera/Camera.h"

#include "VorleQuib.Platform/WinRT/ComPtr.h"

#include <windows.h>

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <thread>

namespace VorleQuib::Camera {

namespace {

using WinRT::ComPtr;

std::runtime_error Failure(const char* what, HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return std::runtime_error(std::string(what) + " failed (" + code + ")");
}

void Check(HRESULT result, const char* what)
{
    if (result == E_ACCESSDENIED || result == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED))
        throw AccessDenied(std::string(what) + ": access denied");
    if (FAILED(result))
        throw Failure(what, result);
}

/// Media Foundation stays started for the program's life once a camera was asked for.
void StartMediaFoundation()
{
    static const HRESULT started = [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        return MFStartup(MF_VERSION, MFSTARTUP_LITE);
    }();
    Check(started, "MFStartup");
}

QString AttributeText(IMFActivate& device, const GUID& key)
{
    WCHAR* text = nullptr;
    UINT32 length = 0;
    if (FAILED(device.GetAllocatedString(key, &text, &length)))
        return {};
    QString result = QString::fromWCharArray(text, int(length));
    CoTaskMemFree(text);
    return result;
}

/// Calls `each` with every video-capture device, in the system's order.
template <class Each>
void ForEachDevice(Each each)
{
    StartMediaFoundation();
    ComPtr<IMFAttributes> filter;
    Check(MFCreateAttributes(filter.Put(), 1), "MFCreateAttributes");
    Check(filter->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID),
          "SetGUID");
    IMFActivate** devices = nullptr;
    UINT32 count = 0;
    Check(MFEnumDeviceSources(filter.Get(), &devices, &count), "MFEnumDeviceSources");
    std::vector<ComPtr<IMFActivate>> owned;
    for (UINT32 index = 0; index < count; ++index)
        owned.push_back(ComPtr<IMFActivate>::Adopt(devices[index]));
    CoTaskMemFree(devices);
    for (const auto& device : owned)
        each(*device.Get());
}

/// A camera read through a source reader that hands out 32-bit RGB pictures, on a thread of its own.
class ReaderCapture : public Capture {
public:
    ReaderCapture(ComPtr<IMFMediaSource> source, ComPtr<IMFSourceReader> reader)
        : source_(std::move(source)), reader_(std::move(reader))
    {
    }
    ~ReaderCapture() override
    {
        StopPreview();
        ShutDownSource();
    }

    std::vector<FrameSource> Sources() const override { return {{FrameKind::Color, StreamType::VideoPreview}}; }

    void StartPreview(int, std::function<void(const QImage&)> frame,
                      std::function<void(const QString&)> failed) override
    {
        ComPtr<IMFMediaType> type;
        Check(MFCreateMediaType(type.Put()), "MFCreateMediaType");
        Check(type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video), "SetGUID");
        Check(type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_RGB32), "SetGUID");
        Check(reader_->SetCurrentMediaType(DWORD(MF_SOURCE_READER_FIRST_VIDEO_STREAM), nullptr, type.Get()),
              "SetCurrentMediaType");
        ComPtr<IMFMediaType> actual;
        Check(reader_->GetCurrentMediaType(DWORD(MF_SOURCE_READER_FIRST_VIDEO_STREAM), actual.Put()),
              "GetCurrentMediaType");
        UINT64 size = 0;
        Check(actual->GetUINT64(MF_MT_FRAME_SIZE, &size), "frame size");
        const int width = int(size >> 32);
        const int height = int(size & 0xFFFFFFFF);
        running_ = true;
        thread_ = std::thread([this, width, height, frame = std::move(frame), failed = std::move(failed)] {
            Read(width, height, frame, failed);
        });
    }

    /// A synchronous ReadSample waits for the next picture, which a camera that stopped delivering never sends:
    /// shutting the source down makes it return at once, so the join cannot hang the caller.
    void StopPreview() override
    {
        running_ = false;
        if (thread_.joinable()) {
            ShutDownSource();
            thread_.join();
        }
    }

    void Close() override
    {
        StopPreview();
        const HRESULT result = ShutDownSource();
        source_.Reset();
        reader_.Reset();
        if (FAILED(result))
            throw Failure("closing the camera", result);
    }

private:
    /// Shuts the source down once; later calls answer the first one's result.
    HRESULT ShutDownSource()
    {
        if (!shutDown_ && source_) {
            shutDown_ = true;
            shutdownResult_ = source_->Shutdown();
        }
        return shutdownResult_;
    }

    void Read(int width, int height, const std::function<void(const QImage&)>& frame,
              const std::function<void(const QString&)>& failed)
    {
        while (running_) {
            DWORD flags = 0;
            ComPtr<IMFSample> sample;
            const HRESULT result = reader_->ReadSample(DWORD(MF_SOURCE_READER_FIRST_VIDEO_STREAM), 0, nullptr,
                                                       &flags, nullptr, sample.Put());
            if (FAILED(result) || (flags & (MF_SOURCE_READERF_ERROR | MF_SOURCE_READERF_ENDOFSTREAM)) != 0) {
                if (running_)
                    failed(QString::fromStdString(Failure("reading a picture", result).what()));
                return;
            }
            if (!sample)
                continue;
            ComPtr<IMFMediaBuffer> buffer;
            if (FAILED(sample->ConvertToContiguousBuffer(buffer.Put())))
                continue;
            BYTE* data = nullptr;
            DWORD length = 0;
            if (FAILED(buffer->Lock(&data, nullptr, &length)))
                continue;
            if (length >= DWORD(width) * DWORD(height) * 4) {
                // Bottom-up rows, as RGB32 pictures come.
                const QImage image =
                    QImage(data, width, height, width * 4, QImage::Format_RGB32).mirrored(false, true);
                buffer->Unlock();
                frame(image);
            } else {
                buffer->Unlock();
            }
        }
    }

    ComPtr<IMFMediaSource> source_;
    ComPtr<IMFSourceReader> reader_;
    std::atomic<bool> running_ = false;
    bool shutDown_ = false;
    HRESULT shutdownResult_ = S_OK;
    std::thread thread_;
};

class MediaFoundationCameras : public Cameras {
public:
    std::vector<Device> Devices() override
    {
        std::vector<Device> devices;
        ForEachDevice([&devices](IMFActivate& device) {
            devices.push_back({AttributeText(device, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK),
                               AttributeText(device, MF_DEVSOURCE_ATTRIBUTE_FRIENDLY_NAME)});
        });
        return devices;
    }

    /// The privacy choices for the camera: refused when the machine's, the user's or the user's choice for
    /// desktop programs reads "Deny".
    bool AccessGranted() override
    {
        constexpr const wchar_t* Key =
            L"Software\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore\\webcam";
        const struct {
            HKEY Root;
            const wchar_t* SubKey;
        } choices[] = {
            {HKEY_LOCAL_MACHINE, nullptr}, {HKEY_CURRENT_USER, nullptr}, {HKEY_CURRENT_USER, L"NonPackaged"}};
        for (const auto& [root, subKey] : choices) {
            const std::wstring path = subKey ? std::wstring(Key) + L"\\" + subKey : std::wstring(Key);
            wchar_t value[16] = {};
            DWORD size = sizeof value;
            const LSTATUS status =
                RegGetValueW(root, path.c_str(), L"Value", RRF_RT_REG_SZ, nullptr, value, &size);
            if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)
                continue;
            if (status != ERROR_SUCCESS)
                throw std::runtime_error("cannot read the camera's privacy setting");
            if (_wcsicmp(value, L"Deny") == 0)
                return false;
        }
        return true;
    }

    /// Media Foundation opens a camera beside other programs where the driver allows it; both ways of sharing
    /// open it the same.
    std::unique_ptr<Capture> Open(const QString& id, Sharing) override
    {
        StartMediaFoundation();
        ComPtr<IMFAttributes> attributes;
        Check(MFCreateAttributes(attributes.Put(), 2), "MFCreateAttributes");
        Check(attributes->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE,
                                  MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID),
              "SetGUID");
        Check(attributes->SetString(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK,
                                    reinterpret_cast<LPCWSTR>(id.utf16())),
              "SetString");
        ComPtr<IMFMediaSource> source;
        Check(MFCreateDeviceSource(attributes.Get(), source.Put()), "MFCreateDeviceSource");
        ComPtr<IMFAttributes> options;
        Check(MFCreateAttributes(options.Put(), 1), "MFCreateAttributes");
        Check(options->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE), "SetUINT32");
        ComPtr<IMFSourceReader> reader;
        const HRESULT made = MFCreateSourceReaderFromMediaSource(source.Get(), options.Get(), reader.Put());
        if (FAILED(made)) {
            source->Shutdown();
            Check(made, "MFCreateSourceReaderFromMediaSource");
        }
        return std::make_unique<ReaderCapture>(std::move(source), std::move(reader));
    }
};

} // namespace

std::shared_ptr<Cameras> SystemCameras()
{
    static const auto cameras = std::make_shared<MediaFoundationCameras>();
    return cameras;
}

} // namespace VorleQuib::Camera
