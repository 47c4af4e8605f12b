#include "VorleQuib.Core/Net/HttpClient.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Net/WebAddress.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#if QT_CONFIG(ssl)
#include <QSslError>
#endif

#include <optional>

namespace VorleQuib {
namespace {

/// Keeps no cookie, so that no service's session follows the program around.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

QNetworkAccessManager& Manager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        // The application object owns it, so that it goes before the network stack does.
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setCookieJar(new NoCookies(manager));
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setStrictTransportSecurityEnabled(false);
    }
    return *manager;
}

bool IsSecret(const HttpHeader& header)
{
    for (const char* name : {"Authorization", "Proxy-Authorization", "Cookie"}) {
        if (header.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return header.Secret;
}

/// The exchange broke off: an answer cut short or no answer, as opposed to an answer with an error status.
bool BrokeOff(QNetworkReply::NetworkError error)
{
    return (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/// One request on its way, bound to its owner as a child.
class PendingRequest : public QObject {
public:
    PendingRequest(QObject& owner, HttpRequest request, std::function<void(HttpResponse)> done)
        : QObject(&owner), request_(std::move(request)), done_(std::move(done)),
          carriesSecret_(std::ranges::any_of(request_.Headers, IsSecret)), onStop_(stop_.get_token(), [this] {
              Drop();
              deleteLater();
          })
    {
    }

    ~PendingRequest() override { Drop(); }

    std::stop_source Stop() const { return stop_; }

    void Begin()
    {
        deadline_.Start(request_.Timeout, [this] { Abort(HttpFailure::TimedOut, "no answer in time"); });
        Send(request_.Url);
    }

private:
    void Send(const QUrl& url)
    {
        if (!WebAddress::MayFollow(request_.Url, url)) {
            // Later, like every other answer.
            return Fail(HttpFailure::Refused, "only https, or http to this computer, is allowed: " +
                                                  url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        for (const auto& header : request_.Headers)
            request.setRawHeader(header.Name, header.Value);

        const bool hasBody = !request_.Body.isEmpty() || request_.Method == "POST" || request_.Method == "PUT";
        reply_ = hasBody ? Manager().sendCustomRequest(request, request_.Method, request_.Body)
                         : Manager().sendCustomRequest(request, request_.Method);
        url_ = url;
        body_.clear();
#if QT_CONFIG(ssl)
        if (request_.TrustsLoopbackCertificate && WebAddress::IsLoopback(url)) {
            connect(reply_, &QNetworkReply::sslErrors, this,
                    [reply = reply_](const QList<QSslError>&) { reply->ignoreSslErrors(); });
        }
#endif
        connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > request_.MaxBytes)
                Abort(HttpFailure::TooLarge, "the answer is too large");
        });
        connect(reply_, &QNetworkReply::readyRead, this, [this] {
            body_ += reply_->readAll();
            if (body_.size() > request_.MaxBytes)
                Abort(HttpFailure::TooLarge, "the answer is too large");
        });
        connect(reply_, &QNetworkReply::finished, this, [this] { Finished(); });
    }

    void Finished()
    {
        QNetworkReply* reply = std::exchange(reply_, nullptr);
        reply->deleteLater();
        body_ += reply->readAll();
        if (body_.size() > request_.MaxBytes)
            return Fail(HttpFailure::TooLarge, "the answer is too large");
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || BrokeOff(reply->error()))
            return Fail(HttpFailure::Network, reply->errorString());

        HttpResponse response{.Status = status.toInt(), .Url = url_};
        const QByteArray location = reply->rawHeader("Location");
        if (IsRedirect(response.Status) && !location.isEmpty())
            return Redirect(response.Status, url_.resolved(QUrl::fromEncoded(location)));

        for (const auto& [name, value] : reply->rawHeaderPairs())
            response.Headers.emplace_back(name, value);
        response.Body = std::move(body_);
        Deliver(std::move(response));
    }

    void Redirect(int status, const QUrl& target)
    {
        if (++redirects_ > request_.MaxRedirects)
            return Fail(HttpFailure::TooManyRedirects, "too many redirects");
        if (carriesSecret_ && !WebAddress::SameOrigin(request_.Url, target))
            return Fail(HttpFailure::Refused,
                        "a redirect would take the token to " +
                            target.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery));
        // As browsers do: a 303, and a 301 or 302 after a POST, turn into a plain fetch without the body.
        if (status == 303 || ((status == 301 || status == 302) && request_.Method == "POST")) {
            if (request_.Method != "HEAD")
                request_.Method = "GET";
            request_.Body.clear();
            std::erase_if(request_.Headers, [](const HttpHeader& header) {
                return header.Name.compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
        }
        Send(target);
    }

    void Abort(HttpFailure failure, const QString& error)
    {
        if (QNetworkReply* reply = std::exchange(reply_, nullptr)) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
        Fail(failure, error);
    }

    void Fail(HttpFailure failure, const QString& error)
    {
        Deliver({.Failure = failure, .Error = error, .Url = url_.isEmpty() ? request_.Url : url_});
    }

    /// Always on a later turn than the call that led here, and last: `done` may delete the owner.
    void Deliver(HttpResponse response)
    {
        deadline_.Stop();
        if (!done_)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = QPointer(this), response = std::move(response)]() mutable {
                if (!self)
                    return;
                const auto done = std::exchange(self->done_, nullptr);
                delete self.data();
                if (done)
                    Guarded("web request handler failed: ", [&] { done(std::move(response)); });
            },
            Qt::QueuedConnection);
    }

    /// Nothing more is delivered, and the exchange is abandoned.
    void Drop()
    {
        done_ = nullptr;
        deadline_.Stop();
        if (QNetworkReply* reply = std::exchange(reply_, nullptr)) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }

    HttpRequest request_;
    std::function<void(HttpResponse)> done_;
    const bool carriesSecret_;
    std::stop_source stop_;
    std::stop_callback<std::function<void()>> onStop_;
    Timer deadline_;
    QNetworkReply* reply_ = nullptr;
    QUrl url_;
    QByteArray body_;
    int redirects_ = 0;
};

} // namespace

QByteArray HttpResponse::Header(QByteArrayView name) const
{
    for (const auto& [own, value] : Headers) {
        if (own.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::stop_source Http::Send(QObject& owner, HttpRequest request, std::function<void(HttpResponse)> done)
{
    auto* pending = new PendingRequest(owner, std::move(request), std::move(done));
    const std::stop_source stop = pending->Stop();
    pending->Begin();
    return stop;
}

} // namespace VorleQuib
