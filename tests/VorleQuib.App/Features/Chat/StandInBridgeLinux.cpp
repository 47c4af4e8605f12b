#include "StandInBridge.h"

#include <QFile>

namespace VorleQuib {

QStringList StandInArguments()
{
    QFile file("/proc/self/cmdline");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments.append(QString::fromLocal8Bit(argument));
    if (!arguments.isEmpty() && arguments.back().isEmpty())
        arguments.removeLast();
    return arguments;
}

} // namespace VorleQuib
