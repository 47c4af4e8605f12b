/*
 * Carries an update in separate asynchronous steps: find a package that waits, read the feed,
 * fetch a package, start the updater. A folder feed is read and copied on the pool and a web feed
 * goes through the HTTP classes; both kinds of download meet in Downloaded, which verifies the
 * package before it is marked as pending. The installed copy, located once in the constructor,
 * gives the package its path, and without it only the feed check does real work. Results come back
 * through callbacks, so a caller must not take the return of a method for its end.
 */
#include "VorleQuib.App/Features/Updates/UpdateManager.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Net/FileDownload.h"
#include "VorleQuib.Core/Net/HttpClient.h"
#include "VorleQuib.Core/Net/WebAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

namespace VorleQuib {

namespace {

/// Beyond any feed file; a larger answer is not one.
constexpr qint64 MaxFeedBytes = 4 * 1024 * 1024;

/// ".exe" where programs have it, from the program's own name.
QString ProgramSuffix()
{
    // The case of the suffix does not matter: a program named "App.EXE" gives ".exe", one without
    // a suffix gives an empty string.
    return QFileInfo(QCoreApplication::applicationFilePath()).suffix().compare(u"exe", Qt::CaseInsensitive) == 0
               ? QStringLiteral(".exe")
               : QString();
}

// Runs on a pool thread, so progress is posted through `ui` and not called directly. Throws on a
// failed open, read or write and leaves the part already written behind; the failure callback in
// DownloadUpdates removes it.
void CopyWithProgress(const QString& from, const QString& to, qint64 size, const UiDispatcher& ui,
                      const std::function<void(int)>& progress)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw UpdateError("cannot read " + from + ": " + source.errorString());
    // QFile creates the file but not its folders, so opening the target would fail where the
    // packages folder does not exist yet.
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError("cannot write " + to + ": " + target.errorString());
    qint64 copied = 0;
    int reported = -1;
    // The block needs no initial content: only the bytes that a read has just filled are written.
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        // A negative count is an error and 0 is the end of the file. A read may fill only part of
        // the block, as the last one mostly does, so the write takes `read` bytes and not the
        // block's size.
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            throw UpdateError("cannot read " + from + ": " + source.errorString());
        if (read == 0)
            break;
        if (target.write(block.constData(), read) != read)
            throw FileError("cannot write " + to + ": " + target.errorString());
        copied += read;
        // Capped at 100 because the source may be larger than the feed says, and 0 for an unknown
        // size, which also avoids a division by zero. With a size of 1,000,000 the blocks give 26,
        // 52, 78 and 100.
        const int percent = size > 0 ? int(std::min<qint64>(100, copied * 100 / size)) : 0;
        // Posts only changes: a package of 100 MiB takes 400 blocks but at most 101 posts.
        // Starting from -1 lets the first 0 through.
        if (percent != reported) {
            reported = percent;
            ui.Post([progress, percent] { progress(percent); });
        }
    }
}

} // namespace

// A program folder without an installed copy is no error here: copy_ stays empty and the methods
// that need it answer accordingly. Only the feed can make the constructor throw.
UpdateManager::UpdateManager(const UpdateFeed& feed, const QString& programFolder)
    : feed_(feed), programFolder_(programFolder), copy_(InstalledCopy::Locate(programFolder))
{
    if (feed.Kind == UpdateFeedKind::None)
        throw UpdateError("no feed");
    if (feed.Kind == UpdateFeedKind::Folder) {
        const QUrl address(feed.Location);
        folder_ = address.scheme() == u"file" ? address.toLocalFile() : feed.Location;
        if (folder_.isEmpty())
            throw UpdateError("the feed \"" + WebAddress::ForLog(feed.Location) + "\" names no folder");
    } else if (!QUrl(feed.Location).isValid()) {
        // An empty location ends here too, since an empty QUrl is not valid.
        throw UpdateError("the feed \"" + WebAddress::ForLog(feed.Location) + "\" is not a web address");
    }
}

// Defined here, where FileDownload is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
UpdateManager::~UpdateManager() = default;

