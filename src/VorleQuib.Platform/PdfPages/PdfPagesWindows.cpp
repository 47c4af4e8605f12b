#include "VorleQuib.Platform/PdfPages/PdfPages.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"
#include "VorleQuib.Platform/WinRT/Windows/StreamReading.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace VorleQuib {

namespace {

using namespace WinRT;

// The system's PDF renderer, a runtime class. Only the members that the converter calls are declared.

struct SizeF {
    float Width;
    float Height;
};

struct ColorBytes {
    std::uint8_t A, R, G, B;
};

/// IStorageFile, only carried.
struct StorageFile : Inspectable {
protected:
    ~StorageFile() = default;
};

struct StorageFileStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("5984c710-daf2-43c8-8bb4-a4d3eacfd03f");
    virtual Hresult GetFileFromPathAsync(HStringHandle path, AsyncOperation** operation) = 0;

protected:
    ~StorageFileStatics() = default;
};

/// IRandomAccessStream, only carried.
struct RandomAccessStream : Inspectable {
    static constexpr Guid Iid = MakeGuid("905a0fe1-bc53-11df-8c49-001e4fc686da");

protected:
    ~RandomAccessStream() = default;
};

struct PdfPageRenderOptions : Inspectable {
    static constexpr Guid Iid = MakeGuid("3c98056f-b7cf-4c29-9a04-52d90267f425");
    virtual Hresult get_SourceRect(void* value) = 0;
    virtual Hresult put_SourceRect(const void* value) = 0;
    virtual Hresult get_DestinationWidth(std::uint32_t* value) = 0;
    virtual Hresult put_DestinationWidth(std::uint32_t value) = 0;
    virtual Hresult get_DestinationHeight(std::uint32_t* value) = 0;
    virtual Hresult put_DestinationHeight(std::uint32_t value) = 0;
    virtual Hresult get_BackgroundColor(ColorBytes* value) = 0;
    virtual Hresult put_BackgroundColor(ColorBytes value) = 0;
    virtual Hresult get_IsIgnoringHighContrast(std::uint8_t* value) = 0;
    virtual Hresult put_IsIgnoringHighContrast(std::uint8_t value) = 0;
    virtual Hresult get_BitmapEncoderId(Guid* value) = 0;
    virtual Hresult put_BitmapEncoderId(Guid value) = 0;

protected:
    ~PdfPageRenderOptions() = default;
};

struct PdfPage : Inspectable {
    static constexpr Guid Iid = MakeGuid("9db4b0c8-5320-4cfc-ad76-493fdad0e594");
    virtual Hresult RenderToStreamAsync(RandomAccessStream* output, AsyncAction** action) = 0;
    virtual Hresult RenderWithOptionsToStreamAsync(RandomAccessStream* output, PdfPageRenderOptions* options,
                                                   AsyncAction** action) = 0;
    virtual Hresult PreparePageAsync(AsyncAction** action) = 0;
    virtual Hresult get_Index(std::uint32_t* value) = 0;
    virtual Hresult get_Size(SizeF* value) = 0;

protected:
    ~PdfPage() = default;
};

struct PdfDocument : Inspectable {
    static constexpr Guid Iid = MakeGuid("ac7ebedd-80fa-4089-846e-81b77ff5a86c");
    virtual Hresult GetPage(std::uint32_t index, PdfPage** page) = 0;
    virtual Hresult get_PageCount(std::uint32_t* count) = 0;

protected:
    ~PdfDocument() = default;
};

struct PdfDocumentStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("433a0b5f-c007-4788-90f2-08143d922599");
    virtual Hresult LoadFromFileAsync(StorageFile* file, AsyncOperation** operation) = 0;

protected:
    ~PdfDocumentStatics() = default;
};

struct BitmapEncoderStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("a74356a7-a4e4-4eb9-8e40-564de7e1ccb2");
    virtual Hresult get_BmpEncoderId(Guid* value) = 0;
    virtual Hresult get_JpegEncoderId(Guid* value) = 0;
    virtual Hresult get_PngEncoderId(Guid* value) = 0;

protected:
    ~BitmapEncoderStatics() = default;
};

constexpr Seconds Patience{120};
/// A page image above this is refused rather than held in memory.
constexpr std::uint32_t MaximumImageBytes = 512u * 1024 * 1024;

void Check(Hresult result, const char* what)
{
    if (!Succeeded(result))
        throw Error(QStringLiteral("The PDF renderer failed in %1 (%2)")
                        .arg(QLatin1String(what), FormatResult(result)));
}

template <class Interface>
ComPtr<Interface> Factory(QStringView className)
{
    Hresult error = Results::Ok;
    auto factory = GetFactory<Interface>(className, &error);
    if (!factory)
        Check(Succeeded(error) ? Results::ClassNotRegistered : error, "RoGetActivationFactory");
    return factory;
}

