/*
 * Answers text lookups from one catalogue and one language list, both built on the first lookup
 * and shared by all threads afterwards. SetPreferredLanguages has to run before that, because the
 * list is copied into the Lookup once and a later call does not change what Get uses.
 */
#include "VorleQuib.Core/Basics/Strings.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/StringCatalog.h"

#include <QLocale>

#include <mutex>
#include <set>

namespace VorleQuib::Strings {
namespace {

void ReportMissing(const QString& key)
{
    static std::mutex lock;
    static std::set<QString> reported;
    const std::scoped_lock guard(lock);
    // insert tells whether the key was new, which limits the log to one line per key.
    if (reported.insert(key).second)
        Log::Info("strings: no text for {0}", key);
}

} // namespace

namespace {

struct Lookup {
    StringCatalog Catalog;
    QStringList Languages;
};

std::mutex preferredLock;
QStringList preferred;

/// Set up on first use and read-only after that.
const Lookup& Shared()
{
    // A local static is initialised once even when several threads arrive together; the others
    // wait for it.
    static const Lookup lookup = [] {
        // Qt writes "de_DE", while the catalogue's lookup splits tags at dashes.
        QString culture = QLocale::system().name().replace('_', '-');
        // The POSIX locale names no language.
        if (culture == u"C" || culture == u"POSIX")
            culture.clear();
        const std::scoped_lock guard(preferredLock);
        return Lookup{StringCatalog::LoadFolder(AppPaths::Program("Strings")),
                      UserLanguages(preferred, culture)};
    }();
    return lookup;
}

} // namespace

QString Get(const QString& key)
{
    const Lookup& lookup = Shared();
    if (!lookup.Catalog.Entries.contains(key))
        ReportMissing(key);
    return lookup.Catalog.Get(key, lookup.Languages);
}

bool Has(const QString& key)
{
    return Shared().Catalog.Entries.contains(key);
}

void SetPreferredLanguages(QStringList languages)
{
    const std::scoped_lock guard(preferredLock);
    preferred = std::move(languages);
}

QStringList UserLanguages(const QStringList& preferred, const QString& uiCulture)
{
    QStringList languages = preferred;
    languages += uiCulture;
    // Takes out an empty culture, as the POSIX locale gives.
    languages.removeAll(QString());
    languages.removeDuplicates();
    return languages;
}

QStringList UserLanguages()
{
    return Shared().Languages;
}

} // namespace VorleQuib::Strings
