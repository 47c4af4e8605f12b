/*
 * Makes the shared lyrics loader and the version text that goes into its user agent.
 */
#include "VorleQuib.App/Features/Media/LyricsService.h"

#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.Core/Media/LyricsLookup.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"

#include <QCoreApplication>
#include <QVersionNumber>

namespace VorleQuib {

QString LyricsService::VersionText(const QString& applicationVersion)
{
    const QVersionNumber version = QVersionNumber::fromString(applicationVersion);
    if (version.isNull())
        return {};
    // QVersionNumber reads missing parts as 0, so "2.1" gives "2.1.0"; a fourth part is dropped.
    return QStringLiteral("%1.%2.%3")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion());
}

LyricsLoader& LyricsService::Loader()
{
    // The static is initialised once even if several threads call at the same time. The loader is
    // never deleted, so its destructor can't run during static teardown at exit.
    static LyricsLoader* const loader = [] {
        const QString userAgent = LrclibRules::UserAgent(VersionText(QCoreApplication::applicationVersion()),
                                                         QStringLiteral(VORLEQUIB_HOME_PAGE_URL));
        auto provider = std::make_unique<LrclibLyricsProvider>(ServiceAddresses().Get(ServiceName), userAgent);
        return new LyricsLoader(std::move(provider), []() -> std::optional<double> {
            return MediaService::Instance().Position().Duration;
        });
    }();
    return *loader;
}

} // namespace VorleQuib
