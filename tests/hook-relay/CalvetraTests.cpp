/*
 * Runs the built relay program as a real process against an in-process pipe server, the way an
 * agent's hook would. An event goes in on standard input, the server's handler replies, releases
 * or holds the call, and the test checks what the relay prints and its exit code. The relay has to
 * stay silent and exit with 0 whenever there is no reply, so that a missing or quitting program
 * never disturbs the agent. The server has to be started before a relay whose call is to be seen.
 */
#include "VorleQuib.Platform/AgentPipe/AgentBridgeServer.h"

#include "support/Support.h"

#include <QCoreApplication>
#include <QProcess>

#include <atomic>
#include <iostream>
#include <thread>

using namespace VorleQuib;
using namespace std::chrono_literals;

namespace {

QString RelayPath()
{
    return ShippedProgram("Calvetra/Calvetra");
}

ProgramExit Relay(const QByteArray& input, const QStringList& arguments = {"claude"})
{
    return RunToEnd(RelayPath(), arguments, input);
}

/// The program's end: answers each call with `answer`, or releases it when that gives nothing.
struct Program {
    // Declared before Server, like the lock and the events, because the server's handler uses all
    // three. Members are destroyed in reverse, so the server goes first.
    std::function<std::optional<Json>(ICalvetraConnection&)> Answer;
    std::mutex Lock;
    std::vector<Json> Events;
    AgentBridgeServer Server{AgentPipe::Name(), [this](std::shared_ptr<ICalvetraConnection> call) {
                                 {
                                     std::lock_guard guard(Lock);
                                     // Recorded before the call is answered, so the event is
                                     // already counted when its relay gets the answer and ends.
                                     // The lock is dropped before Answer runs, so a slow answer
                                     // holds up no other call.
                                     Events.push_back(call->Event());
                                 }
                                 // An empty function counts as no answer, so a Program made
                                 // without one releases every call.
                                 if (auto answer = Answer ? Answer(*call) : std::nullopt)
                                     call->Reply(*answer);
                                 else
                                     call->Release();
                             }};

    explicit Program(std::function<std::optional<Json>(ICalvetraConnection&)> answer = {})
        : Answer(std::move(answer))
    {
        Server.Start();
    }

    std::size_t Count()
    {
        std::lock_guard guard(Lock);
        return Events.size();
    }
};

} // namespace

TEST(Calvetra, PrintsNothingAndExitsWithZeroWithoutTheProgram)
{
    // A proper event, no input at all and broken JSON: without a server, none of them may print an
    // error or change the exit code.
    for (const QByteArray& input :
         {QByteArray(R"({"hook_event_name":"Stop"})"), QByteArray(), QByteArray("{x")}) {
        const ProgramExit run = Relay(input);
        EXPECT_EQ(run.Output, "") << input.toStdString();
        EXPECT_EQ(run.Errors, "") << input.toStdString();
        EXPECT_EQ(run.ExitCode, 0) << input.toStdString();
    }
}

TEST(Calvetra, PrintsTheReplyExactlyAndNothingForAReleasedCall)
{
    Program program([](ICalvetraConnection& call) -> std::optional<Json> {
        // Only permission requests get a reply. Other events take the release path of Program.
        if (call.Event()["hook_event_name"].AsString() != "PermissionRequest")
            return std::nullopt;
        return Json::Object{{"agent", call.Agent() == AgentKind::Codex ? "codex" : "claude"},
                            {"pid", call.HookPid()},
                            {"text", "é"}};
    });
    // Starts with a UTF-8 byte order mark. The reply comes only if the event name was still read,
    // so this also shows that the mark is tolerated.
    const ProgramExit permission = Relay("\xEF\xBB\xBF{\"hook_event_name\":\"PermissionRequest\"}", {"codex"});
    EXPECT_EQ(permission.ExitCode, 0) << permission.Errors.toStdString();
    const std::optional<Json> reply = Json::TryParse(permission.Output.toStdString());
    ASSERT_TRUE(reply) << permission.Output.toStdString();
    EXPECT_EQ((*reply)["agent"].AsString(), "codex");
    EXPECT_GT((*reply)["pid"].AsInteger().value_or(0), 0);
    // The reply is printed as it is, without a line end added.
    EXPECT_FALSE(permission.Output.endsWith('\n'));

    // A missing or empty agent name must not make the relay fail either.
    for (const QStringList& arguments : {QStringList{"claude"}, QStringList{}, QStringList{""}}) {
        const ProgramExit stop = Relay(R"({"hook_event_name":"Stop"})", arguments);
        EXPECT_EQ(stop.Output, "");
        EXPECT_EQ(stop.ExitCode, 0);
    }
    // A JSON value that is no object reaches the program, which closes it unread.
    EXPECT_EQ(Relay("null").Output, "");
    // One permission request and three Stop events. The "null" call is not among them, because it
    // never reaches the handler.
    EXPECT_EQ(program.Count(), 4u);
}

