// The system's media sessions on Windows come from the global system media transport controls' session
// manager. Its statics are asked for here; a system without them (Wine has none) says so, and the service takes
// its failure path.

#include "VorleQuib.Platform/MediaSessions/MediaSessions.h"

#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include <QTimer>

namespace VorleQuib {
namespace WinRT {

struct MediaSessionManagerStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("2050c4ee-11a0-57de-aed7-c97c70338245");
    static constexpr const char16_t* ClassName =
        u"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";

    virtual Hresult RequestAsync(AsyncOperation** operation) = 0;

protected:
    ~MediaSessionManagerStatics() = default;
};

} // namespace WinRT

void MediaSessionManager::Request(std::function<void(std::unique_ptr<MediaSessionManager>, QString)> done)
{
    WinRT::Initialise();
    WinRT::Hresult error = WinRT::Results::Ok;
    const auto statics = WinRT::GetFactory<WinRT::MediaSessionManagerStatics>(
        QString::fromUtf16(WinRT::MediaSessionManagerStatics::ClassName), &error);
    const QString why = statics ? QStringLiteral("the session manager's translation is not part of this build")
                                : "the session manager is unavailable: " + WinRT::FormatResult(error);
    QTimer::singleShot(0, [done = std::move(done), why] { done(nullptr, why); });
}

} // namespace VorleQuib
