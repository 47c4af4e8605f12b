#pragma once

#include "VorleQuib.Platform/WebPage/HiddenWebPage.h"
#include "VorleQuib.Platform/WinRT/Abi.h"

#include <QByteArray>

#include <functional>

/// The hidden web page on the system's web view, through its binary interface, which is declared here from what
/// is called of it. Nothing here needs Windows: the system's half hands in the functions below, so that the
/// whole conversation with the web view is tested against a double everywhere.
namespace VorleQuib::WebView2 {

using WinRT::Hresult;
using WinRT::Unknown;

struct System {
    /// Starts making a browser environment with that user-data folder and options object; `completed` (an
    /// environment-completed handler) is called with the result. A failure here means no runtime.
    std::function<Hresult(const QString& userDataFolder, Unknown* options, Unknown* completed)>
        CreateEnvironment;
    /// A stream over a copy of the bytes, positioned at 0, with one reference for the caller.
    std::function<Unknown*(const QByteArray& bytes)> MemoryStream;
    /// Frees a text that the web view handed out.
    std::function<void(char16_t* text)> FreeText;
    /// Allocates a text that the web view will free, for the options object's answers.
    std::function<char16_t*(const QString& text)> AllocateText;
    /// The parent of the browser's window: a message-only parent keeps it off every screen.
    void* ParentWindow = reinterpret_cast<void*>(std::intptr_t(-3));
};

/// HiddenWebPage::Create on the web view.
void CreatePage(System system, const HiddenWebPageOptions& options, QObject* owner,
                HiddenWebPage::Created done);

} // namespace VorleQuib::WebView2
