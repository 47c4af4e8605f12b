#include "VorleQuib.Core/AIUsage/AIUsageEnvironment.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VorleQuib {

AIUsageEnvironment AIUsageEnvironment::Current(QString home, QString localAppData, QString appData,
                                               ExecutableRules rules)
{
    AIUsageEnvironment environment;
    environment.Home = std::move(home);
    environment.LocalAppData = std::move(localAppData);
    environment.AppData = std::move(appData);
    environment.Variable = [](const QString& name) -> std::optional<QString> {
        const QByteArray key = name.toUtf8();
        if (!qEnvironmentVariableIsSet(key.constData()))
            return std::nullopt;
        return qEnvironmentVariable(key.constData());
    };
    environment.Now = &VorleQuib::Now;
    environment.ExecutableExists = [rules](const QString& program) {
        return DefaultExecutableExists(program, qEnvironmentVariable("PATH"), rules);
    };
    return environment;
}

std::optional<QString> AIUsageEnvironment::Get(const QString& name) const
{
    return Variable ? Variable(name) : std::nullopt;
}

QString AIUsageEnvironment::CodexHome() const
{
    const QString value = Get(QStringLiteral("CODEX_HOME")).value_or(QString()).trimmed();
    return !value.isEmpty() ? value : QDir(Home).filePath(QStringLiteral(".codex"));
}

QString AIUsageEnvironment::ClaudeHome() const
{
    const QString value = Get(QStringLiteral("CLAUDE_CONFIG_DIR")).value_or(QString()).trimmed();
    return !value.isEmpty() ? value : QDir(Home).filePath(QStringLiteral(".claude"));
}

QString AIUsageEnvironment::CursorDatabase() const
{
    return QDir(AppData).filePath(QStringLiteral("Cursor/User/globalStorage/state.vscdb"));
}

std::optional<QString> AIUsageEnvironment::Secret(const QStringList& names, const QString& key,
                                                  const std::optional<QString>& service) const
{
    for (const QString& name : names) {
        const QString value = Get(name).value_or(QString()).trimmed();
        if (!value.isEmpty())
            return value;
    }
    if (!Credential)
        return std::nullopt;
    QStringList services;
    if (service)
        services << *service;
    services << QStringLiteral("voorle") << QStringLiteral("AgentVorle");
    for (const QString& each : services) {
        const QString value = Credential(each, key).value_or(QString()).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

void AIUsageEnvironment::Report(const QString& text) const
{
    if (Diagnose)
        Diagnose(text);
}

std::optional<QString> AIUsageEnvironment::ReadText(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

bool AIUsageEnvironment::DefaultExecutableExists(const QString& name, const QString& path,
                                                 const ExecutableRules& rules)
{
    for (QString entry : path.split(rules.Separator, Qt::SkipEmptyParts)) {
        if (entry.startsWith(u'"') || entry.endsWith(u'"')) {
            while (entry.startsWith(u'"'))
                entry.remove(0, 1);
            while (entry.endsWith(u'"'))
                entry.chop(1);
        }
        for (const QString& suffix : rules.Suffixes) {
            if (QFileInfo(QDir(entry).filePath(name + suffix)).isFile())
                return true;
        }
    }
    return false;
}

ClaudeCodeCredentials::Result ClaudeCodeCredentials::Parse(const std::optional<QString>& text, Instant now)
{
    if (!text)
        return {};
    const QByteArray bytes = text->toUtf8();
    const auto root = AIJson::ParseObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    const Json* credential = AIJson::Obj(root ? &*root : nullptr, "claudeAiOauth");
    if (!credential)
        return {};
    const QString token = AIJson::String(credential->Find("accessToken")).value_or(QString()).trimmed();
    if (token.isEmpty())
        return {std::nullopt, State::SignedOut};
    if (const auto expires = AIJson::Number(credential->Find("expiresAt")); expires && *expires > 0) {
        if (const auto at = AIJson::FromEpoch(*expires); at && now >= *at)
            return {std::nullopt, State::Expired};
    }
    return {token, State::Token};
}

bool IsAntigravityLanguageServer(const QString& executablePath, const QString& commandLine)
{
    // Either system's separators, whichever system reported the path.
    const qsizetype slash = std::max(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    const QString file = executablePath.mid(slash + 1);
    return file.startsWith(QStringLiteral("language_server"), Qt::CaseInsensitive) &&
           (executablePath.contains(QStringLiteral("antigravity"), Qt::CaseInsensitive) ||
            commandLine.contains(QStringLiteral("antigravity"), Qt::CaseInsensitive));
}

} // namespace VorleQuib
