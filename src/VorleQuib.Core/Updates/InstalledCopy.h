#pragma once

#include "VorleQuib.Core/Updates/ReleaseFeed.h"

#include <QString>

#include <optional>

namespace VorleQuib {

/// An installed copy of the program and its folder:
///   current            the version that starts, one line
///   VorleQuib(.exe)    the launcher, which starts that version with the arguments it was given
///   app-1.0.2/         each version's program folder
///   packages/          downloaded releases and "pending.json", the one that waits for a restart
/// Switching versions rewrites "current" in one step, so that whenever the process is stopped one complete
/// version is named there.
class InstalledCopy {
public:
    /// The copy that holds this program folder; nothing for a program that was not installed (a build folder).
    static std::optional<InstalledCopy> Locate(const QString& programFolder);
    /// What starts `program` as the user starts it: for a program of an installed copy the copy's launcher (of
    /// the same file name), which outlives every version, so that launch at login survives an update; any
    /// other program itself.
    static QString StartingProgram(const QString& program);
    /// StartingProgram of this process's program.
    static QString StartingProgram();

    explicit InstalledCopy(QString root) : root_(std::move(root)) {}

    const QString& Root() const { return root_; }
    /// What "current" names; nothing when it is missing or empty.
    std::optional<QString> CurrentVersion() const;
    QString VersionFolder(const QString& version) const;
    QString PackagesFolder() const;

    /// The verified download that waits to be installed and is newer than `running`; nothing otherwise.
    std::optional<ReleasePackage> PendingRelease(const QString& running) const;
    /// Throws FileError.
    void SetPending(const ReleasePackage& release) const;
    QString PackagePath(const ReleasePackage& release) const;

    /// Unpacks the pending release into its own folder, checks it and makes it current. Throws UpdateError or
    /// FileError; the current version stays as it was then.
    ReleasePackage ApplyPending(const QString& programName) const;

    /// Empties the packages folder but for `keep`, the release that waits for a restart, and its
    /// "pending.json": what a failed, damaged, superseded or already installed download left. What is still in
    /// use stays for the next time.
    void RemovePackagesExcept(const std::optional<ReleasePackage>& keep) const;

    /// The updater's work once it has waited for the program that asked for it: installs the release that
    /// waits when that program has ended, and leaves everything as it is when it has not (both versions cannot
    /// be in use at once); logs which it was. Returns the launcher, which then starts the current version.
    QString FinishUpdate(bool programEnded, const QString& programName) const;

    /// Removes the folders of versions other than the current one and what an interrupted install left, but
    /// never `runningFolder`, the folder of the program that asks (which may be an older version started
    /// directly). What is still in use stays for the next time.
    void RemoveOldVersions(const QString& runningFolder) const;

private:
    QString root_;
};

/// Whether a name from an archive stays inside the folder it is unpacked into: relative, without "..", without
/// a drive.
bool IsContainedArchivePath(const QString& name);

} // namespace VorleQuib
