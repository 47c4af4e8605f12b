#pragma once

#include <QStringList>

namespace VorleQuib::Elevation {

/// Starts `program` with administrator rights, asking the user as the system does, and returns at once once
/// the new process runs: 0 then, or the system's error code (1223 when the user declined the prompt on
/// Windows). The Linux desktop has no such rights for one program (every client of the display may already
/// read and drive every other window), so there it never starts anything and returns 95 (not supported).
int Start(const QString& program, const QStringList& arguments);

} // namespace VorleQuib::Elevation
