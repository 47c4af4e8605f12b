#pragma once

#include "VorleQuib.Core/AgentWire/AgentKind.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace VorleQuib {

/// The relay's file name on this system: "Calvetra.exe" on Windows.
QString RelayFileName();

/// Where the agents keep their configuration, and where the relay's stable copy lives.
struct CalvetraPaths {
    QString ClaudeDirectory;
    QString CodexDirectory;
    QString HookExecutable;

    /// From CLAUDE_CONFIG_DIR and CODEX_HOME when set, else the home folder's ".claude" and ".codex"; the relay
    /// in the data folder's "bin".
    static CalvetraPaths Default();
    /// Claude's "settings.json" or Codex's "hooks.json".
    QString Config(AgentKind kind) const;
};

/// A configuration file that is there and not a JSON object; it was left as it was.
class CalvetraInstallException : public Error {
public:
    explicit CalvetraInstallException(const QString& path);
    QString Path;
};

/// Writes this program's hook entries into the agents' configuration files and takes them out again, leaving
/// everything else in the files as it was, and keeps the relay's copy in place.
namespace CalvetraInstaller {

struct Spec {
    QString Event;
    std::optional<QString> Matcher;
    int Timeout = 10;
};

/// What marks this program's entries in a command.
inline constexpr const char* Marker = "VorleQuib/bin/Calvetra";

std::vector<Spec> Specs(AgentKind kind);
QString Command(AgentKind kind, const QString& relayPath);
Json Installing(AgentKind kind, const Json& config, const QString& relayPath);
Json RemovingOurs(const Json& config);

bool IsConnected(AgentKind kind, const CalvetraPaths& paths);
/// Throw CalvetraInstallException and FileError.
void Connect(AgentKind kind, const CalvetraPaths& paths);
void Disconnect(AgentKind kind, const CalvetraPaths& paths);
/// Connects each kind whose agent is installed and not connected; failures of one kind are passed over.
void SyncInstalledHooks(const std::vector<AgentKind>& kinds, const CalvetraPaths& paths);

/// Whether the target holds the relay afterwards. A running relay may keep its file: it is moved aside.
bool InstallHookExecutable(const QString& source, const QString& target);

/// Edits a configuration file: one backup of the file as first found, then an atomic replace.
void MutateConfig(const QString& path, const std::function<Json(Json)>& change);
bool SameContents(const QString& first, const QString& second);
void TryDelete(const QString& path);
std::string Serialize(const Json& config);

} // namespace CalvetraInstaller
} // namespace VorleQuib
