#pragma once

#include "VorleQuib.Core/Tray/PathRules.h"

#include <QString>
#include <QStringList>

/// The folders that dropped text and pasted pictures are written to before the tray takes its copy:
/// "VorleQuibTemp" in the temporary folder, a new folder of 32 hexadecimal digits each time. A run that ends
/// during a copy leaves its folder behind, and the next run clears it. Any thread.
namespace VorleQuib::StagingFolders {

/// "VorleQuibTemp" in the temporary folder.
QString Root(const QString& temporaryFolder);

/// A fresh folder in Root, not created yet; it is this run's own, which ClearLeftovers leaves alone.
QString New(const QString& temporaryFolder);

/// Deletes the staging folders that earlier runs left: every folder in Root named as New names them that this
/// run did not make and that holds none of the paths in `keep` (the tray's entries). Nothing else in Root is
/// touched. Returns the folders deleted.
QStringList ClearLeftovers(const QString& temporaryFolder, const QStringList& keep,
                           const PathRules& rules = PathRules::ThisSystem());

} // namespace VorleQuib::StagingFolders
