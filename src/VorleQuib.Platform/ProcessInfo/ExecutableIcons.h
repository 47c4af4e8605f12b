#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QImage>
#include <QString>

#include <optional>

/// The pictures that stand for programs. Each call blocks, so it is made off the UI thread; failures throw
/// Error.
namespace VorleQuib::ExecutableIcons {

/// The icon of the program at `path`, at about `size` pixels; nothing when it has none.
std::optional<QImage> ForExecutable(const QString& path, int size);

/// The logo of a packaged application, by its user model identifier, at `size` x `size` pixels. Throws where
/// the system has no packaged applications.
std::optional<QImage> ForPackagedApp(const QString& appUserModelId, int size);

} // namespace VorleQuib::ExecutableIcons
