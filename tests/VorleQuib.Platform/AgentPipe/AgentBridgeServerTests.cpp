/*
 * Runs a live AgentBridgeServer on a pipe with a fresh name and plays the relay at its other end.
 * A test connects, writes one line of JSON, and takes the resulting call from the Calls queue,
 * which the server's callback fills. It then replies to the call or releases it and reads the pipe
 * to its end, which shows both the answer and that the server closed the connection. The other
 * tests cover what must not produce a call: bad requests, silence, oversize input and a disposed
 * server.
 */
#include "VorleQuib.Platform/AgentPipe/AgentBridgeServer.h"

#include "support/Support.h"

#include <condition_variable>
#include <deque>
#include <thread>

using namespace VorleQuib;
using namespace std::chrono_literals;

namespace {

/// The calls that a server hands out, in a queue that the test takes them from.
class Calls {
public:
    // The callback keeps a bare pointer to this queue, so the queue must outlive the server that
    // holds the callback.
    AgentBridgeServer::Callback Callback()
    {
        return [this](std::shared_ptr<ICalvetraConnection> call) {
            std::lock_guard guard(lock_);
            calls_.push_back(std::move(call));
            arrived_.notify_all();
        };
    }

    // Gives null when no call arrives in time, which some tests demand and others treat as a
    // failure.
    std::shared_ptr<ICalvetraConnection> Next(std::chrono::milliseconds patience = 10s)
    {
        std::unique_lock guard(lock_);
        // The condition is checked before waiting, so a call that arrived earlier is taken at once
        // and its notification cannot be missed.
        if (!arrived_.wait_for(guard, patience, [this] { return !calls_.empty(); }))
            return nullptr;
        auto call = calls_.front();
        calls_.pop_front();
        return call;
    }

    // Counts the calls still waiting, not those ever received, since Next takes them out.
    std::size_t Count()
    {
        std::lock_guard guard(lock_);
        return calls_.size();
    }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<std::shared_ptr<ICalvetraConnection>> calls_;
};

std::string UniqueName()
{
    // The process id and eight random hex digits keep tests that run at the same time off each
    // other's pipes.
    return "VorleQuib-agents-test-" + std::to_string(AgentPipe::ProcessId()) + "-" +
           QUuid::createUuid().toString(QUuid::Id128).left(8).toStdString();
}

// Retries because the server may not be listening yet right after Start. Gives null after 200
// failed attempts, so callers check the result before use.
std::unique_ptr<AgentPipe::Stream> ConnectWhenListed(const std::string& name)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (auto pipe = AgentPipe::Connect(name, 1000ms))
            return pipe;
        std::this_thread::sleep_for(10ms);
    }
    return nullptr;
}

/// Nothing when the other end neither closed nor failed within the patience.
std::optional<std::string> ReadToEnd(AgentPipe::Stream& pipe, std::chrono::milliseconds patience = 10s)
{
    std::string bytes;
    char chunk[4096];
    for (;;) {
        // Zero is the end of the stream. A negative count gives nothing and discards the bytes
        // gathered so far. The patience applies to each read, not to the whole.
        const int count = pipe.Read(chunk, int(sizeof chunk), patience, nullptr);
        if (count == 0)
            return bytes;
        if (count < 0)
            return std::nullopt;
        bytes.append(chunk, std::size_t(count));
    }
}

// The order of the members matters: Bridge uses Name and Received, so both are built before it and
// destroyed after it.
struct Server {
    std::string Name = UniqueName();
    Calls Received;
    AgentBridgeServer Bridge{Name, Received.Callback()};

    Server() { Bridge.Start(); }
};

} // namespace

TEST(AgentBridgeServer, HandsOnAValidCallAndWritesTheReplyOnce)
{
    Server server;
    EXPECT_TRUE(AgentPipe::Exists(server.Name));
    auto pipe = ConnectWhenListed(server.Name);
    ASSERT_TRUE(pipe);
    // The line feed ends the request, so the bytes behind it must neither spoil the parse nor
    // count as a second call.
    ASSERT_TRUE(pipe->WriteAll(R"({"agent":"codex","hookPid":77,"event":{"hook_event_name":"Stop"}})"
                               "\nmore bytes that are not read",
                               5s));
    auto call = server.Received.Next();
    ASSERT_TRUE(call);
    EXPECT_EQ(call->Agent(), AgentKind::Codex);
    EXPECT_EQ(call->HookPid(), 77);
    EXPECT_EQ(call->Event()["hook_event_name"].AsString(), "Stop");
    EXPECT_FALSE(call->PeerGone());

    call->Reply(Json::Object{{"ok", true}});
    // Only the first reply counts; the expected text below would differ if this one were written
    // too.
    call->Reply(Json::Object{{"again", true}});
    call->Release();
    EXPECT_EQ(ReadToEnd(*pipe), R"({"ok":true})");
}

TEST(AgentBridgeServer, ClosesInvalidAndReleasedCallsWithoutAByte)
{
    Server server;
    // An agent that is no text, an event that is no object, a line that is no JSON, and a client
    // that leaves without writing a byte.
    for (const char* line : {R"({"agent":3,"event":{}})"
                             "\n",
                             R"({"agent":"claude","event":[]})"
                             "\n",
                             "not json\n", ""}) {
        auto pipe = ConnectWhenListed(server.Name);
        ASSERT_TRUE(pipe);
        ASSERT_TRUE(pipe->WriteAll(line, 5s));
        if (!*line)
            pipe->Close();
        else
            EXPECT_EQ(ReadToEnd(*pipe), "") << line;
    }
    // A valid call after the four bad ones shows that the server still accepts.
    auto pipe = ConnectWhenListed(server.Name);
    ASSERT_TRUE(pipe->WriteAll(R"({"agent":"claude","event":{}})"
                               "\n",
                               5s));
    auto call = server.Received.Next();
    ASSERT_TRUE(call);
    call->Release();
    // The release has already closed the call, so this reply must leave no byte on the pipe.
    call->Reply(Json::Object{{"late", true}});
    EXPECT_EQ(ReadToEnd(*pipe), "");
    // Next took the valid call, so zero here means that none of the bad requests was queued.
    EXPECT_EQ(server.Received.Count(), 0u);
}

