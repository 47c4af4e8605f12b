// A program's icon is the shell's picture of its executable; a packaged application's logo comes from its
// application information in the runtime, bound late, since the compiler's headers do not declare it.

#include "VorleQuib.Platform/ProcessInfo/ExecutableIcons.h"

#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"
#include "VorleQuib.Platform/WinRT/Windows/StreamReading.h"

namespace VorleQuib::ExecutableIcons {
namespace {

using namespace WinRT;

// ForPackagedApp gives both to ReadStream as bounds: 8,388,608 bytes and ten seconds, so that one
// logo can neither fill memory nor hold the calling thread for good.
constexpr std::uint32_t MaximumLogoBytes = 8 * 1024 * 1024;
constexpr auto LogoPatience = 10s;

// A call finds its method by position in the virtual table, not by name, so the methods of these
// three interfaces must keep this order. Those that nothing here calls still hold their places:
// without get_Description, GetLogo would land one slot too early.
struct AppDisplayInfo : Inspectable {
    static constexpr Guid Iid = MakeGuid("1aeb1103-e4d4-41aa-a4f6-c4a276e79eac");
    virtual Hresult get_DisplayName(HStringHandle* value) = 0;
    virtual Hresult get_Description(HStringHandle* value) = 0;
    virtual Hresult GetLogo(Size size, StreamReference** logo) = 0;

protected:
    // Not virtual, since a virtual destructor would add to the table that the runtime lays out;
    // protected, since these objects are released, never deleted.
    ~AppDisplayInfo() = default;
};

struct AppInfo : Inspectable {
    static constexpr Guid Iid = MakeGuid("cf7f59b3-6a09-4de8-a6c0-5792d56880d1");
    virtual Hresult get_Id(HStringHandle* value) = 0;
    virtual Hresult get_AppUserModelId(HStringHandle* value) = 0;
    virtual Hresult get_DisplayInfo(AppDisplayInfo** value) = 0;

protected:
    ~AppInfo() = default;
};

struct AppInfoStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("cf1f782a-e48b-4f0c-9b0b-79c3f8957dd7");
    static constexpr char16_t ClassName[] = u"Windows.ApplicationModel.AppInfo";
    virtual Hresult get_Current(AppInfo** value) = 0;
    virtual Hresult GetFromAppUserModelId(HStringHandle appUserModelId, AppInfo** value) = 0;

protected:
    ~AppInfoStatics() = default;
};

} // namespace

std::optional<QImage> ForExecutable(const QString& path, int size)
{
    return TrayShell::Thumbnail(path, size);
}

std::optional<QImage> ForPackagedApp(const QString& appUserModelId, int size)
{
    Initialise();
    const auto statics = RequireFactory<AppInfoStatics>(AppInfoStatics::ClassName, "AppInfo");
    const HString id(appUserModelId);
    AppInfo* rawInfo = nullptr;
    // The path runs from the identifier to the application, its display information and the logo's
    // stream. By COM's rule each pointer handed out carries a reference that the caller must
    // release, so each goes into a ComPtr before the next step can return or throw.
    CheckCall(statics->GetFromAppUserModelId(id.Get(), &rawInfo), "GetFromAppUserModelId");
    const auto info = ComPtr<AppInfo>::Adopt(rawInfo);
    // A call may succeed and still hand out null; here and below that counts as having no logo,
    // not as a failure.
    if (!info)
        return std::nullopt;
    AppDisplayInfo* rawDisplay = nullptr;
    CheckCall(info->get_DisplayInfo(&rawDisplay), "DisplayInfo");
    const auto display = ComPtr<AppDisplayInfo>::Adopt(rawDisplay);
    if (!display)
        return std::nullopt;
    StreamReference* rawLogo = nullptr;
    CheckCall(display->GetLogo(Size{float(size), float(size)}, &rawLogo), "GetLogo");
    const auto logo = ComPtr<StreamReference>::Adopt(rawLogo);
    if (!logo)
        return std::nullopt;
    const QByteArray bytes = ReadStream(*logo, {.MaximumBytes = MaximumLogoBytes,
                                                .Patience = LogoPatience,
                                                .TooLarge = QStringLiteral("the logo is too large"),
                                                .TooSlow = QStringLiteral("the logo did not come")});
    QImage image;
    // The format is told from the bytes themselves. A logo that is there but unreadable throws,
    // unlike one that is missing.
    if (!image.loadFromData(bytes))
        throw Error("the logo cannot be decoded");
    return image;
}

} // namespace VorleQuib::ExecutableIcons
