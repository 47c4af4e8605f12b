/*
 * Works out which process is the agent and which application shows it, from the ancestry recorded
 * by the relay. Resolve climbs that list once, asks the desktop through the lookups and, for
 * Claude, adds the session name read from disk. Window later uses the stored result to find a
 * window, asking the desktop afresh because windows may have closed since.
 */
#include "VorleQuib.Core/Agents/AgentHostResolver.h"

#include "VorleQuib.Core/Json/Json.h"

#include <QDir>
#include <QFile>

#include <set>

namespace VorleQuib::AgentHostResolver {

bool EndsWalk(const QString& lowerName)
{
    static const std::set<QString> names = {"explorer", "services", "svchost", "wininit", "winlogon"};
    return names.contains(lowerName);
}

bool IsAgentProcess(const QString& lowerName, AgentKind kind)
{
    if (kind == AgentKind::Codex)
        return lowerName.startsWith(QLatin1String("codex"));
    // Expects a lower-case name. "claude" matches as a prefix, but "node" must be the whole name.
    return lowerName.startsWith(QLatin1String("claude")) || lowerName == QLatin1String("node");
}

Resolution Resolve(const AgentAncestry& ancestors, std::int64_t consoleWindow, AgentKind kind,
                   const QString& claudeDirectory, const AgentHostLookups& lookups)
{
    Resolution result;
    if (consoleWindow != 0 && lookups.IsWindowVisible(consoleWindow))
        result.Host.ConsoleWindow = consoleWindow;
    if (ancestors.empty())
        return result;
    const std::int32_t relay = ancestors.front().Pid;
    std::set<std::int32_t> visited;
    for (const AgentProcess& process : ancestors) {
        // A repeated process id means the chain loops, so the walk stops there, as it does at ids
        // up to 4.
        if (process.Pid <= 4 || !visited.insert(process.Pid).second)
            break;
        const QString name = QString::fromStdString(process.Name);
        const QString lower = name.toLower();
        if (EndsWalk(lower))
            break;
        // The match nearest the relay wins. This test comes before the window test, so an agent
        // without a window is still found: relay 10, node 20, shell 30 and terminal 40 with a
        // window give AgentPid 20 and AppPid 40.
        if (!result.Host.AgentPid && IsAgentProcess(lower, kind))
            result.Host.AgentPid = process.Pid;
        if (process.Pid == lookups.OwnProcessId || process.Pid == relay || lookups.MainWindow(process.Pid) == 0)
            continue;
        result.Host.AppPid = process.Pid;
        result.Host.AppId = name;
        result.Host.AppName = lookups.DisplayName(process.Pid).value_or(name);
        break;
    }
    if (kind == AgentKind::Claude && result.Host.AgentPid)
        result.SessionName = ClaudeSessionName(claudeDirectory, *result.Host.AgentPid);
    return result;
}

std::optional<QString> ClaudeSessionName(const QString& claudeDirectory, std::int32_t agentProcessId)
{
    try {
        QFile file(QDir(claudeDirectory).filePath(QStringLiteral("sessions/%1.json").arg(agentProcessId)));
        // An empty folder is refused because QDir would take it as the current directory.
        if (claudeDirectory.isEmpty() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const Json document = Json::Parse(file.readAll().toStdString());
        const Json* name = document.IsObject() ? document.Find("name") : nullptr;
        if (!name || !name->IsString())
            return std::nullopt;
        const QString text = QString::fromUtf8(name->AsString()->data(), qsizetype(name->AsString()->size()));
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return text;
    } catch (...) {
        // Json::Parse may throw on a half-written file; a session name is optional, so that counts
        // as none.
        return std::nullopt;
    }
}

std::uintptr_t Window(const AgentHost& host, const AgentHostLookups& lookups)
{
    if (host.AppPid) {
        if (const std::uintptr_t window = lookups.MainWindow(*host.AppPid))
            return window;
    }
    if (host.ConsoleWindow && lookups.IsWindowVisible(*host.ConsoleWindow))
        return std::uintptr_t(*host.ConsoleWindow);
    return 0;
}

} // namespace VorleQuib::AgentHostResolver
