#pragma once

#include "VorleQuib.Platform/MediaSessions/MediaSessions.h"
#include "VorleQuib.Platform/MediaSessions/Windows/MediaSessionsAbi.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"

namespace VorleQuib {

/// The sessions of the system's session manager, translated; events come back on the UI thread.
std::unique_ptr<MediaSessionManager>
WinRTMediaSessionManager(WinRT::ComPtr<WinRT::Media::SessionManager> manager);

/// Asks the statics for the manager and hands it to `done` on the UI thread, or why there is none. Empty
/// statics fail with `unavailable`.
void RequestWinRTMediaSessions(WinRT::ComPtr<WinRT::Media::SessionManagerStatics> statics, QString unavailable,
                               std::function<void(std::unique_ptr<MediaSessionManager>, QString)> done);

/// 100 ns ticks since 1601 as an instant.
Instant InstantOfDateTime(WinRT::Media::DateTime time);

} // namespace VorleQuib
