#include "VorleQuib.Platform/ImageCodec/ImageCodec.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"

#include <windows.h>

#include <objbase.h>
#include <propidl.h>
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace VorleQuib {

namespace {

template <class Interface>
using Ref = WinRT::ComPtr<Interface>;

void Check(HRESULT result, const char* call)
{
    if (FAILED(result))
        throw Error(QStringLiteral("The image codec failed in %1: %2")
                        .arg(QLatin1String(call), WinRT::FormatResult(WinRT::Hresult(result))));
}

/// COM for the length of one call, in whatever apartment the calling thread has.
struct ComScope {
    bool Leave = false;
    ComScope()
    {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        Leave = result == S_OK || result == S_FALSE;
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope()
    {
        if (Leave)
            CoUninitialize();
    }
};

void CreateFactory(Ref<IWICImagingFactory>& factory)
{
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           factory.PutVoid()),
          "CoCreateInstance");
}

/// The EXIF orientation (1 to 8) that the frame records, 1 when it records none.
int Orientation(IWICBitmapFrameDecode* frame)
{
    Ref<IWICMetadataQueryReader> metadata;
    if (FAILED(frame->GetMetadataQueryReader(metadata.Put())) || !metadata)
        return 1;
    // JPEG keeps the tag in its APP1 block, TIFF in its first directory; the policy name covers the rest.
    for (const wchar_t* query :
         {L"/app1/ifd/{ushort=274}", L"/ifd/{ushort=274}", L"System.Photo.Orientation"}) {
        PROPVARIANT value;
        PropVariantInit(&value);
        const HRESULT result = metadata->GetMetadataByName(query, &value);
        int orientation = 0;
        if (SUCCEEDED(result) && value.vt == VT_UI2)
            orientation = value.uiVal;
        PropVariantClear(&value);
        if (orientation >= 1 && orientation <= 8)
            return orientation;
    }
    return 1;
}

WICBitmapTransformOptions TransformOf(int orientation)
{
    switch (orientation) {
    case 2: return WICBitmapTransformFlipHorizontal;
    case 3: return WICBitmapTransformRotate180;
    case 4: return WICBitmapTransformFlipVertical;
    case 5: return WICBitmapTransformOptions(WICBitmapTransformRotate90 | WICBitmapTransformFlipHorizontal);
    case 6: return WICBitmapTransformRotate90;
    case 7: return WICBitmapTransformOptions(WICBitmapTransformRotate270 | WICBitmapTransformFlipHorizontal);
    case 8: return WICBitmapTransformRotate270;
    default: return WICBitmapTransformRotate0;
    }
}

/// The frame's pixels in sRGB when it carries a colour profile of another space; the frame itself otherwise.
void ToSrgb(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, Ref<IWICBitmapSource>& source)
{
    UINT count = 0;
    if (FAILED(frame->GetColorContexts(0, nullptr, &count)) || count == 0)
        return;
    Ref<IWICColorContext> embedded;
    Check(factory->CreateColorContext(embedded.Put()), "CreateColorContext");
    IWICColorContext* contexts[] = {embedded.Get()};
    UINT read = 0;
    if (FAILED(frame->GetColorContexts(1, contexts, &read)) || read == 0)
        return;
    WICColorContextType type{};
    UINT exif = 0;
    if (SUCCEEDED(embedded->GetType(&type)) && type == WICColorContextExifColorSpace &&
        SUCCEEDED(embedded->GetExifColorSpace(&exif)) && exif == 1)
        return;
    Ref<IWICColorContext> srgb;
    Check(factory->CreateColorContext(srgb.Put()), "CreateColorContext");
    Check(srgb->InitializeFromExifColorSpace(1), "InitializeFromExifColorSpace");
    Ref<IWICColorTransform> transform;
    Check(factory->CreateColorTransformer(transform.Put()), "CreateColorTransformer");
    Check(transform->Initialize(source.Get(), embedded.Get(), srgb.Get(), GUID_WICPixelFormat32bppBGRA),
          "IWICColorTransform::Initialize");
    Check(transform->QueryInterface(IID_IWICBitmapSource, source.PutVoid()), "QueryInterface");
}

GUID ContainerOf(ImageCodecFormat format)
{
    switch (format) {
    case ImageCodecFormat::Jpeg: return GUID_ContainerFormatJpeg;
    case ImageCodecFormat::Png: return GUID_ContainerFormatPng;
    case ImageCodecFormat::Heif: return GUID_ContainerFormatHeif;
    case ImageCodecFormat::Tiff: return GUID_ContainerFormatTiff;
    }
    return GUID_ContainerFormatPng;
}

} // namespace

