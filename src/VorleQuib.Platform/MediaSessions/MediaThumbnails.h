#pragma once

#include "VorleQuib.Platform/MediaSessions/MediaSessions.h"

#include <QUrl>

namespace VorleQuib::MediaThumbnails {

/// The artwork bytes behind an address that a player gives: a local file, or an http(s) download that gives up
/// after a while and refuses images larger than any artwork needs. None for an empty or unknown address.
MediaThumbnail FromUrl(const QUrl& url);

} // namespace VorleQuib::MediaThumbnails
