#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>
#include <stop_token>
#include <vector>

namespace VorleQuib {

struct HttpHeader {
    QByteArray Name;
    QByteArray Value;
    /// A token or password. "Authorization", "Proxy-Authorization" and "Cookie" are secret anyway.
    bool Secret = false;
};

struct HttpRequest {
    QByteArray Method = "GET";
    QUrl Url;
    std::vector<HttpHeader> Headers;
    QByteArray Body;
    /// For the whole exchange, redirects included.
    Seconds Timeout = 30s;
    /// An answer whose body grows beyond this is dropped.
    qint64 MaxBytes = 16 * 1024 * 1024;
    int MaxRedirects = 5;
    /// Takes a certificate that does not check out, but only from this computer: a local server's own one.
    bool TrustsLoopbackCertificate = false;
};

enum class HttpFailure {
    None,
    /// The address is neither https nor http to this computer, or a redirect would take a token elsewhere.
    Refused,
    /// No answer: the host is unknown or unreachable, the connection broke, TLS failed.
    Network,
    TimedOut,
    TooLarge,
    TooManyRedirects,
};

/// An answer, whatever its status, or a failure.
struct HttpResponse {
    HttpFailure Failure = HttpFailure::None;
    /// What went wrong, for the log; empty with an answer.
    QString Error;
    int Status = 0;
    /// Where the answer came from, after redirects.
    QUrl Url;
    std::vector<std::pair<QByteArray, QByteArray>> Headers;
    QByteArray Body;

    bool Succeeded() const { return Failure == HttpFailure::None && Status >= 200 && Status < 300; }
    /// The first header of that name, in any letter case; empty when there is none.
    QByteArray Header(QByteArrayView name) const;
};

/// Web requests without a cookie jar. Call it on the UI thread.
namespace Http {

/// Sends `request` and hands the answer to `done` on the UI thread, unless `owner` is gone by then or a stop
/// was requested through the result. A request that carries a secret header follows no redirect to another
/// origin.
std::stop_source Send(QObject& owner, HttpRequest request, std::function<void(HttpResponse)> done);

} // namespace Http
} // namespace VorleQuib
