#include "VorleQuib.Core/Basics/ClipboardRecords.h"

namespace VorleQuib {

namespace ClipboardText {

ClipboardSource SourceOfProcess(const ClipboardProcess& process)
{
    const QString path =
        !process.ImagePath.trimmed().isEmpty() ? process.ImagePath : process.ProcessName.trimmed();
    if (path.isEmpty())
        return {};
    QString name = FileNameOf(path);
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return {name, path};
}

QString FileNameOf(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && (path[end - 1] == u'\\' || path[end - 1] == u'/'))
        --end;
    const QString trimmed = path.left(end);
    const qsizetype slash = std::max(trimmed.lastIndexOf(u'\\'), trimmed.lastIndexOf(u'/'));
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

} // namespace ClipboardText

} // namespace VorleQuib
