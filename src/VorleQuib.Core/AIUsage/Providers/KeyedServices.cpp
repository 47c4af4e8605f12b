#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"

#include <QDir>

// The services read with an API key: OpenCode (whose own sign-in file holds one too), Z.ai and ClinePass.

namespace VorleQuib {

using namespace AIUsageProviders;

std::optional<QString> ProviderAIUsageAdapter::OpenCodeCredential() const
{
    const QString files[] = {QDir(environment_->Home).filePath(".local/share/opencode/auth.json"),
                             QDir(environment_->LocalAppData).filePath("opencode/auth.json")};
    for (const QString& path : files) {
        const auto file = ObjectIn(AIUsageEnvironment::ReadText(path));
        for (const std::string_view name : {"opencode-go", "opencode"}) {
            if (auto key = FileString(AIJson::Obj(file ? &*file : nullptr, name), "key"))
                return key;
        }
    }
    return std::nullopt;
}

namespace AIUsageProviders {
namespace {

struct KeyedService {
    QStringList Variables;
    const char* StoredKey;
    const char* Path;
    const char* Missing;
};

const KeyedService& ServiceOf(AIProvider provider)
{
    static const KeyedService openCode{{"OPENCODE_API_KEY", "OPENCODE_GO_API_KEY"},
                                       "opencode.apiKey",
                                       "/zen/go/v1/usage",
                                       "Sign in to OpenCode or configure an OpenCode API key."};
    static const KeyedService zai{{"ZAI_API_KEY", "ZHIPUAI_API_KEY", "BIGMODEL_API_KEY"},
                                  "zai.apiKey",
                                  "/api/monitor/usage/quota/limit",
                                  "Configure a Z.ai API key in the environment or Credential Manager."};
    static const KeyedService clinePass{
        {"CLINE_API_KEY", "CLINEPASS_API_KEY"},
        "clinepass.apiKey",
        "/api/v1/users/me/plan/usage-limits",
        "Configure a ClinePass API key in the environment or Credential Manager."};
    return provider == AIProvider::OpenCode ? openCode : provider == AIProvider::Zai ? zai : clinePass;
}

std::optional<QString> KeyOf(const ProviderAIUsageAdapter& adapter)
{
    const KeyedService& service = ServiceOf(adapter.Provider());
    return adapter.Environment().Secret(service.Variables, QString::fromLatin1(service.StoredKey));
}

bool Detected(const ProviderAIUsageAdapter& adapter)
{
    if (adapter.Provider() == AIProvider::OpenCode)
        return adapter.OpenCodeCredential() || KeyOf(adapter) || OnPath(adapter.Environment(), "opencode");
    return KeyOf(adapter).has_value();
}

void Prepare(const ProviderAIUsageAdapter& adapter, Plan& plan, std::stop_token)
{
    const KeyedService& service = ServiceOf(adapter.Provider());
    auto key = adapter.Provider() == AIProvider::OpenCode ? adapter.OpenCodeCredential() : std::nullopt;
    if (!key)
        key = KeyOf(adapter);
    plan.Requests.push_back(
        adapter.Get(QString::fromLatin1(service.Path), Require(key, QString::fromUtf8(service.Missing)), 20s));
}

std::vector<AIUsageWindow> Read(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                const Plan& plan)
{
    namespace Parse = AIUsageResponseParser;
    const Json answer = adapter.JsonOf(responses.front(), plan.Requests.front());
    switch (adapter.Provider()) {
    case AIProvider::OpenCode:
        return NonEmpty(Parse::OpenCode(answer, adapter.Environment().Clock()),
                        "OpenCode returned no usage windows.");
    case AIProvider::Zai: return NonEmpty(Parse::Zai(answer), "Z.ai returned no supported quota windows.");
    default: return NonEmpty(Parse::ClinePass(answer), "ClinePass returned no supported limits.");
    }
}

} // namespace

const Family KeyedServicesFamily{&Detected, &Prepare, &Read};

} // namespace AIUsageProviders
} // namespace VorleQuib
