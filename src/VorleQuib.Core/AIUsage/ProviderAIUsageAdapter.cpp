#include "VorleQuib.Core/AIUsage/ProviderAIUsageAdapter.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace VorleQuib {

namespace {

/// Seconds the general client waits at most; the loopback one waits 5.
constexpr Seconds GeneralLimit = 20s;
constexpr Seconds LoopbackLimit = 5s;

class FetchTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FetchUnreachable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString Tr(const char* english)
{
    return AIUsageText::Get(QString::fromUtf8(english));
}

[[noreturn]] void Fail(const QString& message)
{
    throw AIUsageProviderException(message);
}

std::optional<Json> ObjectIn(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QByteArray bytes = text->toUtf8();
    return AIJson::ParseObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

/// A non-empty string that may travel in a header.
std::optional<QString> Usable(std::optional<QString> value)
{
    if (!value || value->isEmpty() || !ProviderAIUsageAdapter::IsHeaderSafe(*value))
        return std::nullopt;
    return value;
}

std::optional<QString> FileString(const Json* node, std::string_view name)
{
    return Usable(AIJson::String(node && node->IsObject() ? node->Find(name) : nullptr));
}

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

ClaudeCodeCredentials::Result ProviderAIUsageAdapter::ClaudeCredentials() const
{
    const Instant now = environment_->Clock();
    const auto safe = [](ClaudeCodeCredentials::Result result) {
        if (result.Token && !IsHeaderSafe(*result.Token))
            return ClaudeCodeCredentials::Result{std::nullopt, ClaudeCodeCredentials::State::Missing};
        return result;
    };
    const auto file = safe(ClaudeCodeCredentials::Parse(
        AIUsageEnvironment::ReadText(QDir(environment_->ClaudeHome()).filePath(".credentials.json")), now));
    if (file.State == ClaudeCodeCredentials::State::Token || !environment_->Credential)
        return file;
    const auto stored = safe(ClaudeCodeCredentials::Parse(
        environment_->Credential(QStringLiteral("Claude Code-credentials"), QString()), now));
    if (stored.State == ClaudeCodeCredentials::State::Token ||
        file.State == ClaudeCodeCredentials::State::Missing)
        return stored;
    return file;
}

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

QStringList ProviderAIUsageAdapter::CopilotAppsFiles() const
{
    return {QDir(environment_->LocalAppData).filePath("github-copilot/apps.json"),
            QDir(environment_->Home).filePath(".config/github-copilot/apps.json")};
}

std::optional<QString> ProviderAIUsageAdapter::GitHubToken(std::stop_token stop) const
{
    if (auto variable = Usable(environment_->Get("GITHUB_TOKEN").value_or(QString()).trimmed()))
        return variable;
    if (environment_->RunCommand && environment_->ExecutableExists && environment_->ExecutableExists("gh")) {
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

bool ProviderAIUsageAdapter::DetectedLocally() const
{
    const auto exists = [this](const char* program) {
        return environment_->ExecutableExists && environment_->ExecutableExists(QString::fromLatin1(program));
    };
    switch (provider_) {
    case AIProvider::Codex:
        return CodexCredentials().Found ||
               QFileInfo::exists(QDir(environment_->CodexHome()).filePath("auth.json")) || exists("codex");
    case AIProvider::Claude: return ClaudeCredentials().State != ClaudeCodeCredentials::State::Missing;
    case AIProvider::OpenCode:
        return OpenCodeCredential() ||
               environment_->Secret({"OPENCODE_API_KEY", "OPENCODE_GO_API_KEY"}, "opencode.apiKey") ||
               exists("opencode");
    case AIProvider::Zai:
        return environment_->Secret({"ZAI_API_KEY", "ZHIPUAI_API_KEY", "BIGMODEL_API_KEY"}, "zai.apiKey")
            .has_value();
    case AIProvider::Grok: return GrokToken().has_value();
    case AIProvider::Xai:
        return environment_->Secret({"XAI_MANAGEMENT_KEY", "XAI_API_KEY"}, "xai.managementKey").has_value();
    case AIProvider::Cursor: return QFileInfo::exists(environment_->CursorDatabase());
    case AIProvider::Copilot:
        return !environment_->Get("GITHUB_TOKEN").value_or(QString()).trimmed().isEmpty() ||
               std::ranges::any_of(CopilotAppsFiles(),
                                   [](const QString& path) { return QFileInfo::exists(path); }) ||
               exists("gh");
    case AIProvider::Antigravity:
        return QFileInfo(QDir(environment_->AppData).filePath("Antigravity")).isDir() || exists("agy");
    case AIProvider::ClinePass:
        return environment_->Secret({"CLINE_API_KEY", "CLINEPASS_API_KEY"}, "clinepass.apiKey").has_value();
    }
    return false;
}

QString ProviderAIUsageAdapter::Credentials() const
{
    const auto found = [](bool yes) { return yes ? QStringLiteral("found") : QStringLiteral("missing"); };
    if (provider_ == AIProvider::Codex) {
        const QString home = environment_->CodexHome();
        const bool onPath = environment_->ExecutableExists && environment_->ExecutableExists("codex");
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
    const AIUsageEnvironment& env = *environment_;
    Plan plan;
    const auto require = [](std::optional<QString> value, const QString& missing) {
        if (!(value = Usable(std::move(value))))
            Fail(missing);
        return *value;
    };
    switch (provider_) {
    case AIProvider::Codex: {
        const CodexCredential credential = CodexCredentials();
        if (!credential.Found)
            Fail(Tr("Sign in with `codex login` to read Codex limits."));
        HttpRequest request = Get("/backend-api/wham/usage", credential.Token, 20s);
        request.Headers.push_back({"User-Agent", "VorleQuib"});
        if (credential.AccountId)
            request.Headers.push_back({"ChatGPT-Account-Id", credential.AccountId->toUtf8(), true});
        plan.Requests.push_back(std::move(request));
        break;
    }
    case AIProvider::Claude: {
        const auto credential = ClaudeCredentials();
        if (credential.State == ClaudeCodeCredentials::State::Expired)
            Fail(Tr("Run claude in a terminal (/login if asked), then press ↻."));
        if (credential.State != ClaudeCodeCredentials::State::Token)
            Fail(Tr("Run claude in a terminal, type /login, then press ↻."));
        HttpRequest request = Get("/api/oauth/usage", credential.Token, 25s);
        request.Headers.push_back({"anthropic-beta", "oauth-2025-04-20"});
        request.Headers.push_back({"User-Agent", "claude-code/2.1.0"});
        plan.Requests.push_back(std::move(request));
        break;
    }
    case AIProvider::OpenCode: {
        auto key = OpenCodeCredential();
        if (!key)
            key = env.Secret({"OPENCODE_API_KEY", "OPENCODE_GO_API_KEY"}, "opencode.apiKey");
        plan.Requests.push_back(Get(
            "/zen/go/v1/usage", require(key, "Sign in to OpenCode or configure an OpenCode API key."), 20s));
        break;
    }
    case AIProvider::Zai:
        plan.Requests.push_back(
            Get("/api/monitor/usage/quota/limit",
                require(env.Secret({"ZAI_API_KEY", "ZHIPUAI_API_KEY", "BIGMODEL_API_KEY"}, "zai.apiKey"),
                        "Configure a Z.ai API key in the environment or Credential Manager."),
                20s));
        break;
    case AIProvider::Grok: {
        const QString token = require(GrokToken(), "Sign in to Grok CLI to read usage.");
        for (const char* path : {"/v1/billing", "/v1/billing?format=credits"}) {
            HttpRequest request = Get(QString::fromLatin1(path), token, 20s);
            request.Headers.push_back({"x-xai-token-auth", "xai-grok-cli"});
            plan.Requests.push_back(std::move(request));
        }
        break;
    }
    case AIProvider::Xai: {
        const QString missing = QStringLiteral("Set an xAI management key and XAI_TEAM_ID to read billing.");
        const QString key =
            require(env.Secret({"XAI_MANAGEMENT_KEY", "XAI_API_KEY"}, "xai.managementKey"), missing);
        const QString team = env.Get("XAI_TEAM_ID").value_or(QString()).trimmed();
        static const QRegularExpression teamShape(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (!teamShape.match(team).hasMatch())
            Fail(missing);
        if (const auto budget = env.Get("XAI_MONTHLY_BUDGET"))
            plan.Budget = AIJson::ParseDouble(*budget);
        plan.Requests.push_back(Get("/v1/billing/teams/" + team + "/prepaid/balance", key, 20s));
        break;
    }
    case AIProvider::Cursor: {
        const QString database = env.CursorDatabase();
        if (!QFileInfo::exists(database))
            Fail("Cursor is not installed.");
        const QString token =
            (env.CursorToken ? env.CursorToken(database) : std::nullopt).value_or(QString()).trimmed();
        const auto subject = Usable(AIJson::JwtSubject(token));
        if (!subject || !IsHeaderSafe(token))
            Fail("Cursor is not signed in.");
        HttpRequest request = Get("/api/usage-summary", std::nullopt, 20s);
        request.Headers.push_back(
            {"Cookie", ("WorkosCursorSessionToken=" + *subject + "%3A%3A" + token).toUtf8(), true});
        plan.Requests.push_back(std::move(request));
        break;
    }
    case AIProvider::Copilot: {
        const QString token = require(GitHubToken(stop), "Sign in with GitHub CLI or Copilot to read usage.");
        HttpRequest request = Get("/copilot_internal/user", std::nullopt, 20s);
        request.Headers.push_back({"Authorization", "token " + token.toUtf8(), true});
        request.Headers.push_back({"User-Agent", "VorleQuib"});
        plan.Requests.push_back(std::move(request));
        break;
    }
    case AIProvider::Antigravity: {
        const bool installed = (env.ExecutableExists && env.ExecutableExists("agy")) ||
                               QFileInfo(QDir(env.AppData).filePath("Antigravity")).isDir();
        if (!installed)
            Fail("Antigravity is not installed.");
        const std::vector<int> ports = env.QuotaPorts ? env.QuotaPorts() : std::vector<int>();
        if (ports.empty())
            Fail("Start Antigravity to read its local quota.");
        for (const int port : ports) {
            HttpRequest request;
            request.Method = "POST";
            request.Url =
                QUrl(QStringLiteral("https://127.0.0.1:%1/exa.language_server_pb.LanguageServerService/"
                                    "RetrieveUserQuotaSummary")
                         .arg(port));
            request.Headers.push_back({"Content-Type", "application/json"});
            request.Body = "{}";
            request.Timeout = LoopbackLimit;
            request.TrustsLoopbackCertificate = true;
            plan.Requests.push_back(std::move(request));
        }
        break;
    }
    case AIProvider::ClinePass:
        plan.Requests.push_back(
            Get("/api/v1/users/me/plan/usage-limits",
                require(env.Secret({"CLINE_API_KEY", "CLINEPASS_API_KEY"}, "clinepass.apiKey"),
                        "Configure a ClinePass API key in the environment or Credential Manager."),
                20s));
        break;
    }
    return plan;
}

Json ProviderAIUsageAdapter::JsonOf(const HttpResponse& response, const HttpRequest& request) const
{
    if (response.Failure == HttpFailure::TimedOut)
        throw FetchTimedOut(response.Error.toStdString());
    if (response.Failure != HttpFailure::None)
        throw FetchUnreachable(response.Error.toStdString());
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
    namespace Parse = AIUsageResponseParser;
    const auto nonEmpty = [](std::vector<AIUsageWindow> windows, const char* empty) {
        if (windows.empty())
            Fail(QString::fromUtf8(empty));
        return windows;
    };
    if (provider_ == AIProvider::Grok) {
        std::vector<Json> objects;
        // The credits answer goes first.
        for (const std::size_t index : {std::size_t(1), std::size_t(0)}) {
            const HttpResponse& response = responses[index];
            if (auto object = AIJson::ParseObject(
                    std::string_view(response.Body.constData(), std::size_t(response.Body.size()))))
                objects.push_back(std::move(*object));
        }
        return nonEmpty(Parse::Grok(objects), "Grok returned no usage windows.");
    }
    if (provider_ == AIProvider::Antigravity) {
        // The language server's status says nothing that its body does not.
        const HttpResponse& response = responses.front();
        if (response.Failure == HttpFailure::TimedOut)
            throw FetchTimedOut(response.Error.toStdString());
        if (response.Failure != HttpFailure::None)
            throw FetchUnreachable(response.Error.toStdString());
        const auto answer =
            AIJson::ParseObject(std::string_view(response.Body.constData(), std::size_t(response.Body.size())));
        const Json* groups = AIJson::Obj(answer ? &*answer : nullptr, "response");
        groups = groups ? groups->Find("groups") : nullptr;
        if (!groups || !groups->IsArray())
            Fail("Antigravity returned invalid quota data.");
        return nonEmpty(Parse::Antigravity(*groups), "Antigravity returned no named quota windows.");
    }
    const Json answer = JsonOf(responses.front(), plan.Requests.front());
    switch (provider_) {
    case AIProvider::Codex: return nonEmpty(Parse::Codex(answer), "Codex returned no usage windows.");
    case AIProvider::Claude: return nonEmpty(Parse::Claude(answer), "Claude returned no usage windows.");
    case AIProvider::OpenCode:
        return nonEmpty(Parse::OpenCode(answer, environment_->Clock()), "OpenCode returned no usage windows.");
    case AIProvider::Zai: return nonEmpty(Parse::Zai(answer), "Z.ai returned no supported quota windows.");
    case AIProvider::Xai: {
        auto window = Parse::Xai(answer, plan.Budget);
        if (!window)
            Fail("xAI returned no prepaid balance.");
        return {*window};
    }
    case AIProvider::Cursor: return nonEmpty(Parse::Cursor(answer), "Cursor returned no usage window.");
    case AIProvider::Copilot: return nonEmpty(Parse::Copilot(answer), "Copilot returned no quota windows.");
    case AIProvider::ClinePass:
        return nonEmpty(Parse::ClinePass(answer), "ClinePass returned no supported limits.");
    default: return {};
    }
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
    if (response.Failure == HttpFailure::TimedOut)
        throw FetchTimedOut(response.Error.toStdString());
    if (response.Failure != HttpFailure::None)
        throw FetchUnreachable(response.Error.toStdString());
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

} // namespace VorleQuib
