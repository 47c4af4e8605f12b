/*
 * Supplies the shared WebView2 code with what it needs from Windows: a way to make the browser
 * environment, a memory stream, the allocator for texts that cross the interface, and a parent
 * window. The environment comes from a loader library beside the program if there is one, else
 * straight from the runtime that the registry names. Creating a page only bundles these functions
 * and hands them on.
 */
#include "VorleQuib.Platform/WebPage/HiddenWebPage.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Platform/WebPage/WebView2Page.h"

#include <QDir>

#include <windows.h>

#include <objbase.h>
#include <shlwapi.h>

#include <cstring>

namespace VorleQuib {
namespace {

using WebView2::Hresult;
using WebView2::Unknown;

// The loader beside the program, where there is one.
using LoaderCreate = Hresult(STDAPICALLTYPE*)(const wchar_t* browserFolder, const wchar_t* userDataFolder,
                                              Unknown* options, Unknown* completed);
// The installed runtime's own entry: in use everywhere, though not documented.
using RuntimeCreate = Hresult(STDAPICALLTYPE*)(bool, std::int32_t runtimeKind, const wchar_t* userDataFolder,
                                               Unknown* options, Unknown* completed);

const wchar_t* const ClientStateKey =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// The pointer leads into `text` itself, so the string must outlive the call that uses it; hence
// the named locals below.
const wchar_t* Wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

/// The folder of the installed runtime: for the machine, else for the user, in the 32-bit view.
QString RuntimeFolder()
{
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        wchar_t value[MAX_PATH] = {};
        // In bytes, as the registry call counts: 260 characters make 520. A value that does not
        // fit counts as not found, and the next root is tried.
        DWORD size = sizeof value;
        if (RegGetValueW(root, ClientStateKey, L"EBWebView", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr,
                         value, &size) == ERROR_SUCCESS &&
            value[0])
            return QString::fromWCharArray(value);
    }
    return {};
}

// The result tells only whether the making has begun; the environment itself arrives through
// `completed`. The libraries stay loaded, because the objects they hand out run code inside them.
Hresult CreateEnvironment(const QString& userDataFolder, Unknown* options, Unknown* completed)
{
    const QString folder = QDir::toNativeSeparators(userDataFolder);
    const QString loaderPath =
        QDir::toNativeSeparators(AppPaths::Program(QStringLiteral("WebView2Loader.dll")));
    // This flag looks for the library's own dependencies beside it and needs a full path with
    // backslashes.
    if (HMODULE loader = LoadLibraryExW(Wide(loaderPath), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
        // A loader with this entry has the last word: if its call fails, the runtime's folder is
        // not tried.
        if (auto create = reinterpret_cast<LoaderCreate>(
                reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions"))))
            return create(nullptr, Wide(folder), options, completed);
    }
    const QString runtime = RuntimeFolder();
    if (runtime.isEmpty())
        return Hresult(0x80070002); // The runtime is not installed.
    const QString library =
        QDir::toNativeSeparators(runtime + QStringLiteral("/EBWebView/x64/EmbeddedBrowserWebView.dll"));
    HMODULE module = LoadLibraryExW(Wide(library), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return HRESULT_FROM_WIN32(GetLastError());
    auto create = reinterpret_cast<RuntimeCreate>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateWebViewEnvironmentWithOptionsInternal")));
    if (!create)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return create(true, 0, Wide(folder), options, completed);
}

WebView2::System WindowsSystem()
{
    WebView2::System system;
    system.CreateEnvironment = &CreateEnvironment;
    // The stream copies the bytes, so the array may go afterwards. It comes with one reference,
    // which the caller takes over.
    system.MemoryStream = [](const QByteArray& bytes) -> Unknown* {
        return reinterpret_cast<Unknown*>(
            SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.constData()), UINT(bytes.size())));
    };
    // COM's task allocator is the one both sides share for such texts.
    system.FreeText = [](char16_t* text) { CoTaskMemFree(text); };
    system.AllocateText = [](const QString& text) {
        // One more for the terminating zero: "ab" takes (2 + 1) * 2 = 6 bytes.
        const std::size_t bytes = (std::size_t(text.size()) + 1) * sizeof(char16_t);
        auto* copy = static_cast<char16_t*>(CoTaskMemAlloc(bytes));
        if (copy)
            std::memcpy(copy, text.utf16(), bytes);
        return copy;
    };
    // Children of the message-only window never reach the screen.
    system.ParentWindow = HWND_MESSAGE;
    return system;
}

} // namespace

void HiddenWebPage::Create(const HiddenWebPageOptions& options, QObject* owner, Created done)
{
    WebView2::CreatePage(WindowsSystem(), options, owner, std::move(done));
}

QString HiddenWebPage::EngineName()
{
    return QStringLiteral("WebView2");
}

} // namespace VorleQuib
