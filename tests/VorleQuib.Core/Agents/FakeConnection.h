/*
 * Answers as a hook connection would, without a live one behind it: the event is parsed from text
 * on construction, and a test reads the outcome from Replied and Answered. PeerGone and Ancestors
 * return the public fields Gone and Chain, so a test can change them after handing the connection
 * over. The factory at the end returns a shared pointer, which lets the test keep its own hold on
 * the object.
 */
#pragma once

#include "VorleQuib.Core/AgentWire/CalvetraConnection.h"

#include <memory>
#include <optional>
#include <string_view>

namespace VorleQuib {

/// A hook call that records how it was answered.
class FakeConnection final : public ICalvetraConnection {
public:
    FakeConnection(AgentKind agent, std::string_view event, std::int32_t pid = 100, bool pipe = true)
        : agent_(agent), event_(Json::Parse(event)), pid_(pid), pipe_(pipe)
    {
    }

    AgentKind Agent() const override { return agent_; }
    std::int32_t HookPid() const override { return pid_; }
    const Json& Event() const override { return event_; }
    std::int64_t ConsoleWindow() const override { return 0; }
    bool PeerGone() const override { return Gone; }
    bool FromPipe() const override { return pipe_; }
    const AgentAncestry& Ancestors() const override { return Chain; }
    void Reply(const Json& document) override
    {
        // The first answer wins: a second Reply, or a Reply after Release, leaves Replied as it
        // was.
        if (!Answered)
            Replied = document;
        Answered = true;
    }
    // Ends the call without a document, so Answered with an empty Replied means released rather
    // than replied to.
    void Release() override { Answered = true; }

    AgentAncestry Chain;
    bool Gone = false;
    bool Answered = false;
    std::optional<Json> Replied;

private:
    AgentKind agent_;
    Json event_;
    std::int32_t pid_;
    bool pipe_;
};

inline std::shared_ptr<FakeConnection> Call(std::string_view event, AgentKind agent = AgentKind::Claude,
                                            std::int32_t pid = 100, bool pipe = true)
{
    return std::make_shared<FakeConnection>(agent, event, pid, pipe);
}

} // namespace VorleQuib
