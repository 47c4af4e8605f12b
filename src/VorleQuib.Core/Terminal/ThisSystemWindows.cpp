#include "VorleQuib.Core/Terminal/TerminalShell.h"

namespace VorleQuib {

ShellSystem ThisSystem()
{
    return ShellSystem::Windows;
}

} // namespace VorleQuib
