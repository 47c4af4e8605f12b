#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QImage>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace VorleQuib {

class ShellError : public Error {
public:
    using Error::Error;
};

/// What the desktop's shell does with the tray's files: open them, send them to the recycle bin, share them
/// and draw their thumbnails. Paths use "/".
namespace TrayShell {

/// Opens a file with its default program, or a folder in the file manager. UI thread; throws ShellError.
void Open(const QString& path);

/// Sends a file, or a folder with everything in it, to the recycle bin (the trash). The shell shows only its
/// own error dialogs. Throws ShellError, also when the user cancels one of them.
void Recycle(const QString& path);

/// What is offered to the share sheet: the files, or else the text.
struct ShareContent {
    QStringList Paths;
    std::optional<QString> Text;
    /// Names what is shared.
    QString Title;
    /// Shown by the sheet when none of the files is left.
    QString NothingText;
};

/// Offers the content to the system's share sheet for the window (an e-mail with the files attached where the
/// desktop has no share sheet). Throws ShellError when it cannot be offered at all; `failed` hears later, on
/// the UI thread, of a failure once the sheet (or the mail program) has taken over. UI thread.
void Share(std::uintptr_t window, const ShareContent& content,
           std::function<void(const QString& message)> failed);

/// The shell's picture of a file or folder at most `size` pixels wide and high, or nothing when it has none.
/// Blocks: call it off the UI thread. Throws ShellError.
std::optional<QImage> Thumbnail(const QString& path, int size);

} // namespace TrayShell
} // namespace VorleQuib
