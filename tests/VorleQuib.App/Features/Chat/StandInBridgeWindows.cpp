#include "StandInBridge.h"

#include <windows.h>

#include <shellapi.h>

namespace VorleQuib {

QStringList StandInArguments()
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments.append(QString::fromWCharArray(words[i]));
    LocalFree(words);
    return arguments;
}

} // namespace VorleQuib