QString UpdateManager::FeedFileName()
{
    // Every system other than Windows reads the Linux feed.
    return ReleaseFeed::FileName(QSysInfo::productType() == u"windows" ? QStringLiteral("windows")
                                                                       : QStringLiteral("linux"));
}

QString UpdateManager::Address(const QString& file) const
{
    return feed_.Location + u'/' + file;
}

void UpdateManager::FindUpdatePendingRestart(const QString& current,
                                             std::function<void(std::optional<ReleasePackage>)> found)
{
    // Here `found` is called before the method returns; otherwise it is called later, when the
    // pool task has ended.
    if (!copy_) {
        found(std::nullopt);
        return;
    }
    // The task holds its own InstalledCopy and version, so it reads no member of the manager off
    // the UI thread. An error counts as nothing pending and is not reported.
    RunInBackground(
        *this,
        [copy = *copy_, current] {
            // Started anew, this version has no download running: what the folder holds beside the release that
            // waits is left over.
            auto pending = copy.PendingRelease(current);
            // Must follow the search, whose result names the one package to spare.
            copy.RemovePackagesExcept(pending);
            return pending;
        },
        found, [found](const std::exception&) { found(std::nullopt); });
}

void UpdateManager::CheckForUpdates(const QString& current,
                                    std::function<void(std::optional<ReleasePackage>)> found, Failed failed)
{
    // Both feed kinds call this inside a try, so an exception from parsing, from choosing the
    // release or from `found` itself ends in `failed`.
    const auto pick = [current, found](const QByteArray& bytes) {
        found(ReleaseFeed::Newest(ReleaseFeed::Parse(bytes), current));
    };
    const auto fail = [failed](const std::exception& error) { failed(QString::fromUtf8(error.what())); };
    if (feed_.Kind == UpdateFeedKind::Folder) {
        const QString path = folder_ + u'/' + FeedFileName();
        RunInBackground(
            *this,
            [path] {
                const auto bytes = Files::Read(path);
                if (!bytes)
                    throw UpdateError("the feed has no " + QFileInfo(path).fileName());
                return *bytes;
            },
            [pick, fail](const QByteArray& bytes) {
                // The pool task has already succeeded when the bytes are parsed here, so errors of
                // the parsing are caught on the spot.
                try {
                    pick(bytes);
                } catch (const std::exception& error) {
                    fail(error);
                }
            },
            fail);
        return;
    }
    HttpRequest request;
    request.Url = QUrl(Address(FeedFileName()));
    request.MaxBytes = MaxFeedBytes;
    Http::Send(*this, std::move(request), [pick, failed](HttpResponse response) {
        // The transport's own error text goes first; without one the status is named, such as "the
        // feed answered 404".
        if (!response.Succeeded()) {
            failed(response.Error.isEmpty() ? "the feed answered " + QString::number(response.Status)
                                            : response.Error);
            return;
        }
        try {
            pick(response.Body);
        } catch (const std::exception& error) {
            failed(QString::fromUtf8(error.what()));
        }
    });
}