template <class Interface>
ComPtr<Interface> Instance(QStringView className)
{
    Hresult error = Results::Ok;
    const auto instance = ActivateInstance(className, &error);
    if (!instance)
        Check(Succeeded(error) ? Results::ClassNotRegistered : error, "RoActivateInstance");
    ComPtr<Interface> result;
    Check(instance->QueryInterface(Interface::Iid, result.PutVoid()), "QueryInterface");
    return result;
}

/// Awaits an operation whose result is an object, blocking, and hands over its reference.
template <class Interface>
ComPtr<Interface> Result(AsyncOperation* raw, const char* what)
{
    Check(raw ? Results::Ok : Results::Pointer, what);
    const auto operation = ComPtr<AsyncOperation>::Adopt(raw);
    WaitBlocking(*operation, what, Patience, QStringLiteral("The PDF renderer took too long"));
    Interface* result = nullptr;
    Check(operation->GetResults(&result), what);
    Check(result ? Results::Ok : Results::Pointer, what);
    return ComPtr<Interface>::Adopt(result);
}

/// 1.5 times a length in device independent pixels, rounded half to even, at least 1.
std::uint32_t Scaled(float length)
{
    const double scaled = std::nearbyint(double(length) * 1.5);
    return scaled < 1 ? 1u : scaled > 32767 ? 32767u : std::uint32_t(scaled);
}

class WindowsPdfPages final : public PdfPages {
public:
    explicit WindowsPdfPages(ComPtr<PdfDocument> document) : document_(std::move(document)) {}

    int PageCount() const override
    {
        std::uint32_t count = 0;
        Check(document_->get_PageCount(&count), "PageCount");
        return count > std::uint32_t(INT32_MAX) ? INT32_MAX : int(count);
    }

    QByteArray Render(int index, PdfPageImage format) override
    {
        PdfPage* rawPage = nullptr;
        Check(document_->GetPage(std::uint32_t(index), &rawPage), "GetPage");
        const auto page = ComPtr<PdfPage>::Adopt(rawPage);
        SizeF size{};
        Check(page->get_Size(&size), "Size");

        const auto encoders = Factory<BitmapEncoderStatics>(u"Windows.Graphics.Imaging.BitmapEncoder");
        Guid encoder;
        Check(format == PdfPageImage::Jpeg ? encoders->get_JpegEncoderId(&encoder)
                                           : encoders->get_PngEncoderId(&encoder),
              "EncoderId");
        const auto options = Instance<PdfPageRenderOptions>(u"Windows.Data.Pdf.PdfPageRenderOptions");
        Check(options->put_DestinationWidth(Scaled(size.Width)), "DestinationWidth");
        Check(options->put_DestinationHeight(Scaled(size.Height)), "DestinationHeight");
        Check(options->put_BackgroundColor({255, 255, 255, 255}), "BackgroundColor");
        Check(options->put_BitmapEncoderId(encoder), "BitmapEncoderId");

        const auto stream = Instance<RandomAccessStream>(u"Windows.Storage.Streams.InMemoryRandomAccessStream");
        AsyncAction* rawAction = nullptr;
        Check(page->RenderWithOptionsToStreamAsync(stream.Get(), options.Get(), &rawAction),
              "RenderWithOptionsToStreamAsync");
        const auto action = ComPtr<AsyncAction>::Adopt(rawAction);
        WaitBlocking(*action, "RenderWithOptionsToStreamAsync", Patience,
                     QStringLiteral("The PDF renderer took too long"));
        Check(action->GetResults(), "RenderWithOptionsToStreamAsync");
        return ReadWhole(*stream, MaximumImageBytes, QStringLiteral("The page image is too large"));
    }

private:
    ComPtr<PdfDocument> document_;
};

} // namespace

std::unique_ptr<PdfPages> PdfPages::Open(const QString& path)
{
    if (!Initialise())
        throw Error("The system's runtime cannot be started");
    const auto files = Factory<StorageFileStatics>(u"Windows.Storage.StorageFile");
    const HString name(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    AsyncOperation* rawFile = nullptr;
    Check(files->GetFileFromPathAsync(name.Get(), &rawFile), "GetFileFromPathAsync");
    const auto file = Result<StorageFile>(rawFile, "GetFileFromPathAsync");

    const auto documents = Factory<PdfDocumentStatics>(u"Windows.Data.Pdf.PdfDocument");
    AsyncOperation* rawDocument = nullptr;
    Check(documents->LoadFromFileAsync(file.Get(), &rawDocument), "LoadFromFileAsync");
    return std::make_unique<WindowsPdfPages>(Result<PdfDocument>(rawDocument, "LoadFromFileAsync"));
}

} // namespace VorleQuib