DecodedImage ImageCodec::Decode(const QString& path)
{
    const ComScope com;
    Ref<IWICImagingFactory> factory;
    CreateFactory(factory);
    Ref<IWICBitmapDecoder> decoder;
    const std::wstring name = path.toStdWString();
    Check(factory->CreateDecoderFromFilename(name.c_str(), nullptr, GENERIC_READ,
                                             WICDecodeMetadataCacheOnDemand, decoder.Put()),
          "CreateDecoderFromFilename");
    Ref<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.Put()), "GetFrame");

    DecodedImage result;
    Check(frame->GetResolution(&result.DpiX, &result.DpiY), "GetResolution");
    if (result.DpiX <= 0 || result.DpiY <= 0)
        result.DpiX = result.DpiY = 96;

    Ref<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.Put()), "CreateFormatConverter");
    Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                WICBitmapPaletteTypeCustom),
          "IWICFormatConverter::Initialize");
    Ref<IWICBitmapSource> source;
    Check(converter->QueryInterface(IID_IWICBitmapSource, source.PutVoid()), "QueryInterface");
    ToSrgb(factory.Get(), frame.Get(), source);

    const int orientation = Orientation(frame.Get());
    if (orientation != 1) {
        Ref<IWICBitmapFlipRotator> rotator;
        Check(factory->CreateBitmapFlipRotator(rotator.Put()), "CreateBitmapFlipRotator");
        Check(rotator->Initialize(source.Get(), TransformOf(orientation)), "IWICBitmapFlipRotator::Initialize");
        Check(rotator->QueryInterface(IID_IWICBitmapSource, source.PutVoid()), "QueryInterface");
        if (orientation >= 5)
            std::swap(result.DpiX, result.DpiY);
    }

    UINT width = 0;
    UINT height = 0;
    Check(source->GetSize(&width, &height), "GetSize");
    if (width == 0 || height == 0 || width > 65535 || height > 65535 ||
        std::uint64_t(width) * height * 4 > std::uint64_t(INT32_MAX))
        throw Error(QStringLiteral("The picture is too large: %1 × %2").arg(width).arg(height));
    result.Width = int(width);
    result.Height = int(height);
    result.Pixels.resize(qsizetype(width) * height * 4);
    Check(source->CopyPixels(nullptr, width * 4, UINT(result.Pixels.size()),
                             reinterpret_cast<BYTE*>(result.Pixels.data())),
          "CopyPixels");
    return result;
}

QByteArray ImageCodec::Encode(const DecodedImage& image, ImageCodecFormat format)
{
    const ComScope com;
    Ref<IWICImagingFactory> factory;
    CreateFactory(factory);

    Ref<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), "CreateStreamOnHGlobal");
    Ref<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(ContainerOf(format), nullptr, encoder.Put()), "CreateEncoder");
    Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "IWICBitmapEncoder::Initialize");

    Ref<IWICBitmapFrameEncode> frame;
    Ref<IPropertyBag2> options;
    Check(encoder->CreateNewFrame(frame.Put(), options.Put()), "CreateNewFrame");
    if (format == ImageCodecFormat::Jpeg && options) {
        PROPBAG2 option{};
        option.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
        VARIANT quality;
        VariantInit(&quality);
        quality.vt = VT_R4;
        quality.fltVal = 0.9f;
        Check(options->Write(1, &option, &quality), "IPropertyBag2::Write");
    }
    Check(frame->Initialize(options.Get()), "IWICBitmapFrameEncode::Initialize");
    Check(frame->SetSize(UINT(image.Width), UINT(image.Height)), "SetSize");
    Check(frame->SetResolution(image.DpiX, image.DpiY), "SetResolution");

    // JPEG has no alpha to keep: its pixels go as BGR, the others as straight BGRA where the codec takes it.
    WICPixelFormatGUID wanted =
        format == ImageCodecFormat::Jpeg ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppBGRA;
    Check(frame->SetPixelFormat(&wanted), "SetPixelFormat");

    Ref<IWICBitmap> bitmap;
    Check(factory->CreateBitmapFromMemory(UINT(image.Width), UINT(image.Height), GUID_WICPixelFormat32bppBGRA,
                                          UINT(image.Width) * 4, UINT(image.Pixels.size()),
                                          reinterpret_cast<BYTE*>(const_cast<char*>(image.Pixels.constData())),
                                          bitmap.Put()),
          "CreateBitmapFromMemory");
    Ref<IWICBitmapSource> source;
    Check(bitmap->QueryInterface(IID_IWICBitmapSource, source.PutVoid()), "QueryInterface");
    if (!IsEqualGUID(wanted, GUID_WICPixelFormat32bppBGRA)) {
        Ref<IWICFormatConverter> converter;
        Check(factory->CreateFormatConverter(converter.Put()), "CreateFormatConverter");
        Check(converter->Initialize(source.Get(), wanted, WICBitmapDitherTypeNone, nullptr, 0,
                                    WICBitmapPaletteTypeCustom),
              "IWICFormatConverter::Initialize");
        Check(converter->QueryInterface(IID_IWICBitmapSource, source.PutVoid()), "QueryInterface");
    }
    Check(frame->WriteSource(source.Get(), nullptr), "WriteSource");
    Check(frame->Commit(), "IWICBitmapFrameEncode::Commit");
    Check(encoder->Commit(), "IWICBitmapEncoder::Commit");

    LARGE_INTEGER start{};
    ULARGE_INTEGER end{};
    Check(stream->Seek(start, STREAM_SEEK_END, &end), "IStream::Seek");
    if (end.QuadPart > std::uint64_t(INT32_MAX))
        throw Error(QStringLiteral("The encoded picture is too large"));
    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.Get(), &memory), "GetHGlobalFromStream");
    const void* bytes = GlobalLock(memory);
    if (!bytes)
        throw Error(QStringLiteral("The encoded picture cannot be read back"));
    QByteArray result(static_cast<const char*>(bytes), qsizetype(end.QuadPart));
    GlobalUnlock(memory);
    return result;
}

} // namespace VorleQuib
