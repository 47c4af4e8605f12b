#pragma once

#include "VorleQuib.App/Features/Media/Mixer/IconTask.h"
#include "VorleQuib.Core/Basics/Time.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

/// Where icons come from: the system's, unless a test gives others. Each runs off the UI thread.
struct Sources {
    /// Nothing, with the system's error code, when the process has no readable executable.
    std::function<std::optional<QString>(std::int32_t processId, std::uint32_t* error)> ImagePath;
    std::function<std::vector<std::int32_t>(const QString& name)> ProcessesNamed;
    std::function<std::optional<QImage>(const QString& path, int size)> ForExecutable;
    std::function<std::optional<QImage>(const QString& appUserModelId, int size)> ForPackagedApp;
    /// The waits before the settled icon's attempts, after a first icon and after none.
    std::vector<Seconds> WaitsAfterIcon{3s};
    std::vector<Seconds> WaitsAfterNone{3s, 6s, 12s, 24s, 48s};
};

/// Replaces the sources and empties the cache (tests).
void Use(Sources sources);

} // namespace AppIcons
} // namespace VorleQuib
