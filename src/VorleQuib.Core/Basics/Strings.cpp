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
    if (reported.insert(key).second)
        Log::Info("strings: no text for {0}", key);
}

} // namespace

QString Get(const QString& key)
{
    static const StringCatalog catalog = StringCatalog::LoadFolder(AppPaths::Program("Strings"));
    static const QStringList languageList = UserLanguages();
    if (!catalog.Entries.contains(key))
        ReportMissing(key);
    return catalog.Get(key, languageList);
}

QStringList UserLanguages()
{
    QStringList languages = QLocale::system().uiLanguages();
    languages += QLocale::system().name().replace('_', '-');
    languages.removeAll(QString());
    languages.removeDuplicates();
    return languages;
}

} // namespace VorleQuib::Strings
