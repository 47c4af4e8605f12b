/*
 * Makes the Windows rules the default of the path functions.
 */
#include "VorleQuib.Core/Tray/PathRules.h"

namespace VorleQuib {

PathRules PathRules::ThisSystem()
{
    return ForWindows();
}

} // namespace VorleQuib
