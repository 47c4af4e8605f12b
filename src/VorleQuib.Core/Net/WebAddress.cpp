/*
 * Decides by scheme, host and port which addresses may be contacted, and prepares locations for
 * the log. The functions keep no state and build on each other: MayFollow starts with IsAllowed,
 * which asks IsLoopback about plain http. SameOrigin is a separate test, so a hop that MayFollow
 * accepts can still be another origin.
 */
#include "VorleQuib.Core/Net/WebAddress.h"

#include <QHostAddress>

namespace VorleQuib {

bool WebAddress::IsLoopback(const QUrl& address)
{
    const QString host = address.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses numeric addresses and looks no name up, so a host name other than
    // localhost ends as null here.
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

bool WebAddress::IsAllowed(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && IsLoopback(address));
}

bool WebAddress::MayFollow(const QUrl& start, const QUrl& hop)
{
    if (!IsAllowed(hop))
        return false;
    // Refuses only the step from https down to http: http on localhost may move to https, but not
    // the other way.
    return hop.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ||
           start.scheme().compare(u"https", Qt::CaseInsensitive) != 0;
}

bool WebAddress::SameOrigin(const QUrl& first, const QUrl& second)
{
    const auto port = [](const QUrl& address) {
        // A missing port counts as the scheme's usual one, so https without a port matches https
        // with 443.
        return address.port(address.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0 &&
           first.host().compare(second.host(), Qt::CaseInsensitive) == 0 && port(first) == port(second);
}

QString WebAddress::ForLog(const QString& location)
{
    const QUrl address(location.trimmed(), QUrl::TolerantMode);
    // A drive letter reads as a one-letter scheme: a path is no address.
    if (address.isValid() && address.scheme().size() >= 2)
        return address.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // What looks like an address but cannot be read as one may still hold a token.
    return location.contains(u"://") ? QStringLiteral("(address)") : location;
}

} // namespace VorleQuib
