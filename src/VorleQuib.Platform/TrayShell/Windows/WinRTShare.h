#pragma once

#include "VorleQuib.Platform/TrayShell/Windows/ShareAbi.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace VorleQuib::WinRT::Share {

/// What the share sheet needs of the system; a missing piece is left empty.
struct ShareRuntime {
    ComPtr<DataTransferManagerInterop> Interop;
    ComPtr<StorageFileStatics> Files;
    ComPtr<StorageFolderStatics> Folders;
    /// Why Interop is missing.
    Hresult Error = Results::Ok;
};

struct ShareContent {
    /// Files and folders; those that are gone by the time the sheet asks are left out.
    QStringList Paths;
    /// Shared instead of the files when present.
    std::optional<QString> Text;
    QString Title;
    /// What the sheet shows when none of the paths is left.
    QString NothingText;
};

/// Opens the share sheet of `window` and hands it the content when it asks for it, once. A later call replaces
/// an earlier one that the sheet has not asked for yet. Throws ShellError when the sheet cannot be opened;
/// `failed` hears, on the UI thread, of a failure after the sheet asked. UI thread.
void ShowShareSheet(const ShareRuntime& runtime, void* window, ShareContent content,
                    std::function<void(const QString& message)> failed);

} // namespace VorleQuib::WinRT::Share
