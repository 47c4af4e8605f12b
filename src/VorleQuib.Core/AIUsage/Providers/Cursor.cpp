#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"

#include <QFileInfo>

namespace VorleQuib::AIUsageProviders {
namespace {

bool Detected(const ProviderAIUsageAdapter& adapter)
{
    return QFileInfo::exists(adapter.Environment().CursorDatabase());
}

void Prepare(const ProviderAIUsageAdapter& adapter, Plan& plan, std::stop_token)
{
    const AIUsageEnvironment& env = adapter.Environment();
    const QString database = env.CursorDatabase();
    if (!QFileInfo::exists(database))
        Fail("Cursor is not installed.");
    const QString token =
        (env.CursorToken ? env.CursorToken(database) : std::nullopt).value_or(QString()).trimmed();
    const auto subject = Usable(AIJson::JwtSubject(token));
    if (!subject || !ProviderAIUsageAdapter::IsHeaderSafe(token))
        Fail("Cursor is not signed in.");
    HttpRequest request = adapter.Get("/api/usage-summary", std::nullopt, 20s);
    request.Headers.push_back(
        {"Cookie", ("WorkosCursorSessionToken=" + *subject + "%3A%3A" + token).toUtf8(), true});
    plan.Requests.push_back(std::move(request));
}

std::vector<AIUsageWindow> Read(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                const Plan& plan)
{
    return WindowsOfAnswer(adapter, responses, plan, &AIUsageResponseParser::Cursor,
                           "Cursor returned no usage window.");
}

} // namespace

const Family CursorFamily{&Detected, &Prepare, &Read};

} // namespace VorleQuib::AIUsageProviders
