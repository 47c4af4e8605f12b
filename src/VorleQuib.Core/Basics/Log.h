#pragma once

#include "VorleQuib.Core/Basics/Format.h"

#include <functional>

/// The program's one text log. Safe from any thread; never fails.
namespace VorleQuib::Log {

/// Empties the file and sends all further lines to it. Start-up calls it only once it knows that it is the only
/// copy, so that a second start leaves the first one's log alone; earlier lines are kept until then.
void Open(const QString& path);

/// "vorlequib.log" in the "logs" folder of the data folder.
QString DefaultPath();

void Info(const QString& message) noexcept;

/// Log::Info("tray: cannot open {0}: {1}", path, error.what())
template <class First, class... Rest>
void Info(const QString& pattern, const First& first, const Rest&... rest) noexcept
{
    Info(Format(pattern, first, rest...));
}

/// Also hands every message to `listener`, on the thread that logs it. An empty function ends that.
void Listen(std::function<void(const QString&)> listener);

} // namespace VorleQuib::Log
