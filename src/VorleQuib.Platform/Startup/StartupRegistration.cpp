/*
 * Puts the program's path in quotes, so that blanks do not split it.
 */
#include "VorleQuib.Platform/Startup/StartupRegistration.h"

#include <QDir>

namespace VorleQuib {

QString StartupRegistration::Command(const QString& executable)
{
    return u'"' + QDir::toNativeSeparators(executable) + u'"';
}

} // namespace VorleQuib
