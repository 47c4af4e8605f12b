/*
 * Downloads one tool, checks it and puts it into the tools folder, as a chain of asynchronous
 * steps. Start looks the tool up, then the checksum list is read and the asset fetched and hashed;
 * the archive kind then picks a plain move, a ZIP worker or two runs of tar, and these paths meet
 * in Install. Each failure goes through Fail, and ended_ marks that the run is over, so that late
 * callbacks do nothing and Done is called at most once. Work files lie in the tools folder under
 * names of their own until Clean removes them.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoToolInstaller.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Net/FileDownload.h"
#include "VorleQuib.Core/Net/HttpClient.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

#include <memory>

#include <zip.h>

#include <stdexcept>

namespace VorleQuib {

namespace {

constexpr qint64 ReadBlock = 128 * 1024;
constexpr int MaxRedirects = 5;

// Joins a release path to the configured base address and keeps any path the base has itself. One
// trailing slash is dropped first: base path /mirror/ and path /v1/tool give /mirror/v1/tool,
// without a doubled slash.
QUrl Address(const QString& path)
{
    QUrl base = ServiceAddresses().Get(QuibVideoToolDownloads::ReleasesAddress);
    QString prefix = base.path();
    if (prefix.endsWith(u'/'))
        prefix.chop(1);
    base.setPath(prefix + path);
    return base;
}

// Adds run and read rights for owner, group and others to those the file has already. The old bits
// are read back because setPermissions replaces the whole set.
void MakeExecutable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther |
                                    QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// UnzipWanted writes under these names and Clean removes them, so both must build them here.
QString PartOf(const QString& folder, const QString& file)
{
    return folder + u'/' + file + ".part";
}

/// Takes the wanted files out of a ZIP archive as ".part" files beside it; the first wanted file must be there.
/// When it fails or is stopped, it removes the ".part" files it wrote.
std::vector<std::pair<QString, QString>> UnzipWanted(const QString& archive, const QString& folder,
                                                     const QStringList& wanted, std::stop_token stop)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        throw std::runtime_error("the archive cannot be opened");
    std::vector<std::pair<QString, QString>> moves;
    // The archive was opened for reading, so it is let go without writing anything back.
    const auto close = qScopeGuard([zip] { zip_discard(zip); });
    // Declared outside the loop, so that on a throw the entry and the output file are closed first
    // and the parts removed after; Windows would refuse to delete a file that is still open.
    auto removeParts = qScopeGuard([&moves] {
        for (const auto& move : moves)
            QFile::remove(move.first);
    });
    const auto checkStop = [&stop] {
        if (stop.stop_requested())
            throw std::runtime_error("cancelled");
    };
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        checkStop();
        const char* name = zip_get_name(zip, zip_uint64_t(index), 0);
        if (!name)
            continue;
        // The same file name may turn up in several folders of an archive; the first match wins.
        // Names are compared without case, because on a disk that ignores case two spellings would
        // write to one part.
        const auto file = QuibVideoToolDownloads::WantedFile(QString::fromUtf8(name), wanted);
        if (!file || std::ranges::any_of(moves, [&](const auto& move) {
                return move.second.compare(folder + u'/' + *file, Qt::CaseInsensitive) == 0;
            }))
            continue;
        const QString part = PartOf(folder, *file);
        // Recorded before the part is created, so that a failure halfway through writing it still
        // removes it.
        moves.emplace_back(part, folder + u'/' + *file);
        zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!entry)
            throw std::runtime_error(("cannot read " + *file + " in the archive").toStdString());
        const auto closeEntry = qScopeGuard([entry] { zip_fclose(entry); });
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(("cannot write " + part + ": " + out.errorString()).toStdString());
        QByteArray buffer(int(ReadBlock), Qt::Uninitialized);
        for (;;) {
            const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0)
                throw std::runtime_error(("cannot read " + *file + " in the archive").toStdString());
            if (read == 0)
                break;
            // A short count, as on a full disk, counts as a failure: a cut-off part must not reach
            // Install.
            if (out.write(buffer.constData(), read) != read)
                throw std::runtime_error(("cannot write " + part + ": " + out.errorString()).toStdString());
            // Asked after each block of up to 128 KiB, so that a stop need not wait for the end of
            // a large entry.
            checkStop();
        }
    }
    // The first wanted name must be present; the others may be missing from the archive without an
    // error.
    const QString main = folder + u'/' + wanted.value(0);
    if (std::ranges::none_of(moves, [&](const auto& move) { return move.second == main; }))
        throw std::runtime_error((wanted.value(0) + " is not in the download.").toStdString());
    // The last point at which a stop still removes the parts: once the guard is dismissed, they
    // belong to the caller.
    checkStop();
    removeParts.dismiss();
    return moves;
}

} // namespace

QuibVideoToolInstaller::QuibVideoToolInstaller(QString tool, QString toolsFolder, Progress progress, Done done)
    : tool_(std::move(tool)), folder_(QDir::fromNativeSeparators(std::move(toolsFolder))),
      progress_(std::move(progress)), done_(std::move(done))
{
}

// An owner that drops an unfinished run gets its work files removed, but no call of Done.
QuibVideoToolInstaller::~QuibVideoToolInstaller()
{
    if (!ended_) {
        ended_ = true;
        Clean();
    }
}

void QuibVideoToolInstaller::Start()
{
    download_ = QuibVideoToolDownloads::For(tool_);
    if (!download_) {
        // Goes through Post instead of calling Fail here, so that Done does not run while the
        // caller is still inside Start.
        Post(*this, [this] { Fail("No download is known for " + tool_ + "."); });
        return;
    }
    if (!QDir().mkpath(folder_)) {
        Post(*this, [this] { Fail("the folder " + folder_ + " cannot be made"); });
        return;
    }
    FetchChecksums();
}

void QuibVideoToolInstaller::Cancel()
{
    End();
}

// The common end of Cancel and Fail. The flag is set before anything is stopped, so that a
// callback set off by the stopping finds the run over; Clean comes last, after the writers were
// told to stop.
bool QuibVideoToolInstaller::End()
{
    if (ended_)
        return false;
    ended_ = true;
    // This may run inside the download's own report: it goes on a later turn.
    if (fetch_) {
        fetch_->Cancel();
        fetch_.release()->deleteLater();
    }
    // The worker is only asked to stop and may run on for a moment. What it reports later is
    // dropped: Install returns on ended_, and Fail finds that End has nothing left to do.
    unzip_.request_stop();
    lister_.reset();
    unpacker_.reset();
    Clean();
    return true;
}

// The sum is read before the asset, so a release that publishes none is refused before the large
// download begins.
void QuibVideoToolInstaller::FetchChecksums()
{
    HttpRequest request;
    request.Url = Address(download_->ChecksumPath);
    request.Timeout = StallTimeout;
    request.MaxBytes = 1024 * 1024;
    request.Headers.push_back({"User-Agent", "VorleQuib"});
    Http::Send(*this, request, [this](HttpResponse response) {
        if (ended_)
            return;
        if (!response.Succeeded()) {
            // Without an error text the server did answer, so the message names the HTTP status
            // instead.
            Fail("the checksums of the release cannot be read: " +
                 (response.Error.isEmpty() ? "status " + QString::number(response.Status) : response.Error));
            return;
        }
        const auto sum = QuibVideoToolDownloads::ChecksumFor(response.Body, download_->AssetName());
        if (!sum) {
            Fail("the release publishes no checksum for " + download_->AssetName());
            return;
        }
        expectedSum_ = *sum;
        Fetch(Address(download_->Path));
    });
}

QString QuibVideoToolInstaller::DownloadPath() const
{
    return folder_ + u'/' + tool_ + ".download";
}

void QuibVideoToolInstaller::Fetch(const QUrl& address)
{
    FileDownload::Options options;
    options.StallTimeout = StallTimeout;
    options.MaxRedirects = MaxRedirects;
    options.StallMessage = "The download of " + tool_ + " stopped responding.";
    fetch_ = std::make_unique<FileDownload>(
        address, DownloadPath(), options,
        [this](std::optional<double> fraction) {
            // No fraction means that the total is unknown; the last reported value then stands.
            if (!fraction)
                return;
            const int percent = int(*fraction * 100);
            // Reports whole percents, each once in a row: 0.374 and 0.379 both become 37, and the
            // second is dropped. percent_ starts empty, so 0 is reported too.
            if (percent != percent_) {
                percent_ = percent;
                progress_(percent / 100.0);
            }
        },
        [this](std::optional<QString> error) {
            if (error) {
                Fail(*error);
                return;
            }
            // Must stay ahead of Unpack: nothing of the download is opened, run or moved into
            // place until its hash equals the published sum.
            if (fetch_->Sha256() != expectedSum_) {
                Fail("the download does not match the checksum published with the release");
                return;
            }
            Unpack();
        });
    fetch_->Start();
}

void QuibVideoToolInstaller::Unpack()
{
    const QString archive = DownloadPath();
    switch (download_->Archive()) {
    // The download is the file itself, so it only has to be moved to the first wanted name.
    case ToolArchive::None: Install({{archive, folder_ + u'/' + download_->Files.value(0)}}); return;
    case ToolArchive::Zip:
        progress_(std::nullopt);
        // The folder and the names are copied into the task, so the worker thread reads no members
        // of this object.
        unzip_ = RunInBackground(
            *this,
            [archive, folder = folder_, wanted = download_->Files](std::stop_token stop) {
                return UnzipWanted(archive, folder, wanted, stop);
            },
            [this](std::vector<std::pair<QString, QString>> moves) { Install(moves); },
            [this](const std::exception& error) { Fail(QString::fromUtf8(error.what())); });
        return;
    case ToolArchive::TarXz: ListTar(); return;
    }
}

void QuibVideoToolInstaller::ListTar()
{
    // Listed before anything is written: an entry that names a place outside the folder refuses the archive.
    progress_(std::nullopt);
    lister_ = ChildProcess::Start({.Program = "tar", .Arguments = {"-tJf", DownloadPath()}});
    // Shared by the two handlers below: one adds a line for each entry, the other reads the list
    // once tar has ended.
    auto names = std::make_shared<QStringList>();
    connect(lister_.get(), &ChildProcess::OutputLine, this,
            [names](const QString& line) { names->append(line); });
    connect(lister_.get(), &ChildProcess::Ended, this, [this, names](const ProcessEnd& end) {
        if (ended_)
            return;
        if (end.ExitCode != 0) {
            Fail("the archive cannot be read" + (end.Failure.isEmpty() ? QString() : ": " + end.Failure));
            return;
        }
        for (const QString& name : std::as_const(*names))
            if (QuibVideoToolDownloads::LeavesFolder(name)) {
                Fail("the archive holds an entry outside its folder: " + name);
                return;
            }
        ExtractTar();
    });
}

void QuibVideoToolInstaller::ExtractTar()
{
    unpackFolder_ = folder_ + u'/' + tool_ + ".unpack";
    // Files left by an earlier run that broke off could otherwise be taken for contents of this
    // archive. The folder is made anew because tar's -C needs one that exists.
    QDir(unpackFolder_).removeRecursively();
    QDir().mkpath(unpackFolder_);
    // With --no-same-owner the files belong to the user who runs tar, even when that is root, and
    // not to the owner named in the archive.
    unpacker_ = ChildProcess::Start(
        {.Program = "tar", .Arguments = {"-xJf", DownloadPath(), "--no-same-owner", "-C", unpackFolder_}});
    connect(unpacker_.get(), &ChildProcess::Ended, this, [this](const ProcessEnd& end) {
        if (ended_)
            return;
        if (end.ExitCode != 0) {
            Fail("the archive cannot be unpacked" + (end.Failure.isEmpty() ? QString() : ": " + end.Failure));
            return;
        }
        // A link may point anywhere, so one that leads out of the folder refuses the archive, and links are
        // never installed: only the files themselves are.
        const QString root = QDir::cleanPath(unpackFolder_);
        // System is among the filters because QDir lists broken links only with it, and those must
        // be checked too.
        QDirIterator entries(unpackFolder_,
                             QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry(entries.next());
            if (!entry.isSymLink())
                continue;
            const QString target = QDir::cleanPath(entry.symLinkTarget());
            // The slash matters: for root /t/a, the target /t/a/lib passes, while /t/ab/lib is
            // refused although it begins with the same letters.
            if (target != root && !target.startsWith(root + u'/')) {
                Fail("the archive holds a link outside its folder: " + entry.fileName());
                return;
            }
        }
        std::vector<std::pair<QString, QString>> moves;
        QDirIterator files(unpackFolder_, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const auto wanted = QuibVideoToolDownloads::WantedFile(path, download_->Files);
            if (wanted && std::ranges::none_of(
                              moves, [&](const auto& move) { return move.second == folder_ + u'/' + *wanted; }))
                moves.emplace_back(path, folder_ + u'/' + *wanted);
        }
        // Checked before Install, so that an archive without the main file replaces nothing.
        if (std::ranges::none_of(moves, [&](const auto& move) {
                return move.second == folder_ + u'/' + download_->Files.value(0);
            })) {
            Fail(download_->Files.value(0) + " is not in the download.");
            return;
        }
        Install(moves);
    });
}

void QuibVideoToolInstaller::Install(const std::vector<std::pair<QString, QString>>& moves)
{
    // The ZIP worker may deliver its result after a cancel; nothing may be moved then.
    if (ended_)
        return;
    for (const auto& [from, to] : moves) {
        // One step, so that a move that fails leaves the working tool in place.
        try {
            Files::MoveOver(from, to);
        } catch (const FileError& error) {
            Fail("cannot move " + QFileInfo(to).fileName() + " into place: " + QString::fromUtf8(error.what()));
            return;
        }
        MakeExecutable(to);
    }
    // Set before done_ runs, so that a Cancel from inside that callback, or the destructor later,
    // finds nothing to do.
    ended_ = true;
    Clean();
    done_(std::nullopt);
}

// End returns false when the run is already over, so a second failure, or one after Cancel, is not
// reported.
void QuibVideoToolInstaller::Fail(const QString& message)
{
    if (End())
        done_(message);
}

void QuibVideoToolInstaller::Clean()
{
    // An extraction still under way when a run is cancelled removes what it writes after this itself.
    if (download_)
        for (const QString& file : download_->Files)
            QFile::remove(PartOf(folder_, file));
    QFile download(DownloadPath());
    if (download.exists() && !download.remove())
        Log::Info("quib video: could not remove {0}: {1}", QFileInfo(download).fileName(),
                  download.errorString());
    // The check is vital: QDir takes an empty path for the current directory, which
    // removeRecursively would then wipe. The path is empty unless ExtractTar ran.
    if (!unpackFolder_.isEmpty())
        QDir(unpackFolder_).removeRecursively();
}

} // namespace VorleQuib
