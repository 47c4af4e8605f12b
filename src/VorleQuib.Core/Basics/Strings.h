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

/// Whether the catalogue has the key, without logging its absence.
bool Has(const QString& key);

/// A counted text, so that one reads "1 file" and not "1 files": for a count of one the text of the key with
/// "One" after it, where the catalogue has that, else the key's own. The arguments are filled in as by Format;
/// without any, the count is the one argument.
template <class... Arguments>
QString FormatCount(const QString& key, long long count, const Arguments&... arguments)
{
    const QString one = key + QStringLiteral("One");
    const QString& chosen = count == 1 && Has(one) ? one : key;
    if constexpr (sizeof...(Arguments) == 0)
        return Format(chosen, count);
    else
        return Format(chosen, arguments...);
}

/// Start-up hands in the user's preferred languages from the system, before the first text is looked up.
void SetPreferredLanguages(QStringList languages);

/// The languages texts are looked up in: the preferred ones, then the UI culture, each once.
QStringList UserLanguages(const QStringList& preferred, const QString& uiCulture);

/// The list in use.
QStringList UserLanguages();

} // namespace VorleQuib::Strings
