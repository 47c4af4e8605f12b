#include "VorleQuib.Core/Net/FileDownload.h"

#include "VorleQuib.Core/Net/WebAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace VorleQuib {

namespace {

constexpr qint64 ReadBlock = 128 * 1024;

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

} // namespace

FileDownload::FileDownload(QUrl address, QString path, Options options, Progress progress, Done done)
    : address_(std::move(address)), path_(std::move(path)), options_(options), progress_(std::move(progress)),
      done_(std::move(done))
{
    file_.setFileName(path_);
}

FileDownload::~FileDownload()
{
    Cancel();
}

void FileDownload::Cancel()
{
    ended_ = true;
    stall_.Stop();
    if (reply_) {
        reply_->abort();
        reply_->deleteLater();
    }
    if (file_.isOpen()) {
        file_.close();
        file_.remove();
    }
}

void FileDownload::Start()
{
    Fetch(address_, 0);
}

void FileDownload::Fetch(const QUrl& address, int redirects)
{
    // Every hop must be https, or http to this computer when the download began there: what arrives in the
    // clear could be anything.
    if (!WebAddress::MayFollow(address_, address)) {
        Fail("refused to download from " + address.host() + " without https");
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
        stall_.Start(options_.StallTimeout, [this] {
            if (reply_)
                reply_->abort();
            Fail(options_.StallMessage);
        });
    };
    armStall();
    connect(reply_, &QNetworkReply::metaDataChanged, this, armStall);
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
            if (redirects >= options_.MaxRedirects) {
                Fail(QStringLiteral("too many redirects"));
                return;
            }
            if (file_.isOpen()) {
                file_.close();
                file_.remove();
            }
            received_ = 0;
            hash_.reset();
            Fetch(address.resolved(QUrl::fromEncoded(reply->rawHeader("Location"))), redirects + 1);
            return;
        }
        OnData();
        OnFinished();
    });
}

void FileDownload::OnData()
{
    if (ended_ || !reply_)
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return;
    if (!file_.isOpen()) {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        length_ = length.isValid() ? std::optional(length.toLongLong()) : std::nullopt;
        QDir().mkpath(QFileInfo(path_).absolutePath());
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reply_->abort();
            Fail("cannot write " + path_ + ": " + file_.errorString());
            return;
        }
    }
    while (reply_ && reply_->bytesAvailable() > 0) {
        const QByteArray block = reply_->read(ReadBlock);
        if (received_ + block.size() > options_.MaxBytes) {
            reply_->abort();
            Fail(QStringLiteral("the download is larger than expected"));
            return;
        }
        if (file_.write(block) != block.size()) {
            reply_->abort();
            Fail("cannot write " + path_ + ": " + file_.errorString());
            return;
        }
        hash_.addData(block);
        received_ += block.size();
        if (progress_)
            progress_(length_ && *length_ > 0 ? std::optional(double(received_) / double(*length_))
                                              : std::nullopt);
    }
}

void FileDownload::OnFinished()
{
    if (ended_)
        return;
    const int status = reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    if (status < 200 || status >= 300) {
        Fail(status   ? "the server answered " + QString::number(status)
             : reply_ ? reply_->errorString()
                      : QStringLiteral("no answer"));
        return;
    }
    if (reply_ && reply_->error() != QNetworkReply::NoError) {
        Fail("the download broke off: " + reply_->errorString());
        return;
    }
    if (!file_.isOpen() && (!QDir().mkpath(QFileInfo(path_).absolutePath()) ||
                            !file_.open(QIODevice::WriteOnly | QIODevice::Truncate))) {
        Fail("cannot write " + path_ + ": " + file_.errorString());
        return;
    }
    file_.close();
    if (length_ && received_ != *length_) {
        Fail(QStringLiteral("the download ended after %1 of %2 bytes").arg(received_).arg(*length_));
        return;
    }
    ended_ = true;
    if (done_)
        done_(std::nullopt);
}

void FileDownload::Fail(const QString& message)
{
    if (ended_)
        return;
    ended_ = true;
    stall_.Stop();
    if (file_.isOpen())
        file_.close();
    QFile::remove(path_);
    if (done_)
        done_(message);
}

} // namespace VorleQuib
