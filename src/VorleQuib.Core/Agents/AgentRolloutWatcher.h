#pragma once

#include "VorleQuib.Core/AgentWire/CalvetraConnection.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace VorleQuib {

/// A hook event made up from a Codex rollout file: nothing is ever sent back for it.
class ObservedAgentEvent final : public ICalvetraConnection {
public:
    explicit ObservedAgentEvent(Json event) : event_(std::move(event)) {}

    AgentKind Agent() const override { return AgentKind::Codex; }
    std::int32_t HookPid() const override { return 0; }
    const Json& Event() const override { return event_; }
    std::int64_t ConsoleWindow() const override { return 0; }
    bool PeerGone() const override { return false; }
    bool FromPipe() const override { return false; }
    const AgentAncestry& Ancestors() const override { return ancestors_; }
    void Reply(const Json&) override {}
    void Release() override {}

private:
    Json event_;
    AgentAncestry ancestors_;
};

/// Follows Codex sessions without hooks, through the rollout files that Codex writes into a folder per day, and
/// turns what they record into the hook events the relay would deliver. Not safe for concurrent calls, except
/// that MarkHookDriven may come from any thread.
class AgentRolloutWatcher {
public:
    /// Files not written for this long are not read.
    static constexpr auto RecentWindow = std::chrono::minutes(15);

    /// `root` is the Codex home's "sessions" folder.
    explicit AgentRolloutWatcher(QString root);

    /// The events since the last poll, in file order: today's folder first (by the UTC date), then yesterday's.
    std::vector<Json> Poll(Instant now);
    /// A real hook names this file as its transcript: it is read no more.
    void MarkHookDriven(const QString& path);

    static QString Normalize(const QString& path);

private:
    struct Tracked {
        std::string Pending;
        std::optional<std::string> SessionId;
        std::optional<std::string> Cwd;
        std::optional<std::string> HostBundleId;
        std::int64_t Offset = 0;
        bool Ignored = false;
        bool TurnPending = false;
    };

    void Read(const QString& path, std::int64_t length, std::vector<Json>& out);
    void FirstSight(const QString& path, std::int64_t length, std::vector<Json>& out);
    std::vector<Json> Translate(const std::vector<std::string_view>& lines, Tracked& entry,
                                const QString& path) const;
    std::optional<std::string> ThreadName(const std::string& sessionId) const;
    bool IsHookDriven(const QString& normalized);

    QString root_;
    QHash<QString, Tracked> tracked_;
    std::mutex lock_;
    QSet<QString> hookDriven_;
};

} // namespace VorleQuib
