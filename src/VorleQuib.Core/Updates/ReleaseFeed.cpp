/*
 * Turns the bytes of a feed into checked releases, picks the newest one and compares a package
 * with the size and hash it should have. Parse refuses the whole feed when one entry is bad, so
 * later steps can rely on plain file names and well-formed hashes. All ordering goes through
 * ReadVersion, and Verify leaves its verdict to Compare, which also serves callers that hashed the
 * bytes themselves. Nothing is kept between calls.
 */
#include "VorleQuib.Core/Updates/ReleaseFeed.h"

#include "VorleQuib.Core/Json/Json.h"

#include <QCryptographicHash>
#include <QFile>
#include <QVersionNumber>

namespace VorleQuib::ReleaseFeed {

namespace {

// "v1.0.3" loses its "v" and is read to the end. "1.0.3-beta" stops at index 5 of 10 and gives
// nothing. Normalizing drops trailing zeros, so "1.0" and "1.0.0" compare as equal.
std::optional<QVersionNumber> ReadVersion(const QString& text)
{
    QString plain = text.trimmed();
    if (plain.startsWith(u'v', Qt::CaseInsensitive))
        plain.remove(0, 1);
    qsizetype rest = -1;
    const QVersionNumber version = QVersionNumber::fromString(plain, &rest);
    // A pre-release or build suffix is not ours to order: such a version is not offered.
    if (version.isNull() || rest != plain.size())
        return std::nullopt;
    return version.normalized();
}

/// A name without folders, so that it cannot reach outside the feed's folder or address.
bool IsPlainFileName(const QString& name)
{
    // "?", "#" and "%" are refused because they have a meaning of their own in a web address.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(u':') && !name.contains(u'?') && !name.contains(u'#') && !name.contains(u'%');
}

// A missing field and one of another type both give an empty string, which the checks in Parse
// then refuse.
QString Text(const Json& entry, std::string_view name)
{
    const Json* value = entry.Find(name);
    const auto text = value ? value->AsString() : std::nullopt;
    return text ? QString::fromUtf8(text->data(), qsizetype(text->size())) : QString();
}

} // namespace

QString FileName(const QString& system)
{
    return QStringLiteral("releases-") + system + QStringLiteral(".json");
}

std::vector<ReleasePackage> Parse(QByteArrayView bytes)
{
    const auto document = Json::TryParse(std::string_view(bytes.data(), size_t(bytes.size())));
    const Json* list = document && document->IsObject() ? document->Find("releases") : nullptr;
    if (!list || !list->IsArray())
        throw UpdateError("the release feed is not readable");
    std::vector<ReleasePackage> releases;
    // An empty list is valid and gives no releases.
    for (const Json& entry : list->Items()) {
        if (!entry.IsObject())
            throw UpdateError("the release feed holds an entry that is not a release");
        // Lower case here lets Compare match hashes byte for byte.
        ReleasePackage release{Text(entry, "version"), Text(entry, "file"), 0,
                               Text(entry, "sha256").toLatin1().toLower()};
        const Json* size = entry.Find("size");
        // A missing or non-integer size becomes -1 and fails the test for a positive size below.
        release.Size = size ? size->AsInteger().value_or(-1) : -1;
        if (!ReadVersion(release.Version))
            throw UpdateError("the release feed holds the unreadable version \"" + release.Version + "\"");
        if (!IsPlainFileName(release.File))
            throw UpdateError("the release feed names the file \"" + release.File + "\" outside its folder");
        // fromHex skips characters that are not hexadecimal, so a bad digit makes the round trip
        // shorter than the 64 characters given.
        if (release.Size <= 0 || release.Sha256.size() != 64 ||
            QByteArray::fromHex(release.Sha256).toHex() != release.Sha256)
            throw UpdateError("the release feed gives no size or SHA-256 for " + release.File);
        releases.push_back(std::move(release));
    }
    return releases;
}

bool IsNewer(const QString& candidate, const QString& current)
{
    const auto later = ReadVersion(candidate);
    const auto now = ReadVersion(current);
    // Segments compare as numbers, so "1.0.10" is later than "1.0.9". An unreadable current
    // version loses to any readable candidate.
    return later && (!now || *later > *now);
}

QString Normalized(const QString& version)
{
    const auto read = ReadVersion(version);
    if (!read)
        return version.trimmed();
    QVersionNumber padded = *read;
    // "v2" becomes "2.0.0", and "0.0.0", which normalizes to no segments, is padded back. A fourth
    // segment that is not zero stays.
    while (padded.segmentCount() < 3)
        padded = QVersionNumber(QList<int>(padded.segments()) << 0);
    return padded.toString();
}

std::optional<ReleasePackage> Newest(const std::vector<ReleasePackage>& releases, const QString& current)
{
    // Only a strictly newer release replaces the best so far, so the first of two equal versions
    // wins.
    const ReleasePackage* best = nullptr;
    for (const ReleasePackage& release : releases)
        if (IsNewer(release.Version, current) && (!best || IsNewer(release.Version, best->Version)))
            best = &release;
    if (!best)
        return std::nullopt;
    ReleasePackage found = *best;
    found.Version = Normalized(found.Version);
    return found;
}

std::optional<QString> Verify(const QString& path, const ReleasePackage& release)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "cannot read " + path + ": " + file.errorString();
    // A file of the wrong size is not worth reading.
    if (file.size() != release.Size)
        return Compare(file.size(), {}, release);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads from the device up to its end, so the package need not fit in memory; false means that
    // reading failed.
    if (!hash.addData(&file))
        return "cannot read " + path + ": " + file.errorString();
    return Compare(file.size(), hash.result().toHex(), release);
}

std::optional<QString> Compare(qint64 size, const QByteArray& sha256, const ReleasePackage& release)
{
    // The size is tested first, so Verify can pass an empty hash when the size is already wrong.
    if (size != release.Size)
        return QStringLiteral("the package has %1 bytes where the feed gives %2").arg(size).arg(release.Size);
    if (sha256 != release.Sha256)
        return QStringLiteral("the package does not match the SHA-256 of the feed");
    return std::nullopt;
}

} // namespace VorleQuib::ReleaseFeed
