#include "VorleQuib.Core/AIUsage/ProviderAIUsageAdapter.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/AIUsage/Providers/ProviderFamily.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace VorleQuib {

using namespace AIUsageProviders;

namespace {

QString TypeName(const std::exception& error)
{
    if (dynamic_cast<const AIUsageProviderException*>(&error))
        return QStringLiteral("AIUsageProviderException");
    if (dynamic_cast<const FetchTimedOut*>(&error))
        return QStringLiteral("TimeoutException");
    if (dynamic_cast<const FetchUnreachable*>(&error))
        return QStringLiteral("HttpRequestException");
    return QStringLiteral("UnexpectedException");
}

} // namespace

AIUsageProviderException::AIUsageProviderException(const QString& message, std::optional<Instant> retryAt,
                                                   std::optional<AIRetryReason> reason)
    : std::runtime_error(message.toStdString()), RetryAt(retryAt), RetryReason(reason)
{
}

QString AIUsageAddresses::Name(AIProvider provider)
{
    return QStringLiteral("aiUsage") + NameOf(provider);
}

void AIUsageAddresses::AddDefaults()
{
    const std::pair<AIProvider, const char*> defaults[] = {
        {AIProvider::Codex, "https://chatgpt.com"},
        {AIProvider::Claude, "https://api.anthropic.com"},
        {AIProvider::OpenCode, "https://opencode.ai"},
        {AIProvider::Zai, "https://api.z.ai"},
        {AIProvider::Grok, "https://cli-chat-proxy.grok.com"},
        {AIProvider::Xai, "https://management-api.x.ai"},
        {AIProvider::Cursor, "https://cursor.com"},
        {AIProvider::Copilot, "https://api.github.com"},
        {AIProvider::ClinePass, "https://api.cline.bot"},
    };
    for (const auto& [provider, address] : defaults)
        ServiceAddresses().AddDefault(Name(provider), QUrl(QString::fromLatin1(address)));
    ServiceAddresses().AddDefault(ZhipuName, QUrl(QStringLiteral("https://open.bigmodel.cn")));
}

ProviderAIUsageAdapter::ProviderAIUsageAdapter(std::shared_ptr<const AIUsageEnvironment> environment,
                                               AIProvider provider)
    : environment_(std::move(environment)), provider_(provider)
{
}

QString ProviderAIUsageAdapter::SourceName() const
{
    switch (provider_) {
    case AIProvider::Codex: return QStringLiteral("Codex OAuth");
    case AIProvider::Claude: return QStringLiteral("Claude Code");
    case AIProvider::OpenCode: return QStringLiteral("OpenCode credentials");
    case AIProvider::Zai: return QStringLiteral("Z.ai API key");
    case AIProvider::Grok: return QStringLiteral("Grok CLI credentials");
    case AIProvider::Xai: return QStringLiteral("xAI management credentials");
    case AIProvider::Cursor: return QStringLiteral("Cursor app auth");
    case AIProvider::Copilot: return QStringLiteral("GitHub OAuth");
    case AIProvider::Antigravity: return QStringLiteral("Antigravity local quota");
    default: return QStringLiteral("ClinePass API key");
    }
}

bool ProviderAIUsageAdapter::IsHeaderSafe(const QString& value)
{
    return !value.contains(u'\r') && !value.contains(u'\n') && !value.contains(QChar(0));
}

bool ProviderAIUsageAdapter::DetectedLocally() const
{
    return FamilyOf(provider_).Detected(*this);
}

QString ProviderAIUsageAdapter::Credentials() const
{
    const auto found = [](bool yes) { return yes ? QStringLiteral("found") : QStringLiteral("missing"); };
    if (provider_ == AIProvider::Codex) {
        const QString home = environment_->CodexHome();
        const bool onPath = OnPath(*environment_, "codex");
        return QStringLiteral(" [auth.json ") + found(QFileInfo::exists(QDir(home).filePath("auth.json"))) +
               QStringLiteral(" in ") + home + QStringLiteral(", token ") + found(CodexCredentials().Found) +
               QStringLiteral(", codex on PATH ") +
               (onPath ? QStringLiteral("True") : QStringLiteral("False")) + u']';
    }
    if (provider_ == AIProvider::Claude) {
        const QString home = environment_->ClaudeHome();
        return QStringLiteral(" [.credentials.json ") +
               found(QFileInfo::exists(QDir(home).filePath(".credentials.json"))) + QStringLiteral(" in ") +
               home + QStringLiteral(", sign-in ") + NameOf(ClaudeCredentials().State) + u']';
    }
    return {};
}

