#include "VorleQuib.Platform/MediaSessions/MediaThumbnails.h"

#include "VorleQuib.Core/Basics/Errors.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace VorleQuib {
namespace {

constexpr qint64 MaximumBytes = 24 * 1024 * 1024;
constexpr int DownloadPatienceMs = 10'000;

// Any program on the session bus can name a file: only a plain one is read, and never more than artwork needs,
// so that a device or a pipe can neither fill the memory nor hold a thread (opening a pipe waits for its
// writer).
QByteArray ReadFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw Error(path + " is not a plain file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("cannot read " + path + ": " + file.errorString());
    QByteArray bytes = file.read(MaximumBytes + 1);
    if (bytes.size() > MaximumBytes)
        throw Error(path + " is too large for artwork");
    return bytes;
}

// Runs on a pool thread, which has no event loop of its own: this one serves only the download.
QByteArray Download(const QUrl& url, std::stop_token stop)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(DownloadPatienceMs);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QByteArray body;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > MaximumBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (stop.stop_requested())
            reply->abort();
    });
    watch.start(100);
    QTimer::singleShot(DownloadPatienceMs, &loop, [reply] { reply->abort(); });
    loop.exec();
    body += reply->readAll();
    const QString error = reply->errorString();
    const bool failed = reply->error() != QNetworkReply::NoError;
    delete reply;
    if (tooLarge)
        throw Error("the artwork is too large");
    if (failed)
        throw Error(error);
    return body;
}

} // namespace

MediaThumbnail MediaThumbnails::FromUrl(const QUrl& url)
{
    if (url.isLocalFile())
        return [path = url.toLocalFile()](std::stop_token) { return ReadFile(path); };
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        return [url](std::stop_token stop) { return Download(url, stop); };
    return {};
}

} // namespace VorleQuib
