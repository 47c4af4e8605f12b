#include "VorleQuib.Core/AIUsage/ProviderAIUsageAdapter.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "support/LoopbackServer.h"
#include "support/Support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using namespace VorleQuib;

namespace {

const Instant Noon = *ParseInstant(u"2026-12-20T12:00:00Z");
const QByteArray CodexAnswer =
    R"({"rate_limit":{"primary_window":{"used_percent":25,"limit_window_seconds":18000}}})";

/// A machine of made-up homes, variables and stored credentials, whose services all live on one loopback
/// server.
struct Machine {
    TempFolder Home;
    LoopbackServer Server;
    std::map<QString, QString> Variables;
    std::map<QString, QString> Stored;
    QStringList OnPath;
    std::vector<int> Ports;
    std::shared_ptr<std::vector<QString>> Diagnosed = std::make_shared<std::vector<QString>>();

    Machine()
    {
        AIUsageAddresses::AddDefaults();
        Json::Object overrides;
        for (const AIProvider provider : AIProviderExtensions::All())
            overrides.push_back(
                {AIUsageAddresses::Name(provider).toStdString(), Server.Address().toString().toStdString()});
        overrides.push_back(
            {AIUsageAddresses::ZhipuName.toStdString(), Server.Url("/zhipu").toString().toStdString()});
        ServiceAddresses().ApplyOverrides(Json(std::move(overrides)));
    }

    ~Machine() { ServiceAddresses().ApplyOverrides(Json()); }

    std::shared_ptr<const AIUsageEnvironment> Environment() const
    {
        AIUsageEnvironment environment;
        environment.Home = Home.Path("home");
        environment.LocalAppData = Home.Path("local");
        environment.AppData = Home.Path("roaming");
        environment.Variable = [variables = Variables](const QString& name) -> std::optional<QString> {
            const auto found = variables.find(name);
            return found != variables.end() ? std::optional(found->second) : std::nullopt;
        };
        environment.Now = [] { return Noon; };
        environment.Credential = [stored = Stored](const QString& service,
                                                   const QString& key) -> std::optional<QString> {
            const auto found = stored.find(key.isEmpty() ? service : service + u':' + key);
            return found != stored.end() ? std::optional(found->second) : std::nullopt;
        };
        environment.ExecutableExists = [path = OnPath](const QString& name) { return path.contains(name); };
        environment.QuotaPorts = [ports = Ports] { return ports; };
        environment.Diagnose = [diagnosed = Diagnosed,
                                lock = std::make_shared<std::mutex>()](const QString& text) {
            const std::scoped_lock guard(*lock);
            diagnosed->push_back(text);
        };
        return std::make_shared<const AIUsageEnvironment>(std::move(environment));
    }

    AIProviderStatus Fetch(AIProvider provider)
    {
        QObject owner;
        std::optional<AIProviderStatus> result;
        ProviderAIUsageAdapter adapter(Environment(), provider);
        adapter.FetchAsync(owner, {}, [&](AIProviderStatus status) { result = std::move(status); });
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }));
        return result.value_or(AIProviderStatus(provider));
    }

    void Answer(const QByteArray& path, int status, const QByteArray& body,
                QList<std::pair<QByteArray, QByteArray>> headers = {})
    {
        Server.Answer(path, {.Status = status, .Body = body, .Headers = std::move(headers)});
    }
};

} // namespace

TEST(ProviderAIUsageAdapter, ReadsCodexUsageWithThePersonalTokenAlone)
{
    Machine machine;
    machine.Home.Write("home/.codex/auth.json", R"({"personal_access_token":"pat-made-up"})");
    machine.Answer("/backend-api/wham/usage", 200, "\xEF\xBB\xBF" + CodexAnswer);
    const AIProviderStatus status = machine.Fetch(AIProvider::Codex);
    ASSERT_FALSE(status.Error) << *status.Error;
    EXPECT_TRUE(status.Detected);
    EXPECT_EQ(status.Source, "Codex OAuth");
    EXPECT_EQ(status.UpdatedAt, Noon);
    ASSERT_EQ(status.Windows.size(), 1u);
    const RecordedRequest request = machine.Server.Requests().front();
    EXPECT_EQ(request.Headers.value("authorization"), "Bearer pat-made-up");
    EXPECT_FALSE(request.Headers.contains("chatgpt-account-id"));
    EXPECT_EQ(request.Headers.value("user-agent"), "VorleQuib");
}

