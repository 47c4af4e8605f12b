#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"

namespace VorleQuib::AIUsageProviders {

const Family& FamilyOf(AIProvider provider)
{
    switch (provider) {
    case AIProvider::Codex: return CodexFamily;
    case AIProvider::Claude: return ClaudeFamily;
    case AIProvider::Grok:
    case AIProvider::Xai: return XaiFamily;
    case AIProvider::Cursor: return CursorFamily;
    case AIProvider::Copilot: return CopilotFamily;
    case AIProvider::Antigravity: return AntigravityFamily;
    case AIProvider::OpenCode:
    case AIProvider::Zai:
    case AIProvider::ClinePass: break;
    }
    return KeyedServicesFamily;
}

QString Tr(const char* english)
{
    return AIUsageText::Get(QString::fromUtf8(english));
}

[[noreturn]] void Fail(const QString& message)
{
    throw AIUsageProviderException(message);
}

void CheckDelivered(const HttpResponse& response)
{
    if (response.Failure == HttpFailure::TimedOut)
        throw FetchTimedOut(response.Error.toStdString());
    if (response.Failure != HttpFailure::None)
        throw FetchUnreachable(response.Error.toStdString());
}

std::vector<AIUsageWindow> NonEmpty(std::vector<AIUsageWindow> windows, const char* empty)
{
    if (windows.empty())
        Fail(QString::fromUtf8(empty));
    return windows;
}

std::vector<AIUsageWindow> WindowsOfAnswer(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                           const Plan& plan, std::vector<AIUsageWindow> (*parse)(const Json&),
                                           const char* empty)
{
    return NonEmpty(parse(adapter.JsonOf(responses.front(), plan.Requests.front())), empty);
}

std::optional<Json> ObjectIn(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QByteArray bytes = text->toUtf8();
    return AIJson::ParseObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

std::optional<QString> Usable(std::optional<QString> value)
{
    if (!value || value->isEmpty() || !ProviderAIUsageAdapter::IsHeaderSafe(*value))
        return std::nullopt;
    return value;
}

QString Require(std::optional<QString> value, const QString& missing)
{
    if (!(value = Usable(std::move(value))))
        Fail(missing);
    return *value;
}

std::optional<QString> FileString(const Json* node, std::string_view name)
{
    return Usable(AIJson::String(node && node->IsObject() ? node->Find(name) : nullptr));
}

bool OnPath(const AIUsageEnvironment& environment, const char* program)
{
    return environment.ExecutableExists && environment.ExecutableExists(QString::fromLatin1(program));
}

} // namespace VorleQuib::AIUsageProviders
