#include "VorleQuib.Core/Basics/AppPaths.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace VorleQuib::AppPaths {
namespace {

QString programFolder;

QString Join(const QString& folder, const QString& name)
{
    return name.isEmpty() ? folder : folder + '/' + name;
}

} // namespace

QString Data(const QString& name)
{
    return Join(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/VorleQuib", name);
}

QString Program(const QString& name)
{
    return Join(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder, name);
}

QString Asset(const QString& name)
{
    return Program("Assets/" + name);
}

void SetProgramFolder(const QString& folder)
{
    programFolder = folder;
}

} // namespace VorleQuib::AppPaths
