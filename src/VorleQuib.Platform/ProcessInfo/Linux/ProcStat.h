#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace VorleQuib::ProcStat {

/// The fields of a process's or thread's "stat" file of /proc after its name, so that field N of the file (from
/// 1) is at index N - 3; nothing when the file is gone (the process or thread ended) or unreadable.
std::optional<QList<QByteArray>> FieldsAfterName(const QString& path);

} // namespace VorleQuib::ProcStat
