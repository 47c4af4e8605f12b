#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"

#include <QDir>
#include <QFileInfo>

// Antigravity's language server, asked on this computer for its quota summary.

namespace VorleQuib {

using namespace AIUsageProviders;

void ProviderAIUsageAdapter::TryPort(std::shared_ptr<const ProviderAIUsageAdapter> self, QObject& owner,
                                     std::shared_ptr<Plan> plan, std::size_t index, std::exception_ptr last,
                                     std::stop_token stop,
                                     std::function<void(std::vector<AIUsageWindow>)> succeed,
                                     std::function<void(std::exception_ptr)> fail) const
{
    if (index >= plan->Requests.size()) {
        try {
            std::rethrow_exception(last);
        } catch (const AIUsageProviderException&) {
            return fail(last);
        } catch (...) {
            return fail(
                std::make_exception_ptr(AIUsageProviderException("Antigravity quota service did not answer.")));
        }
    }
    QPointer<QObject> guard(&owner);
    Http::Send(owner, plan->Requests[index],
               [this, self, guard, plan, index, stop, succeed, fail](HttpResponse response) {
                   if (!guard || stop.stop_requested())
                       return;
                   try {
                       return succeed(Read({response}, *plan));
                   } catch (const AIUsageProviderException&) {
                       TryPort(self, *guard, plan, index + 1, std::current_exception(), stop, succeed, fail);
                   } catch (const FetchTimedOut&) {
                       TryPort(self, *guard, plan, index + 1, std::current_exception(), stop, succeed, fail);
                   } catch (const FetchUnreachable&) {
                       TryPort(self, *guard, plan, index + 1, std::current_exception(), stop, succeed, fail);
                   } catch (...) {
                       fail(std::current_exception());
                   }
               });
}

namespace AIUsageProviders {
namespace {

bool Detected(const ProviderAIUsageAdapter& adapter)
{
    const AIUsageEnvironment& env = adapter.Environment();
    return QFileInfo(QDir(env.AppData).filePath("Antigravity")).isDir() || OnPath(env, "agy");
}

void Prepare(const ProviderAIUsageAdapter& adapter, Plan& plan, std::stop_token)
{
    const AIUsageEnvironment& env = adapter.Environment();
    if (!Detected(adapter))
        Fail("Antigravity is not installed.");
    const std::vector<int> ports = env.QuotaPorts ? env.QuotaPorts() : std::vector<int>();
    if (ports.empty())
        Fail("Start Antigravity to read its local quota.");
    for (const int port : ports) {
        HttpRequest request;
        request.Method = "POST";
        request.Url = QUrl(QStringLiteral("https://127.0.0.1:%1/exa.language_server_pb.LanguageServerService/"
                                          "RetrieveUserQuotaSummary")
                               .arg(port));
        request.Headers.push_back({"Content-Type", "application/json"});
        request.Body = "{}";
        request.Timeout = LoopbackLimit;
        request.TrustsLoopbackCertificate = true;
        plan.Requests.push_back(std::move(request));
    }
}

std::vector<AIUsageWindow> Read(const ProviderAIUsageAdapter&, const Responses& responses, const Plan&)
{
    // The language server's status says nothing that its body does not.
    const HttpResponse& response = responses.front();
    CheckDelivered(response);
    const auto answer =
        AIJson::ParseObject(std::string_view(response.Body.constData(), std::size_t(response.Body.size())));
    const Json* groups = AIJson::Obj(answer ? &*answer : nullptr, "response");
    groups = groups ? groups->Find("groups") : nullptr;
    if (!groups || !groups->IsArray())
        Fail("Antigravity returned invalid quota data.");
    return NonEmpty(AIUsageResponseParser::Antigravity(*groups),
                    "Antigravity returned no named quota windows.");
}

} // namespace

const Family AntigravityFamily{&Detected, &Prepare, &Read};

} // namespace AIUsageProviders
} // namespace VorleQuib
