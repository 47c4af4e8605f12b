#include "VorleQuib.Platform/PseudoConsole/PseudoConsole.h"

#include <algorithm>

namespace VorleQuib {

std::pair<int, int> PseudoConsole::ClampSize(int columns, int rows)
{
    return {std::clamp(columns, 2, 32767), std::clamp(rows, 1, 32767)};
}

QStringList PseudoConsole::Environment(const QStringList& current, const std::map<QString, QString>& overrides,
                                       bool ignoreCase)
{
    const Qt::CaseSensitivity sensitivity = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto less = [sensitivity](const QString& a, const QString& b) {
        return a.compare(b, sensitivity) < 0;
    };
    std::map<QString, QString, decltype(less)> entries(less);
    for (const QString& entry : current) {
        // "=C:=C:\\" style entries of Windows start with "=": their name is empty and they are skipped.
        const qsizetype equals = entry.indexOf(u'=', 1);
        const QString name = equals < 0 ? entry : entry.left(equals);
        if (name.isEmpty() || name.startsWith(u'='))
            continue;
        entries.erase(name);
        entries.emplace(name, equals < 0 ? QString() : entry.mid(equals + 1));
    }
    // The program keeps its web views' data in a folder of its own; a shell and what it starts must not.
    entries.erase(QStringLiteral("WEBVIEW2_USER_DATA_FOLDER"));
    for (const auto& [name, value] : overrides) {
        entries.erase(name);
        entries.emplace(name, value);
    }
    QStringList block;
    for (const auto& [name, value] : entries)
        block << name + u'=' + value;
    return block;
}

} // namespace VorleQuib
