#include "VorleQuib.Core/AIUsage/AIActivityClassifier.h"

namespace VorleQuib::AIActivityClassifier {

std::optional<AIProvider> Provider(const QString& processName, const QString& commandLine)
{
    QString name = processName;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1).toLower();
    if (name.endsWith(QStringLiteral(".exe")))
        name.chop(4);
    const QString command = commandLine.toLower();
    static const std::pair<const char*, AIProvider> names[] = {
        {"claude", AIProvider::Claude},     {"claude-code", AIProvider::Claude},
        {"codex", AIProvider::Codex},       {"pi", AIProvider::Codex},
        {"opencode", AIProvider::OpenCode}, {"open-code", AIProvider::OpenCode},
        {"zai", AIProvider::Zai},           {"zhipu", AIProvider::Zai},
        {"grok", AIProvider::Grok},         {"grok-cli", AIProvider::Grok},
        {"cursor", AIProvider::Cursor},     {"cursor-agent", AIProvider::Cursor},
        {"copilot", AIProvider::Copilot},   {"github-copilot", AIProvider::Copilot},
        {"ghcs", AIProvider::Copilot},      {"antigravity", AIProvider::Antigravity},
        {"agy", AIProvider::Antigravity},   {"cline", AIProvider::ClinePass},
    };
    for (const auto& [known, provider] : names) {
        if (name == QLatin1String(known))
            return provider;
    }
    if (name == QStringLiteral("node")) {
        if (command.contains(QStringLiteral("claude-code")) ||
            command.contains(QStringLiteral("@anthropic-ai")))
            return AIProvider::Claude;
        if (command.contains(QStringLiteral("@openai/codex")) || command.contains(QStringLiteral("codex.js")))
            return AIProvider::Codex;
        if (command.contains(QStringLiteral("opencode")))
            return AIProvider::OpenCode;
    }
    return std::nullopt;
}

std::map<AIProvider, AIAgentActivity> Snapshot(const std::vector<Entry>& entries)
{
    std::map<AIProvider, AIAgentActivity> activity;
    for (const Entry& entry : entries) {
        const auto provider = Provider(entry.Name, entry.CommandLine);
        if (!provider)
            continue;
        if (entry.Busy)
            activity[*provider] = AIAgentActivity::Working;
        else
            activity.try_emplace(*provider, AIAgentActivity::Idle);
    }
    return activity;
}

} // namespace VorleQuib::AIActivityClassifier
