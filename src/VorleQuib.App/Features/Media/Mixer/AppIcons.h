#pragma once

#include "VorleQuib.App/Features/Media/Mixer/IconTask.h"

#include <QString>

#include <cstdint>

namespace VorleQuib {

/// The icons of the applications that play: of a media session's source application and of a process with a
/// sound session. Each key is loaded once and then served from a small cache. UI thread only.
namespace AppIcons {

/// The icon of a media session's source application: a desktop program by its executable name, or a packaged
/// application by its user model identifier (which holds "!").
IconTask::Ptr ForAppId(const QString& appId);
/// The icon of the process's executable; `key` is the mixer row's identifier.
IconTask::Ptr ForProcess(std::int32_t processId, const QString& key);
/// A later icon of the same process, for one that had none (or a provisional one) at first: tried again after 3
/// s, or after 3, 6, 12, 24 and 48 s when there was none. None when nothing newer came.
IconTask::Ptr ForProcessSettled(std::int32_t processId, const QString& key);

/// Empties the cache (tests).
void Forget();

} // namespace AppIcons
} // namespace VorleQuib
