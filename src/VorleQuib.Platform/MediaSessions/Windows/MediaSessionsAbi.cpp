/*
 * Works out the interface ids of the event handlers for the session manager and its sessions. Such
 * an id is derived from the signatures of the sender and argument classes, so the signatures built
 * here feed TypedEventHandlerIid, and Iids::Get keeps the results until the process ends.
 */
#include "VorleQuib.Platform/MediaSessions/Windows/MediaSessionsAbi.h"

#include "VorleQuib.Platform/WinRT/Events.h"

namespace VorleQuib::WinRT::Media {
namespace {

// A runtime class signature joins the full class name with the signature of its default interface,
// which is why the iid is needed too.
QByteArray ClassOf(const char* name, const Guid& defaultIid)
{
    return WinRT::Signature::Class(QByteArray("Windows.Media.Control.") + name,
                                   WinRT::Signature::Interface(defaultIid));
}

// Takes the iid as text, since no struct is declared for the argument classes; the braces give it
// the form it has inside a signature.
QByteArray ArgsOf(const char* name, const char* iid)
{
    return WinRT::Signature::Class(QByteArray("Windows.Media.Control.") + name, "{" + QByteArray(iid) + "}");
}

} // namespace

QByteArray SessionManager::Signature()
{
    return ClassOf("GlobalSystemMediaTransportControlsSessionManager", Iid);
}

QByteArray Session::Signature()
{
    return ClassOf("GlobalSystemMediaTransportControlsSession", Iid);
}

QByteArray MediaProperties::Signature()
{
    return ClassOf("GlobalSystemMediaTransportControlsSessionMediaProperties", Iid);
}

const Iids& Iids::Get()
{
    // The first call fills the table; C++ makes other threads that arrive meanwhile wait for it.
    static const Iids iids = [] {
        Iids made;
        const QByteArray manager = SessionManager::Signature();
        const QByteArray session = Session::Signature();
        made.SessionsChangedHandler = TypedEventHandlerIid(
            manager, ArgsOf("SessionsChangedEventArgs", "bbf0cd32-42c4-5a58-b317-f34bbfbd26e0"));
        made.CurrentSessionChangedHandler = TypedEventHandlerIid(
            manager, ArgsOf("CurrentSessionChangedEventArgs", "6969cb39-0bfa-5fe0-8d73-09cc5e5408e1"));
        made.MediaPropertiesChangedHandler = TypedEventHandlerIid(
            session, ArgsOf("MediaPropertiesChangedEventArgs", "7d3741cb-adf0-5cef-91ba-cfabcdd77678"));
        made.PlaybackInfoChangedHandler = TypedEventHandlerIid(
            session, ArgsOf("PlaybackInfoChangedEventArgs", "786756c2-bc0d-50a5-8807-054291fef139"));
        made.TimelinePropertiesChangedHandler = TypedEventHandlerIid(
            session, ArgsOf("TimelinePropertiesChangedEventArgs", "29033a2f-c923-5a77-bcaf-055ff415ad32"));
        return made;
    }();
    return iids;
}

} // namespace VorleQuib::WinRT::Media