void UpdateManager::DownloadUpdates(const ReleasePackage& release, std::function<void(int)> progress,
                                    std::function<void()> done, Failed failed)
{
    if (!copy_) {
        failed(QStringLiteral("this copy was not installed"));
        return;
    }
    // Downloaded works this path out again from the same release, so both kinds of feed must write
    // exactly here.
    const QString path = copy_->PackagePath(release);
    if (feed_.Kind == UpdateFeedKind::Folder) {
        const QString from = folder_ + u'/' + release.File;
        // Made on the UI thread and copied into the task, which uses it to send progress back.
        const UiDispatcher ui(*this);
        RunInBackground(
            *this,
            [from, path, size = release.Size, ui, progress] {
                CopyWithProgress(from, path, size, ui, progress);
            },
            [this, release, done, failed] {
                Downloaded(
                    release, [release](const QString& path) { return ReleaseFeed::Verify(path, release); },
                    done, failed);
            },
            [failed, path](const std::exception& error) {
                // Takes away whatever part was copied. If nothing was written yet, the remove
                // fails without effect.
                QFile::remove(path);
                failed(QString::fromUtf8(error.what()));
            });
        return;
    }
    FileDownload::Options options;
    // A little more than the feed gives is enough to tell a wrong file.
    options.MaxBytes = release.Size + 1;
    // Held as a member because the transfer outlives this call. The assignment destroys a download
    // object still held from before.
    download_ = std::make_unique<FileDownload>(
        QUrl(Address(release.File)), path, options,
        [progress, last = -1](std::optional<double> fraction) mutable {
            // An unknown fraction shows as 0, and the cast drops decimals: 0.427 becomes 42.
            const int percent = fraction ? int(std::clamp(*fraction, 0.0, 1.0) * 100) : 0;
            // std::exchange stores the new value and returns the old one, so a repeated percentage
            // is dropped in one step. `last` lives in the mutable lambda and starts at -1, which
            // lets the first 0 through.
            if (percent != std::exchange(last, percent))
                progress(percent);
        },
        [this, release, done, failed](std::optional<QString> error) {
            // Posted and not done at once, because this callback belongs to the download and would
            // be destroyed while it runs. The later turn also keeps download_ valid for Received
            // and Sha256 below.
            Post(*this, [this] { download_.reset(); });
            if (error) {
                failed(*error);
                return;
            }
            // The download hashed what it wrote: the file need not be read again.
            const qint64 received = download_->Received();
            const QByteArray sha256 = download_->Sha256();
            Downloaded(
                release,
                [received, sha256, release](const QString&) {
                    return ReleaseFeed::Compare(received, sha256, release);
                },
                done, failed);
        });
    download_->Start();
}

void UpdateManager::Downloaded(const ReleasePackage& release, Verification verify, std::function<void()> done,
                               Failed failed)
{
    // The package is unpacked only once it matches the feed; checking a copied one reads it whole, on the pool.
    RunInBackground(
        *this,
        [copy = *copy_, release, verify = std::move(verify)] {
            const QString path = copy.PackagePath(release);
            // A mismatch removes the file and throws, so the steps below are skipped: nothing is
            // marked as pending and the other packages stay.
            if (const auto mismatch = verify(path)) {
                QFile::remove(path);
                throw UpdateError(*mismatch);
            }
            copy.SetPending(release);
            // Nothing else that the folder holds is wanted any more.
            copy.RemovePackagesExcept(release);
        },
        std::move(done), [failed](const std::exception& error) { failed(QString::fromUtf8(error.what())); });
}

void UpdateManager::WaitExitThenApplyUpdates(const ReleasePackage& release, const QStringList& restartArguments,
                                             std::function<void()> started, Failed failed)
{
    // copy_ is set only in the constructor, so this one test also covers its use in the completion
    // below.
    if (!copy_) {
        failed(QStringLiteral("this copy was not installed"));
        return;
    }
    const auto fail = [failed](const std::exception& error) { failed(QString::fromUtf8(error.what())); };
    RunInBackground(
        *this,
        [path = copy_->PackagePath(release), release] {
            // The package may have lain on the disk since an earlier run, so the check made at the
            // download is not relied on.
            if (const auto mismatch = ReleaseFeed::Verify(path, release))
                throw UpdateError(*mismatch);
        },
        [this, restartArguments, started, fail] {
            try {
                // The updater is looked for beside the program, on Windows as
                // "VorleQuibUpdate.exe".
                const QString updater = programFolder_ + QStringLiteral("/VorleQuibUpdate") + ProgramSuffix();
                if (!QFileInfo(updater).isFile())
                    throw UpdateError("the updater " + updater + " is missing");
                // The "--" parts the updater's own arguments from those for the restarted program.
                // Process 4120 with one restart argument gives: --apply 4120 --
                // --update-feed=D:/feed
                const QStringList arguments =
                    QStringList{QStringLiteral("--apply"), QString::number(QCoreApplication::applicationPid()),
                                QStringLiteral("--")} +
                    restartArguments;
                if (!QProcess::startDetached(updater, arguments, copy_->Root()))
                    throw UpdateError("the updater " + updater + " did not start");
            } catch (const UpdateError& error) {
                fail(error);
                return;
            }
            // Outside the try, so an UpdateError thrown by the caller's callback is not reported
            // as a failed start.
            started();
        },
        fail);
}

} // namespace VorleQuib
