#include "VorleQuib.Platform/ProcessInfo/Linux/ProcStat.h"

#include <QFile>

namespace VorleQuib::ProcStat {

std::optional<QList<QByteArray>> FieldsAfterName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    // The name in parentheses may hold blanks and parentheses of its own; the fields after it do not.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    return text.mid(close + 2).split(' ');
}

} // namespace VorleQuib::ProcStat
