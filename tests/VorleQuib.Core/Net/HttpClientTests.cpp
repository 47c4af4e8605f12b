#include "VorleQuib.Core/Net/HttpClient.h"
#include "VorleQuib.Core/Net/LoopbackServer.h"
#include "support/Support.h"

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

LoopbackServer::Answer RedirectTo(const QUrl& target, int status = 302)
{
    return {.Status = status, .Headers = {{"Location", target.toEncoded()}}};
}

} // namespace

TEST(Http, SendsAndReceivesWithoutKeepingCookies)
{
    LoopbackServer server([](const LoopbackServer::Request& request) {
        return LoopbackServer::Answer{.Status = request.Path == "/missing" ? 404 : 200,
                                      .Headers = {{"Set-Cookie", "session=1"}, {"X-Answer", "yes"}},
                                      .Body = request.Method + " " + request.Body};
    });
    const HttpResponse first = Exchange({.Method = "POST",
                                         .Url = server.Url("/form?x=1"),
                                         .Headers = {{"Content-Type", "text/plain"}},
                                         .Body = "hello"});
    EXPECT_TRUE(first.Succeeded());
    EXPECT_EQ(first.Status, 200);
    EXPECT_EQ(first.Body, "POST hello");
    EXPECT_EQ(first.Header("x-answer"), "yes");
    EXPECT_EQ(server.Requests().at(0).Path, "/form?x=1");

    const HttpResponse missing = Exchange({.Url = server.Url("/missing")});
    EXPECT_EQ(missing.Failure, HttpFailure::None);
    EXPECT_EQ(missing.Status, 404);
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_EQ(server.Requests().at(1).Header("cookie"), "");
}

TEST(Http, ATokenNeverFollowsARedirectToAnotherOrigin)
{
    LoopbackServer elsewhere(
        [](const LoopbackServer::Request&) { return LoopbackServer::Answer{.Body = "there"}; });
    LoopbackServer origin([&](const LoopbackServer::Request& request) {
        if (request.Path == "/away")
            return RedirectTo(elsewhere.Url("/landing"));
        if (request.Path == "/near")
            return RedirectTo(QUrl("/here"), 307);
        return LoopbackServer::Answer{.Body = request.Method + " " + request.Header("authorization") + " " +
                                              request.Body};
    });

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
    EXPECT_EQ(near.Body, "POST Bearer secret data");
    EXPECT_EQ(near.Url, origin.Url("/here"));

    // Without a token a redirect may go anywhere allowed; a POST answered by 302 becomes a plain fetch.
    const HttpResponse away = Exchange({.Method = "POST", .Url = origin.Url("/away"), .Body = "data"});
    EXPECT_EQ(away.Body, "there");
    ASSERT_EQ(elsewhere.Requests().size(), 1u);
    EXPECT_EQ(elsewhere.Requests()[0].Method, "GET");
    EXPECT_EQ(elsewhere.Requests()[0].Body, "");
}

TEST(Http, RefusesPlainHttpBeyondThisComputer)
{
    LoopbackServer server(
        [](const LoopbackServer::Request&) { return RedirectTo(QUrl("http://example.invalid/")); });
    for (const QUrl& url : {QUrl("http://example.invalid/"), QUrl("file:///etc/passwd"),
                            QUrl("ftp://127.0.0.1/"), server.Url("/")}) {
        const HttpResponse response = Exchange({.Url = url});
        EXPECT_EQ(response.Failure, HttpFailure::Refused) << url.toString();
        EXPECT_FALSE(response.Error.isEmpty());
    }
}

TEST(Http, GivesUpOnSlowLargeAndEndlessAnswers)
{
    LoopbackServer server([&](const LoopbackServer::Request& request) -> LoopbackServer::Answer {
        if (request.Path == "/slow")
            return {.Silent = true};
        if (request.Path == "/loop")
            return RedirectTo(QUrl("/loop"));
        return {.Body = QByteArray(5000, 'x')};
    });
    EXPECT_EQ(Exchange({.Url = server.Url("/slow"), .Timeout = 200ms}).Failure, HttpFailure::TimedOut);
    EXPECT_EQ(Exchange({.Url = server.Url("/large"), .MaxBytes = 1000}).Failure, HttpFailure::TooLarge);
    EXPECT_EQ(Exchange({.Url = server.Url("/large"), .MaxBytes = 5000}).Body.size(), 5000);
    EXPECT_EQ(Exchange({.Url = server.Url("/loop"), .MaxRedirects = 3}).Failure, HttpFailure::TooManyRedirects);
    EXPECT_EQ(server.Requests().size(), 1u + 1 + 1 + 4);

    // A port that nobody listens on any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl nobody(QString("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    EXPECT_EQ(Exchange({.Url = nobody}).Failure, HttpFailure::Network);
}

TEST(Http, NothingArrivesOnceTheOwnerIsGoneOrTheRequestStopped)
{
    LoopbackServer server(
        [](const LoopbackServer::Request&) { return LoopbackServer::Answer{.Body = "late"}; });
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
