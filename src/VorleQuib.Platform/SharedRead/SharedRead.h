#pragma once

#include <QFile>
#include <QString>

#include <memory>

/// Reading a file that another program keeps writing: it may append to it, rename it or delete it meanwhile.
/// Safe from any thread.
namespace VorleQuib::SharedRead {

/// Open for reading; nothing when it cannot be opened.
std::unique_ptr<QFile> Open(const QString& path);

} // namespace VorleQuib::SharedRead