QUrl ProviderAIUsageAdapter::Base() const
{
    if (provider_ == AIProvider::Zai && environment_->Get("ZAI_REGION")
                                                .value_or(QString())
                                                .compare(QStringLiteral("china"), Qt::CaseInsensitive) == 0)
        return ServiceAddresses().Get(AIUsageAddresses::ZhipuName);
    return ServiceAddresses().Get(AIUsageAddresses::Name(provider_));
}

HttpRequest ProviderAIUsageAdapter::Get(const QString& path, const std::optional<QString>& token,
                                        Seconds timeout) const
{
    HttpRequest request;
    QString base = Base().toString();
    while (base.endsWith(u'/'))
        base.chop(1);
    request.Url = QUrl(base + path);
    request.Timeout = std::min(timeout, GeneralLimit);
    request.Headers.push_back({"Accept", "application/json"});
    if (token)
        request.Headers.push_back({"Authorization", "Bearer " + token->toUtf8(), true});
    return request;
}

ProviderAIUsageAdapter::Plan ProviderAIUsageAdapter::Prepare(std::stop_token stop) const
{
    Plan plan;
    FamilyOf(provider_).Prepare(*this, plan, stop);
    return plan;
}

Json ProviderAIUsageAdapter::JsonOf(const HttpResponse& response, const HttpRequest& request) const
{
    CheckDelivered(response);
    if (response.Status < 200 || response.Status > 299) {
        const Instant now = environment_->Clock();
        const QByteArray retryHeader = response.Header("Retry-After");
        const std::optional<QString> retryText =
            retryHeader.isNull() ? std::nullopt : std::optional(QString::fromLatin1(retryHeader));
        const Instant retry = AIUsageBackoff::RetryAt(response.Status, retryText, now).value_or(now);
        environment_->Report(AIProviderExtensions::Name(provider_) + QStringLiteral(": HTTP ") +
                             QString::number(response.Status) + QStringLiteral(" from ") + request.Url.host());
        if (response.Status == 401 || response.Status == 403)
            throw AIUsageProviderException(Tr("Sign in again to update usage."), retry,
                                           AIRetryReason::SignInRejected);
        if (response.Status == 429) {
            const QString at = QLocale().toString(ToLocalTime(retry).time(), QLocale::ShortFormat);
            throw AIUsageProviderException(
                AIUsageText::Format(QStringLiteral("Usage updates paused. Retrying at {0}."), at), retry,
                AIRetryReason::RateLimited);
        }
        Fail(QStringLiteral("Provider usage request failed (HTTP %1).").arg(response.Status));
    }
    auto object =
        AIJson::ParseObject(std::string_view(response.Body.constData(), std::size_t(response.Body.size())));
    if (!object)
        Fail(QStringLiteral("Provider returned invalid JSON."));
    return std::move(*object);
}

std::vector<AIUsageWindow> ProviderAIUsageAdapter::Read(const std::vector<HttpResponse>& responses,
                                                        const Plan& plan) const
{
    return FamilyOf(provider_).Read(*this, responses, plan);
}

namespace {

QString SuccessSource(AIProvider provider)
{
    switch (provider) {
    case AIProvider::Codex: return QStringLiteral("Codex OAuth");
    case AIProvider::Claude: return QStringLiteral("Claude OAuth");
    case AIProvider::OpenCode: return QStringLiteral("OpenCode usage API");
    case AIProvider::Zai: return QStringLiteral("Z.ai usage API");
    case AIProvider::Grok: return QStringLiteral("Grok billing API");
    case AIProvider::Xai: return QStringLiteral("xAI billing API");
    case AIProvider::Cursor: return QStringLiteral("Cursor app auth");
    case AIProvider::Copilot: return QStringLiteral("GitHub Copilot API");
    case AIProvider::Antigravity: return QStringLiteral("Antigravity local quota");
    default: return QStringLiteral("ClinePass usage API");
    }
}

/// A Grok billing call: any answer but a success fails, without the status rules of the other providers.
void CheckBilling(const HttpResponse& response)
{
    CheckDelivered(response);
    if (!response.Succeeded())
        throw AIUsageProviderException(QStringLiteral("Provider usage request failed."));
}

} // namespace

