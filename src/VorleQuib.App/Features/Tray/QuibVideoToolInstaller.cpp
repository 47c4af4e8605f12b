#include "VorleQuib.App/Features/Tray/QuibVideoToolInstaller.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Net/HttpClient.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Net/WebAddress.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <zip.h>

#include <stdexcept>

namespace VorleQuib {

namespace {

constexpr qint64 ReadBlock = 128 * 1024;
constexpr int MaxRedirects = 5;

QNetworkAccessManager& Manager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setCookieJar(nullptr);
    }
    return *manager;
}

QUrl Address(const QString& path)
{
    QUrl base = ServiceAddresses().Get(QuibVideoToolDownloads::ReleasesAddress);
    QString prefix = base.path();
    if (prefix.endsWith(u'/'))
        prefix.chop(1);
    base.setPath(prefix + path);
    return base;
}

void MakeExecutable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther |
                                    QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

/// Takes the wanted files out of a ZIP archive as ".part" files beside it; the first wanted file must be there.
std::vector<std::pair<QString, QString>> UnzipWanted(const QString& archive, const QString& folder,
                                                     const QStringList& wanted, std::stop_token stop)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        throw std::runtime_error("the archive cannot be opened");
    std::vector<std::pair<QString, QString>> moves;
    const auto close = qScopeGuard([zip] { zip_discard(zip); });
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        if (stop.stop_requested())
            throw std::runtime_error("cancelled");
        const char* name = zip_get_name(zip, zip_uint64_t(index), 0);
        if (!name)
            continue;
        const auto file = QuibVideoToolDownloads::WantedFile(QString::fromUtf8(name), wanted);
        if (!file || std::ranges::any_of(moves, [&](const auto& move) {
                return move.second.compare(folder + u'/' + *file, Qt::CaseInsensitive) == 0;
            }))
            continue;
        const QString part = folder + u'/' + *file + ".part";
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
            if (out.write(buffer.constData(), read) != read)
                throw std::runtime_error(("cannot write " + part + ": " + out.errorString()).toStdString());
        }
    }
    const QString main = folder + u'/' + wanted.value(0);
    if (std::ranges::none_of(moves, [&](const auto& move) { return move.second == main; })) {
        for (const auto& move : moves)
            QFile::remove(move.first);
        throw std::runtime_error((wanted.value(0) + " is not in the download.").toStdString());
    }
    return moves;
}

} // namespace

QuibVideoToolInstaller::QuibVideoToolInstaller(QString tool, QString toolsFolder, Progress progress, Done done)
    : tool_(std::move(tool)), folder_(QDir::fromNativeSeparators(std::move(toolsFolder))),
      progress_(std::move(progress)), done_(std::move(done))
{
}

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

bool QuibVideoToolInstaller::End()
{
    if (ended_)
        return false;
    ended_ = true;
    stall_.Stop();
    if (reply_)
        reply_->abort();
    unpacker_.reset();
    Clean();
    return true;
}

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
        Fetch(Address(download_->Path), 0);
    });
}

void QuibVideoToolInstaller::Fetch(const QUrl& address, int redirects)
{
    // Every hop must be https, or http to this computer: a tool fetched in the clear could be anything.
    if (!WebAddress::IsAllowed(address)) {
        Fail("refused to fetch from " + address.host() + " without https");
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VorleQuib"));
    reply_ = Manager().get(request);
    reply_->setReadBufferSize(ReadBlock * 4);
    const auto armStall = [this] {
        stall_.Start(StallTimeout, [this] {
            if (reply_)
                reply_->abort();
            Fail("The download of " + tool_ + " stopped responding.");
        });
    };
    armStall();
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this, armStall] { armStall(); });
    connect(reply_, &QNetworkReply::readyRead, this, [this, armStall] {
        armStall();
        OnData();
    });
    connect(reply_, &QNetworkReply::finished, this, [this, redirects, address] {
        stall_.Stop();
        if (ended_)
            return;
        QNetworkReply* reply = reply_;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400 && reply->hasRawHeader("Location")) {
            if (redirects >= MaxRedirects) {
                Fail("too many redirects");
                return;
            }
            const QUrl next = address.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            Clean();
            received_ = 0;
            hash_.reset();
            Fetch(next, redirects + 1);
            return;
        }
        OnData();
        OnFinished();
    });
}

