#include "VorleQuib.Platform/SharedRead/SharedRead.h"

namespace VorleQuib::SharedRead {

std::unique_ptr<QFile> Open(const QString& path)
{
    // An open file never stands in the way of a rename or an unlink here.
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

} // namespace VorleQuib::SharedRead
