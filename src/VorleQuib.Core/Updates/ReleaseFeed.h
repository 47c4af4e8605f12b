#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace VorleQuib {

class UpdateError : public Error {
public:
    using Error::Error;
};

/// One release of the feed: the archive of the program's folder for one system.
struct ReleasePackage {
    QString Version;
    /// A plain file name beside the feed file.
    QString File;
    qint64 Size = 0;
    /// Lower-case hexadecimal.
    QByteArray Sha256;

    bool operator==(const ReleasePackage&) const = default;
};

/// The feed file that a feed folder or address holds for each system:
/// {"releases":[{"version":"1.0.3","file":"VorleQuib-1.0.3-windows.zip","size":123,"sha256":"…"}]}.
namespace ReleaseFeed {

/// "releases-windows.json" for "windows".
QString FileName(const QString& system);

/// The releases it lists. Throws UpdateError for a file that is not such a feed, or names a file outside its
/// folder.
std::vector<ReleasePackage> Parse(QByteArrayView bytes);

/// The newest release that is newer than `current`; never an older or the same version.
std::optional<ReleasePackage> Newest(const std::vector<ReleasePackage>& releases, const QString& current);

/// Whether `candidate` is a later version than `current`; a version that cannot be read is never later.
bool IsNewer(const QString& candidate, const QString& current);

/// The version as it is stored and shown: "1.0.3" for "v1.0.3" or "1.0.3.0".
QString Normalized(const QString& version);

/// Nothing when the file has the size and the SHA-256 of the release, otherwise why not.
std::optional<QString> Verify(const QString& path, const ReleasePackage& release);

/// Verify for what a download received: `size` bytes whose SHA-256 is `sha256` in lower-case hexadecimal.
std::optional<QString> Compare(qint64 size, const QByteArray& sha256, const ReleasePackage& release);

} // namespace ReleaseFeed
} // namespace VorleQuib