void ProviderAIUsageAdapter::FetchAsync(QObject& owner, std::stop_token stop,
                                        std::function<void(AIProviderStatus)> done)
{
    // The work and its answers hold a copy of their own, so that they never outlive their adapter.
    auto self = std::make_shared<const ProviderAIUsageAdapter>(*this);
    RunInBackground(
        owner,
        [self, stop]() {
            Prepared prepared;
            try {
                prepared.Detected = self->DetectedLocally();
                prepared.CredentialText = self->Credentials();
                prepared.Requests = self->Prepare(stop);
            } catch (...) {
                prepared.Failure = std::current_exception();
            }
            return std::make_shared<Prepared>(std::move(prepared));
        },
        [self, guard = QPointer<QObject>(&owner), stop,
         done = std::move(done)](std::shared_ptr<Prepared> prepared) {
            self->Continue(self, std::move(*prepared), guard, stop, done);
        });
}

void ProviderAIUsageAdapter::Continue(std::shared_ptr<const ProviderAIUsageAdapter> self, Prepared prepared,
                                      QPointer<QObject> guard, std::stop_token stop,
                                      std::function<void(AIProviderStatus)> done) const
{
    const auto succeed = [this, self, done](std::vector<AIUsageWindow> windows) {
        AIProviderStatus status(provider_);
        status.Detected = true;
        status.Source = SuccessSource(provider_);
        status.Windows = std::move(windows);
        status.UpdatedAt = environment_->Clock();
        done(std::move(status));
    };
    const auto failWith = [this, self, done, detected = prepared.Detected,
                           credentials = prepared.CredentialText](std::exception_ptr failure) {
        AIProviderStatus status(provider_);
        status.Detected = detected;
        status.Source = SourceName();
        try {
            std::rethrow_exception(failure);
        } catch (const AIUsageProviderException& error) {
            status.Error = error.Message();
            status.RetryAt = error.RetryAt;
            status.RetryReason = error.RetryReason;
            environment_->Report(AIProviderExtensions::Name(provider_) + ": " + TypeName(error) + ": " +
                                 error.Message() + credentials);
        } catch (const FetchTimedOut& error) {
            status.Error = Tr("The provider took too long to answer.");
            environment_->Report(AIProviderExtensions::Name(provider_) + ": " + TypeName(error) + ": " +
                                 QString::fromUtf8(error.what()) + credentials);
        } catch (const std::exception& error) {
            // Whatever else went wrong, such as a reset time out of range, is this provider's failure
            // and no one else's.
            status.Error = Tr("Could not reach the provider.");
            environment_->Report(AIProviderExtensions::Name(provider_) + ": " + TypeName(error) + ": " +
                                 QString::fromUtf8(error.what()) + credentials);
        } catch (...) {
            status.Error = Tr("Could not reach the provider.");
        }
        done(std::move(status));
    };
    if (prepared.Failure)
        return failWith(prepared.Failure);
    auto plan = std::make_shared<Plan>(std::move(*prepared.Requests));
    const auto read = [this, self, plan, succeed, failWith](const std::vector<HttpResponse>& responses) {
        try {
            succeed(Read(responses, *plan));
        } catch (...) {
            failWith(std::current_exception());
        }
    };
    if (!guard || stop.stop_requested())
        return;
    QObject& owner = *guard;
    if (provider_ == AIProvider::Grok) {
        auto responses = std::make_shared<std::vector<std::optional<HttpResponse>>>(2);
        for (std::size_t index = 0; index < 2; ++index) {
            Http::Send(owner, plan->Requests[index], [responses, index, read, failWith](HttpResponse response) {
                (*responses)[index] = std::move(response);
                if (!(*responses)[0] || !(*responses)[1])
                    return;
                // Both failed: the plain billing call's error counts.
                for (const std::size_t which : {std::size_t(0), std::size_t(1)}) {
                    try {
                        CheckBilling(*(*responses)[which]);
                    } catch (...) {
                        return failWith(std::current_exception());
                    }
                }
                read({*(*responses)[0], *(*responses)[1]});
            });
        }
        return;
    }
    if (provider_ == AIProvider::Antigravity) {
        TryPort(self, owner, plan, 0,
                std::make_exception_ptr(AIUsageProviderException("Antigravity quota service did not answer.")),
                stop, succeed, failWith);
        return;
    }
    Http::Send(owner, plan->Requests.front(), [read](HttpResponse response) { read({std::move(response)}); });
}

} // namespace VorleQuib
