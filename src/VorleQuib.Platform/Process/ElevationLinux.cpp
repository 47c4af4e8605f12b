/*
 * Turns down every request with one fixed error code and starts nothing.
 */
#include "VorleQuib.Platform/Process/Elevation.h"

#include <cerrno>

namespace VorleQuib::Elevation {

int Start(const QString&, const QStringList&)
{
    return EOPNOTSUPP;
}

} // namespace VorleQuib::Elevation
