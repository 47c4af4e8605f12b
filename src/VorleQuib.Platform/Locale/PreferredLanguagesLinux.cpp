#include "VorleQuib.Platform/Locale/PreferredLanguages.h"

#include <QtGlobal>

namespace VorleQuib {

QStringList Locale::PreferredLanguages()
{
    return FromPosixEnvironment([](const char* name) { return qEnvironmentVariable(name); });
}

} // namespace VorleQuib