TEST(ProviderAIUsageAdapter, TurnsAnswersIntoErrorsAndRetryTimes)
{
    const struct {
        int status;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        const char* error;
        std::optional<Seconds> retry;
        std::optional<AIRetryReason> reason;
    } cases[] = {
        {403, "{}", {}, "Sign in again to update usage.", 5min, AIRetryReason::SignInRejected},
        {429, "{}", {}, "Usage updates paused. Retrying at", 900s, AIRetryReason::RateLimited},
        {429,
         "{}",
         {{"Retry-After", "120"}},
         "Usage updates paused. Retrying at",
         120s,
         AIRetryReason::RateLimited},
        {500, "{}", {}, "Provider usage request failed (HTTP 500).", std::nullopt, std::nullopt},
        {200, "[1]", {}, "Provider returned invalid JSON.", std::nullopt, std::nullopt},
        {200, "", {}, "Provider returned invalid JSON.", std::nullopt, std::nullopt},
        {200, "{}", {}, "Codex returned no usage windows.", std::nullopt, std::nullopt},
    };
    for (const auto& each : cases) {
        Machine machine;
        machine.Home.Write("home/.codex/auth.json",
                           R"({"tokens":{"access_token":"made-up","account_id":"acct"}})");
        machine.Answer("/backend-api/wham/usage", each.status, each.body, each.headers);
        const AIProviderStatus status = machine.Fetch(AIProvider::Codex);
        ASSERT_TRUE(status.Error) << each.status;
        EXPECT_TRUE(status.Error->startsWith(QString::fromUtf8(each.error))) << *status.Error;
        EXPECT_EQ(status.RetryReason, each.reason) << each.status;
        EXPECT_EQ(status.RetryAt, each.retry
                                      ? std::optional(Noon + std::chrono::duration_cast<Ticks>(*each.retry))
                                      : std::nullopt)
            << each.status;
        EXPECT_TRUE(status.Detected);
        EXPECT_EQ(status.Source, "Codex OAuth");
        EXPECT_EQ(machine.Server.Requests().front().Headers.value("chatgpt-account-id"), "acct");
        for (const QString& line : *machine.Diagnosed)
            EXPECT_FALSE(line.contains(QStringLiteral("made-up"))) << line;
    }
}

TEST(ProviderAIUsageAdapter, AValueThatWouldBreakAHeaderIsNoCredential)
{
    for (const char* auth : {
             R"({"tokens":{"access_token":"made-up\r\nX-Injected: 1"}})",
             R"({"tokens":{"access_token":"made-up\u0000X"}})",
             R"({"tokens":{"access_token":"made-up","account_id":"acct\r\nX-Injected: 1"}})",
             R"({"tokens":{"access_token":"made-up","account_id":"acct\nX"}})",
             R"({"tokens":{"access_token":"made-up","account_id":"acct\u0000"}})",
             R"({"personal_access_token":"pat\rX"})",
         }) {
        Machine codex;
        codex.Home.Write("home/.codex/auth.json", auth);
        EXPECT_EQ(codex.Fetch(AIProvider::Codex).Error, "Sign in with `codex login` to read Codex limits.")
            << auth;
        EXPECT_TRUE(codex.Server.Requests().empty()) << auth;
    }

    // Keys from the environment or the credential store, which the keyed services read alike.
    const QString nul = QStringLiteral("made") + QChar(0) + QStringLiteral("up");
    for (const auto& [variable, stored] : {std::pair{nul, QString()}, std::pair{QString(), nul},
                                           std::pair{QString(), QStringLiteral("made\r\nX: 1")}}) {
        Machine keyed;
        if (!variable.isEmpty())
            keyed.Variables["CLINE_API_KEY"] = variable;
        if (!stored.isEmpty())
            keyed.Stored["voorle:clinepass.apiKey"] = stored;
        EXPECT_EQ(keyed.Fetch(AIProvider::ClinePass).Error,
                  "Configure a ClinePass API key in the environment or Credential Manager.");
        EXPECT_TRUE(keyed.Server.Requests().empty());
    }

    Machine machine;
    machine.Variables["GITHUB_TOKEN"] = QStringLiteral("made\nup");
    const QByteArray payload = QByteArray(R"({"sub":"user\r\nX: 1"})").toBase64(QByteArray::Base64UrlEncoding);
    machine.Home.Write("roaming/Cursor/User/globalStorage/state.vscdb", "");
    EXPECT_EQ(machine.Fetch(AIProvider::Copilot).Error, "Sign in with GitHub CLI or Copilot to read usage.");
    {
        AIUsageEnvironment environment = *machine.Environment();
        environment.CursorToken = [payload](const QString&) {
            return "h." + QString::fromLatin1(payload) + ".s";
        };
        QObject owner;
        std::optional<AIProviderStatus> result;
        ProviderAIUsageAdapter(std::make_shared<const AIUsageEnvironment>(environment), AIProvider::Cursor)
            .FetchAsync(owner, {}, [&](AIProviderStatus status) { result = std::move(status); });
        ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->Error, "Cursor is not signed in.");
    }
    EXPECT_TRUE(machine.Server.Requests().empty());
}

