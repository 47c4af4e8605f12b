#include "VorleQuib.Platform/SharedRead/SharedRead.h"

#include <QDir>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace VorleQuib::SharedRead {

std::unique_ptr<QFile> Open(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    // Qt's own engine does not share deleting, so an agent could not rename its transcript while it is read.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle =
        CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(descriptor);
        return nullptr;
    }
    return file;
}

} // namespace VorleQuib::SharedRead
