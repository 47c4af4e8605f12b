#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"

#include <QDir>
#include <QRegularExpression>

// Grok's command-line sign-in and billing, and xAI's management service with its prepaid balance.

namespace VorleQuib {

using namespace AIUsageProviders;

std::optional<QString> ProviderAIUsageAdapter::GrokToken() const
{
    if (auto secret = Usable(environment_->Secret({"GROK_API_KEY", "XAI_GROK_TOKEN"}, "grok.apiKey")))
        return secret;
    const auto file =
        ObjectIn(AIUsageEnvironment::ReadText(QDir(environment_->Home).filePath(".grok/auth.json")));
    if (!file)
        return std::nullopt;
    for (const std::string_view name : {"access_token", "token", "key"}) {
        if (auto token = FileString(&*file, name))
            return token;
    }
    for (const auto& [name, value] : file->Members()) {
        if (!value.IsObject())
            continue;
        if (AIJson::String(value.Find("key"))) {
            if (auto key = FileString(&value, "key"))
                return key;
        } else if (auto token = FileString(&value, "access_token")) {
            return token;
        }
    }
    return std::nullopt;
}

namespace AIUsageProviders {
namespace {

std::optional<QString> ManagementKey(const AIUsageEnvironment& env)
{
    return env.Secret({"XAI_MANAGEMENT_KEY", "XAI_API_KEY"}, "xai.managementKey");
}

bool Detected(const ProviderAIUsageAdapter& adapter)
{
    if (adapter.Provider() == AIProvider::Grok)
        return adapter.GrokToken().has_value();
    return ManagementKey(adapter.Environment()).has_value();
}

void PrepareGrok(const ProviderAIUsageAdapter& adapter, Plan& plan)
{
    const QString token = Require(adapter.GrokToken(), "Sign in to Grok CLI to read usage.");
    for (const char* path : {"/v1/billing", "/v1/billing?format=credits"}) {
        HttpRequest request = adapter.Get(QString::fromLatin1(path), token, 20s);
        request.Headers.push_back({"x-xai-token-auth", "xai-grok-cli"});
        plan.Requests.push_back(std::move(request));
    }
}

void PrepareManagement(const ProviderAIUsageAdapter& adapter, Plan& plan)
{
    const AIUsageEnvironment& env = adapter.Environment();
    const QString missing = QStringLiteral("Set an xAI management key and XAI_TEAM_ID to read billing.");
    const QString key = Require(ManagementKey(env), missing);
    const QString team = env.Get("XAI_TEAM_ID").value_or(QString()).trimmed();
    static const QRegularExpression teamShape(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!teamShape.match(team).hasMatch())
        Fail(missing);
    if (const auto budget = env.Get("XAI_MONTHLY_BUDGET"))
        plan.Budget = AIJson::ParseDouble(*budget);
    plan.Requests.push_back(adapter.Get("/v1/billing/teams/" + team + "/prepaid/balance", key, 20s));
}

void Prepare(const ProviderAIUsageAdapter& adapter, Plan& plan, std::stop_token)
{
    if (adapter.Provider() == AIProvider::Grok)
        PrepareGrok(adapter, plan);
    else
        PrepareManagement(adapter, plan);
}

std::vector<AIUsageWindow> Read(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                const Plan& plan)
{
    if (adapter.Provider() == AIProvider::Grok) {
        std::vector<Json> objects;
        // The credits answer goes first.
        for (const std::size_t index : {std::size_t(1), std::size_t(0)}) {
            const HttpResponse& response = responses[index];
            if (auto object = AIJson::ParseObject(
                    std::string_view(response.Body.constData(), std::size_t(response.Body.size()))))
                objects.push_back(std::move(*object));
        }
        return NonEmpty(AIUsageResponseParser::Grok(objects), "Grok returned no usage windows.");
    }
    auto window =
        AIUsageResponseParser::Xai(adapter.JsonOf(responses.front(), plan.Requests.front()), plan.Budget);
    if (!window)
        Fail("xAI returned no prepaid balance.");
    return {*window};
}

} // namespace

const Family XaiFamily{&Detected, &Prepare, &Read};

} // namespace AIUsageProviders
} // namespace VorleQuib
