#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "VorleQuib.Platform/TrayShell/Windows/ShellBitmap.h"
#include "VorleQuib.Platform/TrayShell/Windows/WinRTShare.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

namespace VorleQuib::TrayShell {

namespace {

std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString ErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return message.isEmpty() ? QStringLiteral("error %1").arg(error) : message;
}

/// COM for the calling thread while it lives.
class ComScope {
public:
    ComScope()
        : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    {
    }
    ~ComScope()
    {
        if (initialised_)
            CoUninitialize();
    }

private:
    bool initialised_;
};

} // namespace

void Open(const QString& path)
{
    const std::wstring file = Native(path);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    execute.lpFile = file.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&execute))
        throw ShellError(ErrorText(GetLastError()));
}

void Recycle(const QString& path)
{
    // The list of paths ends with an empty one.
    std::wstring from = Native(QFileInfo(path).absoluteFilePath());
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // Without FOF_WANTNUKEWARNING the shell would delete for good, unasked, on a volume without a recycle bin;
    // with it the user is asked first, and a refusal leaves the copy and its entry in place.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_WANTNUKEWARNING;
    const int result = SHFileOperationW(&operation);
    if (result != 0)
        throw ShellError(QDir::toNativeSeparators(path) +
                         QStringLiteral(": the shell refused it (%1)").arg(result));
    if (operation.fAnyOperationsAborted)
        throw ShellError(QDir::toNativeSeparators(path) + ": cancelled");
}

void Share(std::uintptr_t window, const ShareContent& content,
           std::function<void(const QString& message)> failed)
{
    using namespace WinRT;
    WinRT::Initialise();
    Share::ShareRuntime runtime;
    runtime.Interop = GetFactory<Share::DataTransferManagerInterop>(
        QString::fromUtf16(Share::DataTransferManagerClass), &runtime.Error);
    runtime.Files = GetFactory<StorageFileStatics>(StorageFileStatics::ClassName);
    runtime.Folders = GetFactory<StorageFolderStatics>(StorageFolderStatics::ClassName);
    Share::ShowShareSheet(runtime, reinterpret_cast<void*>(window),
                          {.Paths = content.Paths,
                           .Text = content.Text,
                           .Title = content.Title,
                           .NothingText = content.NothingText},
                          std::move(failed));
}

std::optional<QImage> Thumbnail(const QString& path, int size)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const ComScope com;
    IShellItemImageFactory* factory = nullptr;
    HRESULT result = SHCreateItemFromParsingName(Native(path).c_str(), nullptr, IID_PPV_ARGS(&factory));
    if (FAILED(result))
        throw ShellError(QStringLiteral("no shell item (0x%1)").arg(quint32(result), 8, 16, QChar('0')));
    HBITMAP bitmap = nullptr;
    result = factory->GetImage(SIZE{size, size}, SIIGBF_RESIZETOFIT, &bitmap);
    factory->Release();
    if (FAILED(result) || !bitmap)
        return std::nullopt;
    QImage image = ImageFromShellBitmap(bitmap);
    DeleteObject(bitmap);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace VorleQuib::TrayShell