TEST(Calvetra, PrintsNothingWhenTheProgramQuitsWhileItWaits)
{
    // The call is held, like a permission request, until the program goes.
    std::vector<std::shared_ptr<ICalvetraConnection>> held;
    std::mutex lock;
    AgentBridgeServer server(AgentPipe::Name(), [&](std::shared_ptr<ICalvetraConnection> call) {
        std::lock_guard guard(lock);
        held.push_back(std::move(call));
    });
    server.Start();
    QProcess relay;
    relay.start(RelayPath(), {"claude"});
    relay.write(R"({"hook_event_name":"PermissionRequest"})");
    // Closing the channel marks the end of the event for the relay.
    relay.closeWriteChannel();
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard guard(lock);
        return !held.empty();
    }));
    // Still running after 300 ms, which shows that the relay really waits for an answer before the
    // server goes away.
    EXPECT_FALSE(relay.waitForFinished(300));
    // Quitting releases every held call without a reply.
    server.Dispose();
    {
        std::lock_guard guard(lock);
        for (auto& call : held)
            call->Release();
    }
    ASSERT_TRUE(relay.waitForFinished(10000));
    EXPECT_EQ(relay.readAllStandardOutput(), "");
    EXPECT_EQ(relay.exitCode(), 0);
}

TEST(Calvetra, TwoHundredRelaysAtOnceLoseNoCall)
{
    Program program;
    std::vector<std::unique_ptr<QProcess>> relays;
    // All relays are started before any gets input, so they are alive together and the server
    // meets a crowd and not a queue.
    for (int index = 0; index < 200; ++index) {
        auto relay = std::make_unique<QProcess>();
        relay->start(RelayPath(), {index % 2 ? "codex" : "claude"});
        relays.push_back(std::move(relay));
    }
    for (int index = 0; index < 200; ++index) {
        // Wine now and then fails to make one of so many processes at once ("Internal error" from
        // CreateProcess, about once in 15 runs). A relay that never ran made no call, so it is started once
        // more.
        if (!relays[index]->waitForStarted(20000)) {
            std::cout << "relay " << index << " did not start (" << relays[index]->errorString().toStdString()
                      << "); starting it again" << std::endl;
            relays[index]->start(RelayPath(), {index % 2 ? "codex" : "claude"});
        }
        ASSERT_TRUE(relays[index]->waitForStarted(20000))
            << index << ": " << relays[index]->errorString().toStdString();
        // Written only once the process is known to run, so a relay that was started again gets
        // its input too. The number tells the calls apart.
        relays[index]->write(QByteArray(R"({"hook_event_name":"PreToolUse","n":)") + QByteArray::number(index) +
                             "}");
        relays[index]->closeWriteChannel();
    }
    for (auto& relay : relays) {
        ASSERT_TRUE(relay->waitForFinished(30000));
        EXPECT_EQ(relay->exitCode(), 0);
        EXPECT_EQ(relay->readAllStandardOutput(), "");
    }
    ASSERT_EQ(program.Count(), 200u);
    std::set<std::int64_t> seen;
    for (const Json& event : program.Events)
        seen.insert(event["n"].AsInteger().value_or(-1));
    // The count alone could hide one call delivered twice in place of another. With 200 events,
    // 200 different numbers rule out duplicates.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Calvetra, TheProgramKnowsTheRelaysParentsAfterTheRelayHasEnded)
{
    std::mutex lock;
    std::vector<AgentAncestry> chains;
    AgentBridgeServer server(AgentPipe::Name(), [&](std::shared_ptr<ICalvetraConnection> call) {
        // Released at once, as every call but a permission request is, so the relay ends at once too.
        call->Release();
        std::lock_guard guard(lock);
        // The ancestors are asked for after the release, when the relay may already be gone, so
        // they must not depend on it still running.
        chains.push_back(call->Ancestors());
    });
    server.Start();
    const ProgramExit run = Relay(R"({"hook_event_name":"SessionStart"})");
    EXPECT_EQ(run.ExitCode, 0);
    std::lock_guard guard(lock);
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_GE(chains[0].size(), 2u);
    // The chain starts with the relay itself and goes on to its parent, which is this test
    // process. Only the beginning of the name is compared, which leaves room for an ending such as
    // ".exe".
    EXPECT_TRUE(chains[0][0].Name.starts_with("Calvetra")) << chains[0][0].Name;
    EXPECT_EQ(chains[0][1].Pid, std::int32_t(QCoreApplication::applicationPid()));
    EXPECT_EQ(chains[0][0].ParentPid, chains[0][1].Pid);
}
