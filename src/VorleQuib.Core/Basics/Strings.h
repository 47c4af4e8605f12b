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

/// Start-up hands in the user's preferred languages from the system, before the first text is looked up.
void SetPreferredLanguages(QStringList languages);

/// The languages texts are looked up in: the preferred ones, then the UI culture, each once.
QStringList UserLanguages(const QStringList& preferred, const QString& uiCulture);

/// The list in use.
QStringList UserLanguages();

} // namespace VorleQuib::Strings
