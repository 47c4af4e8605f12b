/*
 * Draws PDF pages with the Windows.Data.Pdf runtime classes, whose vtables are declared here by
 * hand. Open loads the document from a file and hands it to WindowsPdfPages, which holds it for as
 * long as pages are wanted. Render fetches one page, sets up size, background and encoder, lets
 * the system draw into a stream in memory and returns that stream's bytes. Loading and drawing are
 * asynchronous in the system but are waited for here, so both block the calling thread.
 */
#include "VorleQuib.Platform/PdfPages/PdfPages.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/WinRT/Windows/Storage.h"
#include "VorleQuib.Platform/WinRT/Windows/StreamReading.h"

#include <cmath>

namespace VorleQuib {

namespace {

using namespace WinRT;

// The system's PDF renderer, a runtime class. Only the members that the converter calls are declared.

struct ColorBytes {
    // Passed by value to the system, so the order of the fields is part of the binary layout:
    // alpha comes first.
    std::uint8_t A, R, G, B;
};

// Calls go by slot position, so the getters and setters that are not used must stay, in this
// order, for the four setters that Render calls to be found.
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
    // Protected and not virtual: a virtual destructor would add a slot, and the object is ended by
    // releasing it, not by delete.
    ~PdfPageRenderOptions() = default;
};

struct PdfPage : Inspectable {
    static constexpr Guid Iid = MakeGuid("9db4b0c8-5320-4cfc-ad76-493fdad0e594");
    virtual Hresult RenderToStreamAsync(RandomAccessStream* output, AsyncAction** action) = 0;
    virtual Hresult RenderWithOptionsToStreamAsync(RandomAccessStream* output, PdfPageRenderOptions* options,
                                                   AsyncAction** action) = 0;
    virtual Hresult PreparePageAsync(AsyncAction** action) = 0;
    // Not called, but it keeps get_Size in its slot.
    virtual Hresult get_Index(std::uint32_t* value) = 0;
    virtual Hresult get_Size(Size* value) = 0;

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
    // Not called; it holds the first slot, ahead of the two encoders that are used.
    virtual Hresult get_BmpEncoderId(Guid* value) = 0;
    virtual Hresult get_JpegEncoderId(Guid* value) = 0;
    virtual Hresult get_PngEncoderId(Guid* value) = 0;

protected:
    ~BitmapEncoderStatics() = default;
};

// The limit for one wait, not for a whole conversion: loading has its own, and so has each page
// drawn.
constexpr Seconds Patience{120};
/// A page image above this is refused rather than held in memory.
constexpr std::uint32_t MaximumImageBytes = 512u * 1024 * 1024;

const QString TooSlow = QStringLiteral("The PDF renderer took too long");

/// 1.5 times a length in device independent pixels, rounded half to even, at least 1.
std::uint32_t Scaled(float length)
{
    // 3 gives 4.5 and so 4, while 5 gives 7.5 and so 8. The limits are tested on the double,
    // because converting one that is out of range to an integer is undefined.
    const double scaled = std::nearbyint(double(length) * 1.5);
    return scaled < 1 ? 1u : scaled > 32767 ? 32767u : std::uint32_t(scaled);
}

// Shares ownership of the loaded document through the ComPtr; pages, options and streams live only
// for one Render.
class WindowsPdfPages final : public PdfPages {
public:
    explicit WindowsPdfPages(ComPtr<PdfDocument> document) : document_(std::move(document)) {}

    int PageCount() const override
    {
        std::uint32_t count = 0;
        CheckCall(document_->get_PageCount(&count), "PageCount");
        // The system counts in unsigned 32 bits; a count beyond int is capped rather than turned
        // negative.
        return count > std::uint32_t(INT32_MAX) ? INT32_MAX : int(count);
    }

    QByteArray Render(int index, PdfPageImage format) override
    {
        PdfPage* rawPage = nullptr;
        // The system counts pages from 0 too, so the index goes through unshifted.
        CheckCall(document_->GetPage(std::uint32_t(index), &rawPage), "GetPage");
        // GetPage hands out a reference that the caller must release, which the ComPtr now does on
        // every way out, exceptions included.
        const auto page = ComPtr<PdfPage>::Adopt(rawPage);
        Size size{};
        CheckCall(page->get_Size(&size), "Size");

        const auto encoders = RequireFactory<BitmapEncoderStatics>(u"Windows.Graphics.Imaging.BitmapEncoder");
        Guid encoder;
        CheckCall(format == PdfPageImage::Jpeg ? encoders->get_JpegEncoderId(&encoder)
                                               : encoders->get_PngEncoderId(&encoder),
                  "EncoderId");
        const auto options = RequireInstance<PdfPageRenderOptions>(u"Windows.Data.Pdf.PdfPageRenderOptions");
        // Width and height are scaled and capped apart, so a page with a side over the cap of
        // 32767 pixels changes its proportions.
        CheckCall(options->put_DestinationWidth(Scaled(size.Width)), "DestinationWidth");
        CheckCall(options->put_DestinationHeight(Scaled(size.Height)), "DestinationHeight");
        // Alpha, red, green, blue: opaque white.
        CheckCall(options->put_BackgroundColor({255, 255, 255, 255}), "BackgroundColor");
        CheckCall(options->put_BitmapEncoderId(encoder), "BitmapEncoderId");

        const auto stream =
            RequireInstance<RandomAccessStream>(u"Windows.Storage.Streams.InMemoryRandomAccessStream");
        AsyncAction* action = nullptr;
        CheckCall(page->RenderWithOptionsToStreamAsync(stream.Get(), options.Get(), &action),
                  "RenderWithOptionsToStreamAsync");
        // The stream is complete only when the action has ended, so this wait must come before the
        // read.
        WaitForAction(action, "RenderWithOptionsToStreamAsync", Patience, TooSlow);
        return ReadWhole(*stream, MaximumImageBytes, QStringLiteral("The page image is too large"));
    }

private:
    ComPtr<PdfDocument> document_;
};

} // namespace

std::unique_ptr<PdfPages> PdfPages::Open(const QString& path)
{
    const auto file = FileFromPath(path);
    const auto documents = RequireFactory<PdfDocumentStatics>(u"Windows.Data.Pdf.PdfDocument");
    AsyncOperation* operation = nullptr;
    CheckCall(documents->LoadFromFileAsync(file.Get(), &operation), "LoadFromFileAsync");
    // The document exists only once the operation has completed, so the pages object is built from
    // the waited-for result.
    return std::make_unique<WindowsPdfPages>(
        WaitForObject<PdfDocument>(operation, "LoadFromFileAsync", Patience, TooSlow));
}

} // namespace VorleQuib
