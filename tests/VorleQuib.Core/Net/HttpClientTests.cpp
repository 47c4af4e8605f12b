#include "VorleQuib.Core/Net/HttpClient.h"
#include "support/LoopbackServer.h"
#include "support/Support.h"

#include <QTcpServer>

using namespace VorleQuib;

namespace {

/// Sends and turns the event loop until the answer is there.
HttpResponse Exchange(HttpRequest request)
{
    QObject owner;
    std::optional<HttpResponse> answer;
    Http::Send(owner, std::move(request), [&](HttpResponse response) { answer = std::move(response); });
    EXPECT_FALSE(answer) << "answered before the next turn";
    EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); }));
    return answer.value_or(HttpResponse{});
}

CannedAnswer RedirectTo(const QUrl& target, int status = 302)
{
    return {.Status = status, .Headers = {{"Location", target.toEncoded()}}};
}

} // namespace

TEST(Http, SendsAndReceivesWithoutKeepingCookies)
{
    LoopbackServer server;
    server.Answer("/form",
                  {.Body = "done", .Headers = {{"Set-Cookie", "session=1; Path=/"}, {"X-Answer", "yes"}}});
    const HttpResponse first = Exchange({.Method = "POST",
                                         .Url = server.Url("/form?x=1"),
                                         .Headers = {{"Content-Type", "text/plain"}},
                                         .Body = "hello"});
    EXPECT_TRUE(first.Succeeded());
    EXPECT_EQ(first.Status, 200);
    EXPECT_EQ(first.Body, "done");
    EXPECT_EQ(first.Header("x-answer"), "yes");

    const HttpResponse missing = Exchange({.Url = server.Url("/missing")});
    EXPECT_EQ(missing.Failure, HttpFailure::None);
    EXPECT_EQ(missing.Status, 404);
    EXPECT_FALSE(missing.Succeeded());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Target, "/form?x=1");
    EXPECT_EQ(requests[0].Body, "hello");
    EXPECT_FALSE(requests[1].Headers.contains("cookie"));
}

TEST(Http, ATokenNeverFollowsARedirectToAnotherOrigin)
{
    LoopbackServer elsewhere;
    elsewhere.Answer("/landing", {.Body = "there"});
    LoopbackServer origin;
    origin.Answer("/away", RedirectTo(elsewhere.Url("/landing")));
    origin.Answer("/near", RedirectTo(QUrl("/here"), 307));
    origin.Answer("/here", {.Body = "here"});

    const struct {
        const char* name;
        HttpHeader header;
    } tokens[] = {
        {"authorization", {"Authorization", "Bearer secret"}},
        {"marked", {"X-Api-Key", "secret", true}},
    };
    for (const auto& [name, header] : tokens) {
        const HttpResponse refused = Exchange({.Url = origin.Url("/away"), .Headers = {header}});
        EXPECT_EQ(refused.Failure, HttpFailure::Refused) << name;
    }
    EXPECT_TRUE(elsewhere.Requests().empty());

    // On its own origin a token goes along, and a 307 keeps the method and the body.
    const HttpResponse near = Exchange({.Method = "POST",
                                        .Url = origin.Url("/near"),
                                        .Headers = {{"Authorization", "Bearer secret"}},
                                        .Body = "data"});
    EXPECT_EQ(near.Body, "here");
    EXPECT_EQ(near.Url, origin.Url("/here"));
    const RecordedRequest followed = origin.Requests().back();
    EXPECT_EQ(followed.Method, "POST");
    EXPECT_EQ(followed.Body, "data");
    EXPECT_EQ(followed.Headers.value("authorization"), "Bearer secret");

    // Without a token a redirect may go anywhere allowed; a POST answered by 302 becomes a plain fetch.
    const HttpResponse away = Exchange({.Method = "POST", .Url = origin.Url("/away"), .Body = "data"});
    EXPECT_EQ(away.Body, "there");
    const auto landed = elsewhere.Requests();
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].Method, "GET");
    EXPECT_EQ(landed[0].Body, "");
}

TEST(Http, RefusesPlainHttpBeyondThisComputer)
{
    LoopbackServer server;
    server.Answer("*", RedirectTo(QUrl("http://example.invalid/")));
    for (const QUrl& url : {QUrl("http://example.invalid/"), QUrl("file:///etc/passwd"),
                            QUrl("ftp://127.0.0.1/"), server.Url("/")}) {
        const HttpResponse response = Exchange({.Url = url});
        EXPECT_EQ(response.Failure, HttpFailure::Refused) << url.toString();
        EXPECT_FALSE(response.Error.isEmpty());
    }
}

TEST(Http, GivesUpOnSlowLargeEndlessAndMissingAnswers)
{
    LoopbackServer server;
    server.Answer("/slow", {.Fault = AnswerFault::NeverAnswer});
    server.Answer("/loop", RedirectTo(QUrl("/loop")));
    server.Answer("/large", {.Body = QByteArray(5000, 'x')});
    server.Answer("/cut", {.Body = "part", .Fault = AnswerFault::TruncatedBody});
    EXPECT_EQ(Exchange({.Url = server.Url("/slow"), .Timeout = 200ms}).Failure, HttpFailure::TimedOut);
    EXPECT_EQ(Exchange({.Url = server.Url("/large"), .MaxBytes = 1000}).Failure, HttpFailure::TooLarge);
    EXPECT_EQ(Exchange({.Url = server.Url("/large"), .MaxBytes = 5000}).Body.size(), 5000);
    EXPECT_EQ(Exchange({.Url = server.Url("/loop"), .MaxRedirects = 3}).Failure, HttpFailure::TooManyRedirects);
    EXPECT_EQ(server.Count("/loop"), 4);
    EXPECT_EQ(Exchange({.Url = server.Url("/cut")}).Failure, HttpFailure::Network);

    // A port that nobody listens on any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl nobody(QString("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    EXPECT_EQ(Exchange({.Url = nobody}).Failure, HttpFailure::Network);
}

TEST(Http, NothingArrivesOnceTheOwnerIsGoneOrTheRequestStopped)
{
    LoopbackServer server;
    server.Answer("*", {.Body = "late"});
    auto owner = std::make_unique<QObject>();
    Http::Send(*owner, {.Url = server.Url("/")}, [](HttpResponse) { FAIL() << "owner gone"; });
    Http::Send(*owner, {.Url = QUrl("http://example.invalid/")}, [](HttpResponse) { FAIL() << "owner gone"; });
    owner.reset();

    QObject stays;
    auto stop = Http::Send(stays, {.Url = server.Url("/")}, [](HttpResponse) { FAIL() << "stopped"; });
    stop.request_stop();

    bool answered = false;
    Http::Send(stays, {.Url = server.Url("/")}, [&](HttpResponse) { answered = true; });
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    RunPendingEvents();
    EXPECT_TRUE(stays.children().isEmpty());
}
