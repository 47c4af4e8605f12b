/*
 * Places a name in the folder that XDG_RUNTIME_DIR gives, or in AppPaths::Data() when that
 * variable is unset or empty.
 */
#include "VorleQuib.Platform/SingleInstance/Linux/RuntimeFolder.h"

#include "VorleQuib.Core/Basics/AppPaths.h"

#include <QDir>

namespace VorleQuib::RuntimeFolder {

QString Path(const QString& name)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = AppPaths::Data();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

} // namespace VorleQuib::RuntimeFolder
