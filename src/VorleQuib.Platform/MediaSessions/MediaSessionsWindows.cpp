// The system's media sessions on Windows: the global system media transport controls' session manager.

#include "VorleQuib.Platform/MediaSessions/MediaSessions.h"

#include "VorleQuib.Platform/MediaSessions/Windows/WinRTMediaSessions.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

namespace VorleQuib {

void MediaSessionManager::Request(std::function<void(std::unique_ptr<MediaSessionManager>, QString)> done)
{
    WinRT::Initialise();
    WinRT::Hresult error = WinRT::Results::Ok;
    auto statics = WinRT::GetFactory<WinRT::Media::SessionManagerStatics>(
        QString::fromUtf16(WinRT::Media::SessionManagerStatics::ClassName), &error);
    RequestWinRTMediaSessions(std::move(statics),
                              "the session manager is unavailable: " + WinRT::FormatResult(error),
                              std::move(done));
}

} // namespace VorleQuib
