#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"

#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

using namespace AIUsageProviders;

QStringList ProviderAIUsageAdapter::CopilotAppsFiles() const
{
    return {QDir(environment_->LocalAppData).filePath("github-copilot/apps.json"),
            QDir(environment_->Home).filePath(".config/github-copilot/apps.json")};
}

std::optional<QString> ProviderAIUsageAdapter::GitHubToken(std::stop_token stop) const
{
    if (auto variable = Usable(environment_->Get("GITHUB_TOKEN").value_or(QString()).trimmed()))
        return variable;
    if (environment_->RunCommand && OnPath(*environment_, "gh")) {
        if (auto output =
                Usable(environment_->RunCommand("gh", {"auth", "token"}, stop).value_or(QString()).trimmed()))
            return output;
    }
    for (const QString& path : CopilotAppsFiles()) {
        const auto file = ObjectIn(AIUsageEnvironment::ReadText(path));
        if (!file)
            continue;
        for (const auto& [name, value] : file->Members()) {
            if (auto token = FileString(&value, "oauth_token"))
                return token;
        }
    }
    return std::nullopt;
}

namespace AIUsageProviders {
namespace {

bool Detected(const ProviderAIUsageAdapter& adapter)
{
    const AIUsageEnvironment& env = adapter.Environment();
    return !env.Get("GITHUB_TOKEN").value_or(QString()).trimmed().isEmpty() ||
           std::ranges::any_of(adapter.CopilotAppsFiles(),
                               [](const QString& path) { return QFileInfo::exists(path); }) ||
           OnPath(env, "gh");
}

void Prepare(const ProviderAIUsageAdapter& adapter, Plan& plan, std::stop_token stop)
{
    const QString token =
        Require(adapter.GitHubToken(stop), "Sign in with GitHub CLI or Copilot to read usage.");
    HttpRequest request = adapter.Get("/copilot_internal/user", std::nullopt, 20s);
    request.Headers.push_back({"Authorization", "token " + token.toUtf8(), true});
    request.Headers.push_back({"User-Agent", "VorleQuib"});
    plan.Requests.push_back(std::move(request));
}

std::vector<AIUsageWindow> Read(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                const Plan& plan)
{
    return WindowsOfAnswer(adapter, responses, plan, &AIUsageResponseParser::Copilot,
                           "Copilot returned no quota windows.");
}

} // namespace

const Family CopilotFamily{&Detected, &Prepare, &Read};

} // namespace AIUsageProviders
} // namespace VorleQuib
