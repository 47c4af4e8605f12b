#pragma once

#include "VorleQuib.Core/AIUsage/ProviderAIUsageAdapter.h"

#include <stdexcept>
#include <string_view>

namespace VorleQuib::AIUsageProviders {

using Plan = ProviderAIUsageAdapter::Plan;
using Responses = std::vector<HttpResponse>;

/// What a family of providers knows: whether it is installed here, what it asks and how it reads the answer.
/// Each family is in a file of its own; the adapter runs the steps.
struct Family {
    bool (*Detected)(const ProviderAIUsageAdapter& adapter);
    /// Throws AIUsageProviderException for a missing credential.
    void (*Prepare)(const ProviderAIUsageAdapter& adapter, Plan& plan, std::stop_token stop);
    /// Throws AIUsageProviderException, FetchTimedOut or FetchUnreachable.
    std::vector<AIUsageWindow> (*Read)(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                       const Plan& plan);
};

extern const Family CodexFamily;
extern const Family ClaudeFamily;
/// OpenCode, Z.ai and ClinePass: a key and one request.
extern const Family KeyedServicesFamily;
/// Grok and xAI's management service.
extern const Family XaiFamily;
extern const Family CursorFamily;
extern const Family CopilotFamily;
extern const Family AntigravityFamily;

const Family& FamilyOf(AIProvider provider);

/// How long the general client waits at most, and the loopback one.
constexpr Seconds GeneralLimit{20};
constexpr Seconds LoopbackLimit{5};

class FetchTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FetchUnreachable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString Tr(const char* english);
[[noreturn]] void Fail(const QString& message);
/// Throws for an answer that never came: FetchTimedOut or FetchUnreachable.
void CheckDelivered(const HttpResponse& response);
std::vector<AIUsageWindow> NonEmpty(std::vector<AIUsageWindow> windows, const char* empty);
/// The windows that `parse` reads from the answer to a family's one request, which must hold some.
std::vector<AIUsageWindow> WindowsOfAnswer(const ProviderAIUsageAdapter& adapter, const Responses& responses,
                                           const Plan& plan, std::vector<AIUsageWindow> (*parse)(const Json&),
                                           const char* empty);

/// The JSON object of a credential file's text, if it is one.
std::optional<Json> ObjectIn(const std::optional<QString>& text);
/// A non-empty string that may travel in a header.
std::optional<QString> Usable(std::optional<QString> value);
/// A usable value, or a failure that says what is missing.
QString Require(std::optional<QString> value, const QString& missing);
std::optional<QString> FileString(const Json* node, std::string_view name);
bool OnPath(const AIUsageEnvironment& environment, const char* program);

} // namespace VorleQuib::AIUsageProviders
