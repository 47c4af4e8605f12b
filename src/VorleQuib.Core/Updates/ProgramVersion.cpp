#include "VorleQuib.Core/Updates/ProgramVersion.h"

#include "VorleQuib.Core/Updates/UpdatePolicy.h"

namespace VorleQuib {

const QString& ProgramVersion()
{
    // VORLEQUIB_VERSION is given to this one file by the build (the cache variable of the same name).
    static const QString version = UpdatePolicy::DisplayVersion(QStringLiteral(VORLEQUIB_VERSION));
    return version;
}

} // namespace VorleQuib
