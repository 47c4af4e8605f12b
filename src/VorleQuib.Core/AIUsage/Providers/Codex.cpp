#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

using namespace AIUsageProviders;

ProviderAIUsageAdapter::CodexCredential ProviderAIUsageAdapter::CodexCredentials() const
{
    const auto file =
        ObjectIn(AIUsageEnvironment::ReadText(QDir(environment_->CodexHome()).filePath("auth.json")));
    const Json* root = file ? &*file : nullptr;
    const Json* tokens = AIJson::Obj(root, "tokens");
    auto token = FileString(tokens, "access_token");
    if (!AIJson::String(tokens ? tokens->Find("access_token") : nullptr))
        token = FileString(root, "personal_access_token");
    CodexCredential credential;
    const auto account = AIJson::String(tokens ? tokens->Find("account_id") : nullptr);
    // An account id that could not travel in a header makes the whole sign-in unusable.
    if (!token || (account && !IsHeaderSafe(*account)))
        return credential;
    credential.Found = true;
    credential.Token = *token;
    credential.AccountId = account;
    return credential;
}

namespace AIUsageProviders {
namespace {

bool Detected(const ProviderAIUsageAdapter& adapter)
{
    const AIUsageEnvironment& env = adapter.Environment();
    return adapter.CodexCredentials().Found || QFileInfo::exists(QDir(env.CodexHome()).filePath("auth.json")) ||
           OnPath(env, "codex");
}

void Prepare(const ProviderAIUsageAdapter& adapter, Plan& plan, std::stop_token)
{
    const ProviderAIUsageAdapter::CodexCredential credential = adapter.CodexCredentials();
    if (!credential.Found)
        Fail(Tr("Sign in with `codex login` to read Codex limits."));
    HttpRequest request = adapter.Get("/backend-api/wham/usage", credential.Token, 20s);
    request.Headers.push_back({"User-Agent", "VorleQuib"});
    if (credential.AccountId)
        request.Headers.push_back({"ChatGPT-Account-Id", credential.AccountId->toUtf8(), true});
    plan.Requests.push_back(std::move(request));
}

std::vector<AIUsageWindow> Read(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                const Plan& plan)
{
    return WindowsOfAnswer(adapter, responses, plan, &AIUsageResponseParser::Codex,
                           "Codex returned no usage windows.");
}

} // namespace

const Family CodexFamily{&Detected, &Prepare, &Read};

} // namespace AIUsageProviders
} // namespace VorleQuib
