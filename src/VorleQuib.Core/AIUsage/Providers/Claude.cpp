#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"

#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"

#include <QDir>

namespace VorleQuib {

using namespace AIUsageProviders;

ClaudeCodeCredentials::Result ProviderAIUsageAdapter::ClaudeCredentials() const
{
    const Instant now = environment_->Clock();
    const auto safe = [](ClaudeCodeCredentials::Result result) {
        if (result.Token && !IsHeaderSafe(*result.Token))
            return ClaudeCodeCredentials::Result{std::nullopt, ClaudeCodeCredentials::State::Missing};
        return result;
    };
    const auto file = safe(ClaudeCodeCredentials::Parse(
        AIUsageEnvironment::ReadText(QDir(environment_->ClaudeHome()).filePath(".credentials.json")), now));
    if (file.State == ClaudeCodeCredentials::State::Token || !environment_->Credential)
        return file;
    const auto stored = safe(ClaudeCodeCredentials::Parse(
        environment_->Credential(QStringLiteral("Claude Code-credentials"), QString()), now));
    if (stored.State == ClaudeCodeCredentials::State::Token ||
        file.State == ClaudeCodeCredentials::State::Missing)
        return stored;
    return file;
}

namespace AIUsageProviders {
namespace {

bool Detected(const ProviderAIUsageAdapter& adapter)
{
    return adapter.ClaudeCredentials().State != ClaudeCodeCredentials::State::Missing;
}

void Prepare(const ProviderAIUsageAdapter& adapter, Plan& plan, std::stop_token)
{
    const auto credential = adapter.ClaudeCredentials();
    if (credential.State == ClaudeCodeCredentials::State::Expired)
        Fail(Tr("Run claude in a terminal (/login if asked), then press ↻."));
    if (credential.State != ClaudeCodeCredentials::State::Token)
        Fail(Tr("Run claude in a terminal, type /login, then press ↻."));
    HttpRequest request = adapter.Get("/api/oauth/usage", credential.Token, 25s);
    request.Headers.push_back({"anthropic-beta", "oauth-2025-04-20"});
    request.Headers.push_back({"User-Agent", "claude-code/2.1.0"});
    plan.Requests.push_back(std::move(request));
}

std::vector<AIUsageWindow> Read(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                const Plan& plan)
{
    return WindowsOfAnswer(adapter, responses, plan, &AIUsageResponseParser::Claude,
                           "Claude returned no usage windows.");
}

} // namespace

const Family ClaudeFamily{&Detected, &Prepare, &Read};

} // namespace AIUsageProviders
} // namespace VorleQuib
