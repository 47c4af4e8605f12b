#pragma once

#include <QString>

namespace VorleQuib::RuntimeFolder {

/// `name` beside the user's other runtime files, so that it is per user and per session of the system; the data
/// folder where the system names no runtime folder. The folder is made.
QString Path(const QString& name);

} // namespace VorleQuib::RuntimeFolder
