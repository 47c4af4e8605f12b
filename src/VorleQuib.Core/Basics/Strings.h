#pragma once

#include "VorleQuib.Core/Basics/Format.h"

#include <QStringList>

/// User-visible texts in the user's languages, from the "Strings" folder beside the program. Safe from any
/// thread.
namespace VorleQuib::Strings {

/// Never fails: a key that the catalogue lacks is logged once and shown as it is.
QString Get(const QString& key);

/// The key's text with "{0}", "{1}" and so on filled in.
template <class... Arguments>
QString Format(const QString& key, const Arguments&... arguments)
{
    return VorleQuib::Format(Get(key), arguments...);
}

/// Language tags in order of preference.
QStringList UserLanguages();

} // namespace VorleQuib::Strings
