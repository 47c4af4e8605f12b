/*
 * Manages the folder of an installed copy: finds it from a program's path, installs a waiting
 * release into it and clears what is no longer needed. The object holds just the root path; the
 * current version and the pending release are read from disk at each call. SetPending records a
 * release, PendingRelease reads that record back and verifies the archive, and ApplyPending
 * unpacks it and rewrites "current" once the new folder is in place. FinishUpdate wraps
 * ApplyPending so that a failed install ends in a log line and the launcher can still be started.
 */
#include "VorleQuib.Core/Updates/InstalledCopy.h"

#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <zip.h>

namespace VorleQuib {

namespace {

constexpr QStringView VersionPrefix = u"app-";
constexpr QStringView PartialSuffix = u".partial";
constexpr QStringView PendingName = u"pending.json";

QString Join(const QString& folder, QStringView name)
{
    return folder + u'/' + name.toString();
}

// Stops at the first bad entry and leaves behind what it had already written, so the caller must
// unpack into a folder it can throw away. Faults of the package throw UpdateError, failed writes
// throw FileError.
void Unzip(const QString& archive, const QString& folder)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        throw UpdateError("the package is not a readable archive");
    // Discarding closes the archive without writing anything back, on the normal path and on every
    // throw below.
    const auto close = qScopeGuard([zip] { zip_discard(zip); });
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* raw = zip_get_name(zip, zip_uint64_t(index), 0);
        // An entry without a name becomes an empty string, which the next check refuses.
        const QString name = QString::fromUtf8(raw ? raw : "");
        if (!IsContainedArchivePath(name))
            throw UpdateError("the package holds \"" + name + "\", which lies outside its folder");
        const QString path = Join(folder, name);
        if (name.endsWith(u'/')) {
            QDir().mkpath(path);
            continue;
        }
        // An archive may list a file without an entry for its folder, so the parent folder is made
        // here as well.
        QDir().mkpath(QFileInfo(path).absolutePath());
        zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!entry)
            throw UpdateError("the package's entry \"" + name + "\" cannot be read");
        const auto closeEntry = qScopeGuard([entry] { zip_fclose(entry); });
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileError("cannot write " + path + ": " + out.errorString());
        QByteArray buffer(256 * 1024, Qt::Uninitialized);
        for (;;) {
            const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0)
                throw UpdateError("the package's entry \"" + name + "\" is damaged");
            if (read == 0)
                break;
            if (out.write(buffer.constData(), read) != read)
                throw FileError("cannot write " + path + ": " + out.errorString());
        }
        // QFile buffers its writes. Without the flush, a full disk could first show when the
        // destructor closes the file, where the error would be lost.
        if (!out.flush())
            throw FileError("cannot write " + path + ": " + out.errorString());
        // Programs of a system with permission bits keep them.
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // The upper 16 bits hold the Unix mode. 0755 & 0111 is not zero, so the file becomes
        // executable; 0644 & 0111 is zero and leaves it alone. One execute bit is enough to set
        // all three.
        if (zip_file_get_external_attributes(zip, zip_uint64_t(index), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111))
            out.setPermissions(out.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
}

} // namespace

bool IsContainedArchivePath(const QString& name)
{
    // A colon is refused anywhere in the name, which covers drives such as "C:x".
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return false;
    // Both separators split on every system, so "a\..\b" is refused too. A whole part must equal
    // "..", so "a..b" passes.
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part == u"..")
            return false;
    return true;
}

std::optional<InstalledCopy> InstalledCopy::Locate(const QString& programFolder)
{
    // For ".../app-1.0.2" the file name is "app-1.0.2" and the absolute path is its parent, the
    // root. A trailing slash would leave the file name empty, and no copy would be found.
    const QFileInfo folder(programFolder);
    if (!folder.fileName().startsWith(VersionPrefix))
        return std::nullopt;
    InstalledCopy copy(folder.absolutePath());
    if (!QFileInfo::exists(Join(copy.root_, u"current")))
        return std::nullopt;
    return copy;
}

QString InstalledCopy::StartingProgram(const QString& program)
{
    const QFileInfo file(program);
    // Only a program directly inside the version folder is recognised; one in a subfolder is
    // returned unchanged.
    if (const auto copy = Locate(file.absolutePath()))
        return Join(copy->Root(), file.fileName());
    return program;
}

QString InstalledCopy::StartingProgram()
{
    return StartingProgram(QCoreApplication::applicationFilePath());
}

std::optional<QString> InstalledCopy::CurrentVersion() const
{
    try {
        const auto text = Files::Read(Join(root_, u"current"));
        // Trimming removes the line end that ApplyPending writes. An unreadable file and a blank
        // one both end as no version.
        const QString version = text ? QString::fromUtf8(*text).trimmed() : QString();
        if (!version.isEmpty())
            return version;
    } catch (const FileError&) {
    }
    return std::nullopt;
}

QString InstalledCopy::VersionFolder(const QString& version) const
{
    return Join(root_, VersionPrefix.toString() + version);
}

QString InstalledCopy::PackagesFolder() const
{
    return Join(root_, u"packages");
}

