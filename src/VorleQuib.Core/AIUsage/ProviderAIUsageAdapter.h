#pragma once

#include "VorleQuib.Core/AIUsage/AIUsageEnvironment.h"
#include "VorleQuib.Core/AIUsage/AIUsageStore.h"
#include "VorleQuib.Core/Net/HttpClient.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace VorleQuib {

/// An expected failure of one fetch step; its message is what the user reads.
class AIUsageProviderException : public std::runtime_error {
public:
    explicit AIUsageProviderException(const QString& message, std::optional<Instant> retryAt = std::nullopt,
                                      std::optional<AIRetryReason> reason = std::nullopt);

    QString Message() const { return QString::fromUtf8(what()); }
    std::optional<Instant> RetryAt;
    std::optional<AIRetryReason> RetryReason;
};

/// The names of the services' base addresses in the address table, with their public defaults.
namespace AIUsageAddresses {

QString Name(AIProvider provider);
/// Zhipu's platform, for Z.ai in China.
inline const QString ZhipuName = QStringLiteral("aiUsageZhipu");
void AddDefaults();

} // namespace AIUsageAddresses

/// The fetcher of one provider: reads its credential afresh, sends its usage request, reads the answer into
/// limit windows and always ends in a status. Credentials are read on the pool; requests are sent and answers
/// read on the UI thread.
class ProviderAIUsageAdapter : public IAIUsageAdapter {
public:
    ProviderAIUsageAdapter(std::shared_ptr<const AIUsageEnvironment> environment, AIProvider provider);

    AIProvider Provider() const override { return provider_; }
    QString SourceName() const;
    void FetchAsync(QObject& owner, std::stop_token stop, std::function<void(AIProviderStatus)> done) override;

    // What the credential step reads; each may block, so none runs on the UI thread.
    bool DetectedLocally() const;
    QString Credentials() const;

    struct CodexCredential {
        bool Found = false;
        QString Token;
        std::optional<QString> AccountId;
    };
    CodexCredential CodexCredentials() const;
    ClaudeCodeCredentials::Result ClaudeCredentials() const;
    std::optional<QString> OpenCodeCredential() const;
    std::optional<QString> GrokToken() const;
    QStringList CopilotAppsFiles() const;
    std::optional<QString> GitHubToken(std::stop_token stop) const;

    /// A value for a header: one with CR, LF or NUL in it is no credential at all.
    static bool IsHeaderSafe(const QString& value);

    /// The requests of one fetch, made by the credential step.
    struct Plan {
        std::vector<HttpRequest> Requests;
        std::optional<double> Budget;
    };
    /// Throws AIUsageProviderException for a missing credential.
    Plan Prepare(std::stop_token stop) const;
    /// Throws AIUsageProviderException; JsonOf maps the status and the body.
    std::vector<AIUsageWindow> Read(const std::vector<HttpResponse>& responses, const Plan& plan) const;
    Json JsonOf(const HttpResponse& response, const HttpRequest& request) const;

    /// A GET of a path below the provider's base address, with the token as a bearer if there is one.
    HttpRequest Get(const QString& path, const std::optional<QString>& token, Seconds timeout) const;
    const AIUsageEnvironment& Environment() const { return *environment_; }

private:
    /// What the credential step found, for the answer's turn on the UI thread.
    struct Prepared {
        bool Detected = false;
        QString CredentialText;
        std::optional<ProviderAIUsageAdapter::Plan> Requests;
        std::exception_ptr Failure;
    };
    void Continue(std::shared_ptr<const ProviderAIUsageAdapter> self, Prepared prepared,
                  QPointer<QObject> guard, std::stop_token stop,
                  std::function<void(AIProviderStatus)> done) const;
    /// Asks the language server's ports one after another until one answers with quota windows.
    void TryPort(std::shared_ptr<const ProviderAIUsageAdapter> self, QObject& owner, std::shared_ptr<Plan> plan,
                 std::size_t index, std::exception_ptr last, std::stop_token stop,
                 std::function<void(std::vector<AIUsageWindow>)> succeed,
                 std::function<void(std::exception_ptr)> fail) const;
    QUrl Base() const;

    std::shared_ptr<const AIUsageEnvironment> environment_;
    AIProvider provider_;
};

} // namespace VorleQuib