TEST(ProviderAIUsageAdapter, FindsEachProvidersCredential)
{
    Machine machine;
    machine.Home.Write("home/.claude/.credentials.json",
                       R"({"claudeAiOauth":{"accessToken":"old-made-up","expiresAt":1000000000000}})");
    machine.Stored["Claude Code-credentials"] =
        QStringLiteral(R"({"claudeAiOauth":{"accessToken":"stored-made-up"}})");
    machine.Stored["voorle:zai.apiKey"] = QStringLiteral("  zai-made-up  ");
    machine.Variables["ZAI_REGION"] = QStringLiteral("China");
    machine.Home.Write("local/github-copilot/apps.json", R"({"github.com:app":{"oauth_token":"gho-made-up"}})");
    machine.Answer("/api/oauth/usage", 200, R"({"five_hour":{"utilization":10}})");
    machine.Answer("/zhipu/api/monitor/usage/quota/limit", 200,
                   R"({"limits":[{"type":"TIME_LIMIT","percentage":3}]})");
    machine.Answer("/copilot_internal/user", 200, R"({"quota_snapshots":{"chat":{"percent_remaining":40}}})");

    EXPECT_FALSE(machine.Fetch(AIProvider::Claude).Error);
    EXPECT_FALSE(machine.Fetch(AIProvider::Zai).Error);
    EXPECT_FALSE(machine.Fetch(AIProvider::Copilot).Error);
    std::map<QByteArray, QByteArray> authorization;
    for (const RecordedRequest& request : machine.Server.Requests())
        authorization[request.Path()] = request.Headers.value("authorization");
    EXPECT_EQ(authorization["/api/oauth/usage"], "Bearer stored-made-up");
    EXPECT_EQ(authorization["/zhipu/api/monitor/usage/quota/limit"], "Bearer zai-made-up");
    EXPECT_EQ(authorization["/copilot_internal/user"], "token gho-made-up");
}

TEST(ProviderAIUsageAdapter, StopsBeforeAnyRequestWhenSomethingIsMissing)
{
    Machine machine;
    QDir().mkpath(machine.Home.Path("roaming/Antigravity"));
    machine.Variables["XAI_MANAGEMENT_KEY"] = QStringLiteral("xai-made-up");
    machine.Variables["XAI_TEAM_ID"] = QStringLiteral("team/../other");
    const struct {
        AIProvider provider;
        const char* error;
        bool detected;
    } cases[] = {
        {AIProvider::Copilot, "Sign in with GitHub CLI or Copilot to read usage.", false},
        {AIProvider::Antigravity, "Start Antigravity to read its local quota.", true},
        {AIProvider::Xai, "Set an xAI management key and XAI_TEAM_ID to read billing.", true},
        {AIProvider::Cursor, "Cursor is not installed.", false},
        {AIProvider::Claude, "Run claude in a terminal, type /login, then press ↻.", false},
        {AIProvider::ClinePass, "Configure a ClinePass API key in the environment or Credential Manager.",
         false},
    };
    for (const auto& [provider, error, detected] : cases) {
        const AIProviderStatus status = machine.Fetch(provider);
        EXPECT_EQ(status.Error, QString::fromUtf8(error)) << NameOf(provider);
        EXPECT_EQ(status.Detected, detected) << NameOf(provider);
    }
    EXPECT_TRUE(machine.Server.Requests().empty());
}