void QuibVideoToolInstaller::OnData()
{
    if (ended_ || !reply_)
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return;
    if (!file_.isOpen()) {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        length_ = length.isValid() ? std::optional(length.toLongLong()) : std::nullopt;
        file_.setFileName(folder_ + u'/' + tool_ + ".download");
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reply_->abort();
            Fail("cannot write " + file_.fileName() + ": " + file_.errorString());
            return;
        }
    }
    while (reply_->bytesAvailable() > 0) {
        const QByteArray block = reply_->read(ReadBlock);
        if (file_.write(block) != block.size()) {
            reply_->abort();
            Fail("cannot write " + file_.fileName() + ": " + file_.errorString());
            return;
        }
        hash_.addData(block);
        received_ += block.size();
        if (length_ && *length_ > 0) {
            const int percent = int(received_ * 100 / *length_);
            if (percent != percent_) {
                percent_ = percent;
                progress_(percent / 100.0);
            }
        }
    }
}

void QuibVideoToolInstaller::OnFinished()
{
    if (ended_)
        return;
    const int status = reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    if (reply_ && reply_->error() != QNetworkReply::NoError &&
        (status < 200 || status >= 300 || received_ == 0)) {
        Fail(status ? "the server answered " + QString::number(status) : reply_->errorString());
        return;
    }
    if (status < 200 || status >= 300) {
        Fail("the server answered " + QString::number(status));
        return;
    }
    if (reply_ && reply_->error() != QNetworkReply::NoError) {
        Fail("the download broke off: " + reply_->errorString());
        return;
    }
    file_.close();
    if (length_ && received_ != *length_) {
        Fail(QString("the download ended after %1 of %2 bytes").arg(received_).arg(*length_));
        return;
    }
    if (hash_.result().toHex() != expectedSum_) {
        Fail("the download does not match the checksum published with the release");
        return;
    }
    Unpack();
}

void QuibVideoToolInstaller::Unpack()
{
    const QString archive = file_.fileName();
    switch (download_->Archive()) {
    case ToolArchive::None: Install({{archive, folder_ + u'/' + download_->Files.value(0)}}); return;
    case ToolArchive::Zip:
        progress_(std::nullopt);
        RunInBackground(
            *this,
            [archive, folder = folder_, wanted = download_->Files](std::stop_token stop) {
                return UnzipWanted(archive, folder, wanted, stop);
            },
            [this](std::vector<std::pair<QString, QString>> moves) {
                for (const auto& move : moves)
                    parts_ << move.first;
                Install(moves);
            },
            [this](const std::exception& error) { Fail(QString::fromUtf8(error.what())); });
        return;
    case ToolArchive::TarXz: {
        progress_(std::nullopt);
        unpackFolder_ = folder_ + u'/' + tool_ + ".unpack";
        QDir(unpackFolder_).removeRecursively();
        QDir().mkpath(unpackFolder_);
        unpacker_ =
            ChildProcess::Start({.Program = "tar", .Arguments = {"-xJf", archive, "-C", unpackFolder_}});
        connect(unpacker_.get(), &ChildProcess::Ended, this, [this](const ProcessEnd& end) {
            if (ended_)
                return;
            if (end.ExitCode != 0) {
                Fail("the archive cannot be unpacked" +
                     (end.Failure.isEmpty() ? QString() : ": " + end.Failure));
                return;
            }
            std::vector<std::pair<QString, QString>> moves;
            QDirIterator files(unpackFolder_, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                const auto wanted = QuibVideoToolDownloads::WantedFile(path, download_->Files);
                if (wanted && std::ranges::none_of(moves, [&](const auto& move) {
                        return move.second == folder_ + u'/' + *wanted;
                    }))
                    moves.emplace_back(path, folder_ + u'/' + *wanted);
            }
            if (std::ranges::none_of(moves, [&](const auto& move) {
                    return move.second == folder_ + u'/' + download_->Files.value(0);
                })) {
                Fail(download_->Files.value(0) + " is not in the download.");
                return;
            }
            Install(moves);
        });
        return;
    }
    }
}

void QuibVideoToolInstaller::Install(const std::vector<std::pair<QString, QString>>& moves)
{
    if (ended_)
        return;
    for (const auto& [from, to] : moves) {
        QFile::remove(to);
        if (!QFile::rename(from, to)) {
            Fail("cannot move " + QFileInfo(to).fileName() + " into place");
            return;
        }
        MakeExecutable(to);
    }
    ended_ = true;
    Clean();
    done_(std::nullopt);
}

void QuibVideoToolInstaller::Fail(const QString& message)
{
    if (End())
        done_(message);
}

void QuibVideoToolInstaller::Clean()
{
    if (file_.isOpen())
        file_.close();
    for (const QString& part : parts_)
        QFile::remove(part);
    parts_.clear();
    const QString download = folder_ + u'/' + tool_ + ".download";
    if (QFileInfo::exists(download) && !QFile::remove(download))
        Log::Info("quib video: could not remove {0}", QFileInfo(download).fileName());
    if (!unpackFolder_.isEmpty())
        QDir(unpackFolder_).removeRecursively();
}

} // namespace VorleQuib