QString InstalledCopy::PackagePath(const ReleasePackage& release) const
{
    return Join(PackagesFolder(), release.File);
}

// Each call hashes the whole archive if its size fits, so it is not a cheap query. An empty or
// unreadable `running` counts as older than any readable release.
std::optional<ReleasePackage> InstalledCopy::PendingRelease(const QString& running) const
{
    std::optional<QByteArray> bytes;
    try {
        bytes = Files::Read(Join(PackagesFolder(), PendingName));
    } catch (const FileError&) {
    }
    if (!bytes)
        return std::nullopt;
    try {
        const auto releases = ReleaseFeed::Parse(*bytes);
        // The version is compared before Verify, so a release that is already installed costs no
        // hashing.
        if (releases.size() != 1 || !ReleaseFeed::IsNewer(releases[0].Version, running) ||
            ReleaseFeed::Verify(PackagePath(releases[0]), releases[0]))
            return std::nullopt;
        return releases[0];
    } catch (const UpdateError&) {
        return std::nullopt;
    }
}

void InstalledCopy::SetPending(const ReleasePackage& release) const
{
    // Written in the feed's own format, so that PendingRelease can read it through
    // ReleaseFeed::Parse with the same checks.
    Json entry = Json::Object{};
    entry.Set("version", release.Version.toStdString());
    entry.Set("file", release.File.toStdString());
    entry.Set("size", Json(double(release.Size)));
    entry.Set("sha256", release.Sha256.toStdString());
    Json list = Json::Array{};
    list.Append(std::move(entry));
    Json document = Json::Object{};
    document.Set("releases", std::move(list));
    const std::string text = document.Write();
    Files::Replace(Join(PackagesFolder(), PendingName), QByteArrayView(text.data(), qsizetype(text.size())));
}

ReleasePackage InstalledCopy::ApplyPending(const QString& programName) const
{
    const QString running = CurrentVersion().value_or(QString());
    const auto release = PendingRelease(running);
    if (!release)
        throw UpdateError("no verified release newer than " + running + " waits to be installed");
    // Checked again just before unpacking: the file is read in the same run that unpacks it.
    if (const auto mismatch = ReleaseFeed::Verify(PackagePath(*release), *release))
        throw UpdateError(*mismatch);

    const QString target = VersionFolder(release->Version);
    const QString staging = target + PartialSuffix.toString();
    // Files left by an interrupted install would otherwise mix with those of this package.
    QDir(staging).removeRecursively();
    Unzip(PackagePath(*release), staging);
    // Tested while the files are still in staging, so a package without the program never replaces
    // a version folder.
    if (!QFileInfo(Join(staging, programName)).isFile()) {
        QDir(staging).removeRecursively();
        throw UpdateError("the package holds no " + programName);
    }
    // The rename needs a free name. The pending release is strictly newer than the current
    // version, so this is not the folder that "current" names.
    QDir(target).removeRecursively();
    if (!QDir().rename(staging, target))
        throw FileError("cannot move " + staging + " to " + target);
    // The switch comes after the folder is complete under its final name; a throw before this line
    // leaves the old version current.
    Files::Replace(Join(root_, u"current"), (release->Version + u'\n').toUtf8());
    // If the process stops before this removal, the record does no harm: its version is no longer
    // newer than the current one, so PendingRelease ignores it.
    QFile::remove(Join(PackagesFolder(), PendingName));
    QFile::remove(PackagePath(*release));
    return *release;
}

QString InstalledCopy::FinishUpdate(bool programEnded, const QString& programName) const
{
    const QString current = CurrentVersion().value_or(QString());
    if (!programEnded) {
        Log::Info("updater: nothing installed; {0} starts as it is", current);
    } else {
        try {
            Log::Info("updater: installed {0}", ApplyPending(programName).Version);
        } catch (const std::exception& error) {
            Log::Info("updater: install failed: {0}; {1} starts as it is", Describe(error), current);
        }
    }
    return Join(root_, programName);
}

void InstalledCopy::RemovePackagesExcept(const std::optional<ReleasePackage>& keep) const
{
    const QString folder = PackagesFolder();
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // Without `keep`, "pending.json" goes as well, since it would name an archive that is
        // being removed.
        if (keep && (entry.fileName() == PendingName || entry.fileName() == keep->File))
            continue;
        // A link to a folder is removed as a link; its target is not emptied.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void InstalledCopy::RemoveOldVersions(const QString& runningFolder) const
{
    const auto current = CurrentVersion();
    // Without a current version there is no telling which folder must stay, so none is removed.
    if (!current)
        return;
    const QString keep = VersionPrefix.toString() + *current;
    // Canonical paths let the running folder match even when it was reached through a link or
    // written differently.
    const QString running = QFileInfo(runningFolder).canonicalFilePath();
    for (const QString& name : QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = Join(root_, name);
        // With 1.0.3 current, "app-1.0.2" and "app-1.0.4.partial" go and "app-1.0.3" stays. The
        // prefix test spares other folders such as "packages".
        if (name.startsWith(VersionPrefix) && name != keep && QFileInfo(folder).canonicalFilePath() != running)
            QDir(folder).removeRecursively();
    }
}

} // namespace VorleQuib
