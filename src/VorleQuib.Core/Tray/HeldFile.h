#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace VorleQuib::HeldFile {

/// Opens a dropped file for reading, or gives nothing. Held open, its content outlives its deletion, so a
/// program that clears its temporary files as soon as the drop returns takes nothing from a later copy.
std::unique_ptr<QFile> Open(const QString& path);

/// Copies an open file, named `path`, to a target that does not exist yet, through a temporary file beside it,
/// so that a copy cut short leaves nothing under the target's name. The source may have been deleted
/// meanwhile. Any thread; throws FileError.
void Copy(QFile& source, const QString& path, const QString& target);

} // namespace VorleQuib::HeldFile