TEST(AgentBridgeServer, GivesUpAReplyThatTheRelayDoesNotRead)
{
    Server server;
    auto pipe = ConnectWhenListed(server.Name);
    ASSERT_TRUE(pipe);
    ASSERT_TRUE(pipe->WriteAll(R"({"agent":"claude","event":{}})"
                               "\n",
                               5s));
    auto call = server.Received.Next();
    ASSERT_TRUE(call);
    // Far more than a pipe holds, so that writing it waits for a reader that never comes.
    const std::string text(4 << 20, 'a');
    call->Reply(Json::Object{{"text", text}});
    // The two extra seconds give the server time to act on its own limit before the client starts
    // to read.
    std::this_thread::sleep_for(AgentBridgeServer::ReplyLimit + 2s);
    // Given up and closed: what was written by then, or a reset for the bytes that nobody read.
    const std::optional<std::string> answer = ReadToEnd(*pipe);
    // A complete reply would be longer than the text it wraps, so anything shorter than the text
    // was cut off.
    EXPECT_TRUE(!answer || answer->size() < text.size());
}

TEST(AgentBridgeServer, NoticesThatTheRelayWentAway)
{
    Server server;
    auto pipe = ConnectWhenListed(server.Name);
    ASSERT_TRUE(pipe->WriteAll(R"({"agent":"claude","event":{}})"
                               "\n",
                               5s));
    auto call = server.Received.Next();
    ASSERT_TRUE(call);
    EXPECT_FALSE(call->PeerGone());
    pipe->Close();
    // Polled, since the other end may take a moment to notice the close.
    EXPECT_TRUE(WaitUntil([&] { return call->PeerGone(); }, 5s));
}

TEST(AgentBridgeServer, ClosesASilentClientAtTheTimeLimitAndStopsAtACutOffRequest)
{
    Server server;
    auto silent = ConnectWhenListed(server.Name);
    const Stopwatch clock;
    // Nothing is written, so only the server can end this read. It must do so before the ten
    // seconds of ReadToEnd run out, which would give nothing instead of an empty text, and not
    // before the 4.5 seconds checked below.
    EXPECT_EQ(ReadToEnd(*silent), "");
    EXPECT_GE(clock.Elapsed(), 4.5s);
    EXPECT_EQ(server.Received.Count(), 0u);

    // A request past the cap without a line feed is read up to the cap and fails to parse.
    auto oversize = ConnectWhenListed(server.Name);
    std::string big = R"({"agent":"claude","event":{"x":")";
    big.append(AgentBridgeWire::MaxRequestBytes, 'a');
    // Writes on a thread of its own, because the write can block once the server stops reading,
    // while this thread waits for the close. The thread borrows the pipe and the text, so it is
    // joined before they go.
    std::thread writer([&] { oversize->WriteAll(big, 10s); });
    EXPECT_EQ(ReadToEnd(*oversize), "");
    oversize->Close();
    writer.join();
    EXPECT_EQ(server.Received.Count(), 0u);
}

TEST(AgentBridgeServer, StopsAcceptingWhenDisposed)
{
    auto server = std::make_unique<Server>();
    const std::string name = server->Name;
    // Proves that the server accepted before Dispose, without which the refusal below would mean
    // nothing. The temporary connection closes at the end of the statement.
    ASSERT_TRUE(ConnectWhenListed(name));
    server->Bridge.Dispose();
    EXPECT_TRUE(WaitUntil([&] { return !AgentPipe::Connect(name, 100ms); }, 5s));
}

TEST(AgentBridgeServer, HandsOutNoCallOnceDisposed)
{
    // The callback's owner goes right after Dispose, so a receive still under way must not reach it.
    Server server;
    auto pipe = ConnectWhenListed(server.Name);
    ASSERT_TRUE(pipe);
    ASSERT_TRUE(WaitUntil([&] { return AgentPipe::Exists(server.Name); }, 5s));
    server.Bridge.Dispose();
    // The result is ignored because the server may already have closed its end.
    pipe->WriteAll(R"({"agent":"claude","event":{}})"
                   "\n",
                   5s);
    // Closed unanswered: the end of the stream, or a reset for the bytes that nobody read.
    const std::optional<std::string> answer = ReadToEnd(*pipe);
    EXPECT_TRUE(!answer || answer->empty());
    // The queue is still alive here, so a call handed out late would show up instead of going
    // unnoticed.
    EXPECT_FALSE(server.Received.Next(500ms));
}

TEST(AgentBridgeServer, BacksOffAfterFailuresUpToFiveSeconds)
{
    // The pause grows by 100 ms per failure and stops at the cap: 49 failures give 4900 ms, while
    // 500 give 5000 ms and not 50000.
    const struct {
        int failures;
        std::chrono::milliseconds pause;
    } cases[] = {{0, 0ms}, {1, 100ms}, {2, 200ms}, {49, 4900ms}, {50, 5000ms}, {500, 5000ms}};
    for (const auto& [failures, pause] : cases)
        EXPECT_EQ(AgentBridgeServer::Backoff(failures), pause) << failures;
}
