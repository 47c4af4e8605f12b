/*
 * Supplies the track-link lookup with service addresses and the user's region, then passes the
 * resulting page to the caller. Resolve reads the addresses under the same names that AddDefaults
 * registers.
 */
#include "VorleQuib.App/Features/Media/TrackLinkService.h"

#include "VorleQuib.Core/Media/TrackLink.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"

#include <QLocale>

namespace VorleQuib {

void TrackLinkService::AddDefaults()
{
    ServiceAddressTable& addresses = ServiceAddresses();
    addresses.AddDefault(SpotifyName, QUrl(QStringLiteral("https://open.spotify.com")));
    addresses.AddDefault(CatalogueName, QUrl(QStringLiteral("https://itunes.apple.com")));
    addresses.AddDefault(WebSearchName, QUrl(QStringLiteral("https://music.apple.com")));
}

void TrackLinkService::Resolve(QObject& owner, const MediaTrack& track, std::optional<double> duration,
                               std::function<void(const QUrl&)> done)
{
    // Read on each call, so a changed address applies from the next lookup on.
    const ServiceAddressTable& addresses = ServiceAddresses();
    const TrackLink::Hosts hosts{addresses.Get(SpotifyName), addresses.Get(CatalogueName),
                                 addresses.Get(WebSearchName)};
    const QLocale::Territory territory = QLocale::system().territory();
    // A locale without a particular territory yields no region at all; one set to Germany, for
    // example, yields "DE".
    const std::optional<QString> region =
        territory == QLocale::AnyTerritory ? std::nullopt : std::optional(QLocale::territoryToCode(territory));
    TrackLink::Resolve(owner, hosts, track, duration, TrackLink::Region(region),
                       [done = std::move(done)](QUrl page) { done(page); });
}

} // namespace VorleQuib
