#include "VorleQuib.Platform/Locale/PreferredLanguages.h"

namespace VorleQuib {
namespace {

/// "sr_RS.UTF-8@latin" gives "sr-RS"; nothing for the POSIX locale.
QString TagOf(QString locale)
{
    locale = locale.section('@', 0, 0).section('.', 0, 0).trimmed();
    if (locale == u"C" || locale == u"POSIX")
        return {};
    return locale.replace('_', '-');
}

} // namespace

QStringList Locale::FromPosixEnvironment(const std::function<QString(const char* name)>& variable)
{
    QStringList languages;
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = variable(name);
        if (!locale.isEmpty())
            break;
    }
    // As gettext does, the list is not used under the POSIX locale.
    const QString main = TagOf(locale);
    if (!main.isEmpty()) {
        for (const QString& entry : variable("LANGUAGE").split(':'))
            languages += TagOf(entry);
    }
    languages += main;
    languages.removeAll(QString());
    languages.removeDuplicates();
    return languages;
}

} // namespace VorleQuib
