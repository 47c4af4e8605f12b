#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace VorleQuib {

/// How programs are found on the PATH of a system: data, so that both systems' rules are tested everywhere.
struct ExecutableRules {
    QChar Separator;
    QStringList Suffixes;

    static ExecutableRules Windows() { return {u';', {".exe", ".cmd", ".bat", ""}}; }
    static ExecutableRules Linux() { return {u':', {""}}; }
};

/// Everything of this machine that the provider fetchers read: folders, variables, the credential store, other
/// programs, the clock. Not changed once built; every function is safe from any thread.
struct AIUsageEnvironment {
    QString Home;
    QString LocalAppData;
    QString AppData;
    std::function<std::optional<QString>(const QString& name)> Variable;
    VorleQuib::Clock Now;
    std::function<std::optional<QString>(const QString& service, const QString& key)> Credential;
    std::function<std::optional<QString>(const QString& program, const QStringList& arguments, std::stop_token)>
        RunCommand;
    std::function<std::optional<QString>(const QString& databasePath)> CursorToken;
    std::function<std::vector<int>()> QuotaPorts;
    std::function<void(const QString&)> Diagnose;
    std::function<bool(const QString& program)> ExecutableExists;

    /// The process's own variables, the real clock and PATH search by `rules`; no credential store, command,
    /// Cursor reader or ports.
    static AIUsageEnvironment Current(QString home, QString localAppData, QString appData,
                                      ExecutableRules rules);

    std::optional<QString> Get(const QString& name) const;
    QString CodexHome() const;
    QString ClaudeHome() const;
    QString CursorDatabase() const;
    /// The first variable that is set, then the credential store under our two services.
    std::optional<QString> Secret(const QStringList& names, const QString& key,
                                  const std::optional<QString>& service = std::nullopt) const;
    Instant Clock() const { return Now ? Now() : VorleQuib::Now(); }
    void Report(const QString& text) const;

    static std::optional<QString> ReadText(const QString& path);
    static bool DefaultExecutableExists(const QString& name, const QString& path, const ExecutableRules& rules);
};

/// Whether a listening process is Antigravity's language server: its program file is named "language_server..."
/// and its path or command line names Antigravity, since other editors ship a server of the same name.
bool IsAntigravityLanguageServer(const QString& executablePath, const QString& commandLine);

/// Claude Code's stored sign-in.
namespace ClaudeCodeCredentials {

enum class State { Missing, SignedOut, Expired, Token };

struct Result {
    std::optional<QString> Token;
    ClaudeCodeCredentials::State State = ClaudeCodeCredentials::State::Missing;
};

Result Parse(const std::optional<QString>& text, Instant now);

} // namespace ClaudeCodeCredentials

} // namespace VorleQuib
