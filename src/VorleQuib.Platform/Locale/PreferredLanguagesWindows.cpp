#include "VorleQuib.Platform/Locale/PreferredLanguages.h"

#include <windows.h>

#include <vector>

namespace VorleQuib {

QStringList Locale::PreferredLanguages()
{
    // The user profile's list of display languages, as the Settings app orders them.
    ULONG count = 0;
    ULONG length = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0)
        return {};
    std::vector<wchar_t> buffer(length);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &length))
        return {};
    QStringList languages;
    // Names follow one another, each ended by a zero, and an empty one ends the list.
    for (const wchar_t* name = buffer.data(); *name; name += wcslen(name) + 1)
        languages += QString::fromWCharArray(name);
    return languages;
}

} // namespace VorleQuib