TEST(ProviderAIUsageAdapter, AnUnexpectedFailureIsThatProvidersOwn)
{
    Machine machine;
    AIUsageEnvironment environment = *machine.Environment();
    environment.Credential = [](const QString&, const QString&) -> std::optional<QString> {
        throw std::runtime_error("the credential store broke");
    };
    for (const AIProvider provider : {AIProvider::Zai, AIProvider::ClinePass}) {
        QObject owner;
        std::optional<AIProviderStatus> result;
        ProviderAIUsageAdapter(std::make_shared<const AIUsageEnvironment>(environment), provider)
            .FetchAsync(owner, {}, [&](AIProviderStatus status) { result = std::move(status); });
        ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->Provider, provider);
        EXPECT_EQ(result->Error, "Could not reach the provider.");
        EXPECT_FALSE(result->RetryAt);
    }
    ASSERT_EQ(machine.Diagnosed->size(), 2u);
    EXPECT_TRUE(machine.Diagnosed->front().startsWith(
        QStringLiteral("Z.ai: UnexpectedException: the credential store broke")))
        << machine.Diagnosed->front();
    EXPECT_TRUE(machine.Server.Requests().empty());
}

TEST(ProviderAIUsageAdapter, FailsGrokOnAnyRejectedBillingCall)
{
    Machine machine;
    machine.Variables["GROK_API_KEY"] = QStringLiteral("grok-made-up");
    machine.Answer("/v1/billing", 401, "{}");
    const AIProviderStatus status = machine.Fetch(AIProvider::Grok);
    EXPECT_EQ(status.Error, "Provider usage request failed.");
    EXPECT_FALSE(status.RetryAt);
    EXPECT_EQ(machine.Server.Count("/v1/billing"), 2);
    for (const RecordedRequest& request : machine.Server.Requests())
        EXPECT_EQ(request.Headers.value("x-xai-token-auth"), "xai-grok-cli");
}

TEST(AIUsageEnvironment, SearchesThePathBySystemRules)
{
    TempFolder folder;
    folder.Write("bin dir/gh.exe", "");
    folder.Write("other/codex", "");
    const QString quoted = u'"' + folder.Path("bin dir") + u'"';
    EXPECT_TRUE(AIUsageEnvironment::DefaultExecutableExists("gh", "x;" + quoted, ExecutableRules::Windows()));
    EXPECT_FALSE(
        AIUsageEnvironment::DefaultExecutableExists("gh", folder.Path("bin dir"), ExecutableRules::Linux()));
    // A Windows folder has a colon of its own, which the Linux list cannot hold.
    if (!folder.Path().contains(u':')) {
        EXPECT_TRUE(AIUsageEnvironment::DefaultExecutableExists("codex", "::" + folder.Path("other"),
                                                                ExecutableRules::Linux()));
    }
}

TEST(AIUsageEnvironment, TellsAntigravitysLanguageServerFromOtherListeners)
{
    struct Case {
        QString Path;
        QString CommandLine;
        bool Expected;
    };
    const std::vector<Case> cases = {
        {R"(C:\Users\a\AppData\Local\Programs\Antigravity\bin\language_server_windows_x64.exe)", "", true},
        {"/usr/share/antigravity/bin/language_server_linux_x64", "", true},
        {"/opt/ls/Language_Server_x64", "/opt/ls/Language_Server_x64 --app_data_dir Antigravity", true},
        // The same server shipped by another editor.
        {"/opt/editor/bin/language_server_linux_x64", "/opt/editor/bin/language_server_linux_x64 --port 0",
         false},
        // A program that only mentions it, or lives in its folder under another name.
        {"/usr/bin/node", "node language_server.js --antigravity", false},
        {"/usr/share/antigravity/antigravity", "/usr/share/antigravity/antigravity", false},
        {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAntigravityLanguageServer(c.Path, c.CommandLine), c.Expected) << c.Path.toStdString();
}

TEST(ClaudeCodeCredentials, TellsMissingSignedOutExpiredAndValid)
{
    using State = ClaudeCodeCredentials::State;
    const struct {
        std::optional<QString> text;
        State state;
    } cases[] = {
        {std::nullopt, State::Missing},
        {QStringLiteral("not json"), State::Missing},
        {QStringLiteral(R"({"claudeAiOauth":{"accessToken":"  "}})"), State::SignedOut},
        {QStringLiteral(R"({"claudeAiOauth":{"accessToken":"t","expiresAt":1797768000}})"), State::Expired},
        {QStringLiteral(R"({"claudeAiOauth":{"accessToken":"t","expiresAt":1797768001000}})"), State::Token},
    };
    for (const auto& [text, state] : cases)
        EXPECT_EQ(ClaudeCodeCredentials::Parse(text, Noon).State, state) << text.value_or("none");
}
