// The AI usage meters as a person meets them, against a loopback service that stands in for the providers and
// made-up sign-ins in the throw-away home: the widget's ring after the first round, the details with the token
// totals of fixture logs and a reset time, no request while the panel is closed, the back-off after 429 and
// 401, a busy agent, a key in the system's credential store, the settings card with a pinned and then hidden
// provider, a running language server of the Antigravity editor found by its ports, and the cached figures
// after a restart with the service gone. No token may reach the log or the cache.

#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/PanelJourney.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

// Searched for in the log and the cache later on, so it has to be a text that occurs nowhere else.
const QByteArray Token = "made-up-codex-token";
// The meters show what is left and not what is used: 25 used becomes "75% left" over 18000 s = 5
// h, and 60 used becomes "40% left" over 604800 s = one week.
const QByteArray Usage = R"({"rate_limit":{"primary_window":{"used_percent":25,"limit_window_seconds":18000},
    "secondary_window":{"used_percent":60,"limit_window_seconds":604800}}})";

/// Made-up agent folders: a Codex sign-in and a session log of today, and a Claude project log.
struct AgentHomes {
    QTemporaryDir Folder;

    AgentHomes()
    {
        // This is the sign-in that makes Codex a provider here. The service later gets this token
        // in its authorization header.
        WriteFile(Folder.filePath("codex/auth.json"), R"({"tokens":{"access_token":")" + Token + R"("}})");
        // The log entry carries the present time, so that its tokens count as today's.
        const QByteArray now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
        // One JSON object to a line. The first names the model, which the token line itself
        // doesn't. The total is 1200000 + 34000 tokens, shown as 1.2M.
        WriteFile(
            Folder.filePath("codex/sessions/2026/rollout.jsonl"),
            R"({"type":"turn_context","payload":{"model":"gpt-6-sol"}})"
            "\n"
            R"({"timestamp":")" +
                now +
                R"(","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":1200000,"output_tokens":34000},)"
                R"("last_token_usage":{"input_tokens":1200000,"output_tokens":34000}}}})"
                "\n");
    }

    QMap<QString, QString> Environment() const
    {
        // The paths are read by the program and not by the test, so they go through ProgramPath
        // first.
        return {{"CODEX_HOME", Journey::ProgramPath(Folder.filePath("codex"))},
                {"CLAUDE_CONFIG_DIR", Journey::ProgramPath(Folder.filePath("claude"))}};
    }
};

// `widget` is pasted in as it stands, so it has to be a complete JSON object. The result starts
// with its opening brace, and one test inserts a further setting right after it.
QByteArray SettingsFor(const LoopbackServer& server, const QByteArray& widget = "{}")
{
    // Every provider gets the same address, so the service tells them apart by the request path
    // alone.
    const QByteArray base = server.Address().toString().toUtf8();
    return R"({"quibSettings": {"enabledWidgets": ["aiUsage"]},
  "serviceAddresses": {"aiUsageCodex": ")" +
           base + R"(", "aiUsageClaude": ")" + base + R"(", "aiUsageCopilot": ")" + base +
           R"(", "aiUsageZai": ")" + base + R"(", "aiUsageCursor": ")" + base + R"("},
  "aiUsageWidgetSettings": )" +
           widget + "}";
}

/// The settings in a data folder without the meters' cache: under Wine every start shares one data folder,
/// whose cache still holds an earlier start's figures and retry times.
QString SeededWithoutCache(const QTemporaryDir& home, const QByteArray& settings)
{
    const QString dataHome = Seeded(home, settings);
    // Comes after the seeding, and takes away only the cache: the settings just written stay.
    QFile::remove(DataFolder(home) + "/ai-usage-cache.json");
    return dataHome;
}

void ExpectNoSecretIn(const Journey& journey, const QStringList& secrets)
{
    const QString log = journey.Log().join('\n');
    // An absent or unreadable cache counts as empty and fails the check below. Otherwise a cache
    // that was never written would pass as free of secrets.
    QFile cache(journey.DataFolder() + "/ai-usage-cache.json");
    const QByteArray cached = cache.open(QIODevice::ReadOnly) ? cache.readAll() : QByteArray();
    EXPECT_FALSE(cached.isEmpty()) << "no cache was written";
    for (const QString& secret : secrets) {
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(cached.contains(secret.toUtf8())) << secret.toStdString();
    }
}

} // namespace

/// The made-up agent homes, a loopback service that answers Codex's usage request, and a fresh data home whose
/// settings point at that service.
class AIUsage : public ::testing::Test {
protected:
    // A test may answer the same path again later to replace this reply while the program runs.
    AIUsage() { Server.Answer("/backend-api/wham/usage", {.Body = Usage}); }

    /// The program over them, with the test's own variables besides the homes'.
    std::unique_ptr<Journey> Start(const QStringList& arguments, const QMap<QString, QString>& variables = {})
    {
        QMap<QString, QString> environment = Homes.Environment();
        // Inserted after the homes' variables, so a test's own value wins where both set the same
        // name.
        environment.insert(variables);
        return std::make_unique<Journey>(
            JourneyOptions{.Arguments = arguments,
                           .Environment = environment,
                           .DataHome = SeededWithoutCache(Home, SettingsFor(Server))});
    }

    AgentHomes Homes;
    LoopbackServer Server;
    QTemporaryDir Home;
};

TEST_F(AIUsage, TheRingShowsTheShareLeftTheDetailsListTheLogsAndTheCacheOutlivesTheService)
{
    // Kept outside the block, so that the second start gets the same folder with the cache that
    // the first one wrote.
    QString dataHome;
    {
        // The five hours' window resets in three hours.
        const QDateTime reset = QDateTime::currentDateTimeUtc().addSecs(3 * 3600);
        // Adds the reset time to the five-hour window only. The searched text ends in 18000} and
        // so doesn't match the weekly window, and the brace it swallows is put back at the end.
        const QByteArray usage = QByteArray(Usage).replace(
            R"("limit_window_seconds":18000})",
            R"("limit_window_seconds":18000,"reset_at":)" + QByteArray::number(reset.toSecsSinceEpoch()) + "}");
        // A server of its own, which goes away at the end of the block. The journey is declared
        // after it and therefore ends first.
        LoopbackServer server;
        server.Answer("/backend-api/wham/usage", {.Body = usage});
        dataHome = SeededWithoutCache(Home, SettingsFor(server));
        Journey journey({.Arguments = {"--open"}, .Environment = Homes.Environment(), .DataHome = dataHome});
        ASSERT_TRUE(journey.Find(QString::fromUtf8("75% left · 5 h"))) << LogOf(journey);
        // Exactly one: the first round alone must fill the ring, without repeated requests.
        EXPECT_EQ(server.Count("/backend-api/wham/usage"), 1);
        EXPECT_EQ(server.Requests().front().Headers.value("authorization"), "Bearer " + Token);
        journey.Screenshot("ring");

        journey.Click(journey.Get("AI usage meter").Centre());
        journey.Screenshot("clicked");
        ASSERT_TRUE(journey.Find("Tokens today")) << LogOf(journey);
        EXPECT_TRUE(journey.Find("Codex"));
        EXPECT_TRUE(journey.Find(QString::fromUtf8("1.2M · ≈ $2.74"))) << "today's tokens and cost of the log";
        // The reset time is told by the local clock, in whatever form the locale gives it.
        const QString minutes = reset.toLocalTime().toString(":mm");
        std::optional<QString> resets;
        journey.WaitFor([&] {
            // The assignment both keeps the name and ends the wait, because an optional that has
            // just been given a value converts to true.
            for (const AccessibleElement& element : journey.Elements())
                if (element.Name.startsWith("Resets "))
                    return bool(resets = element.Name);
            return false;
        });
        ASSERT_TRUE(resets) << LogOf(journey);
        EXPECT_TRUE(resets->contains(minutes)) << resets->toStdString() << " " << minutes.toStdString();
        journey.Screenshot("details");
        ExpectNoSecretIn(journey, {QString::fromUtf8(Token)});
        // The signed-out providers' texts, among them, come from the catalogue.
        EXPECT_FALSE(journey.Log().join('\n').contains("strings: no text for")) << LogOf(journey);
    }
    // The service is gone: the cached figures show at once.
    Journey again({.Arguments = {"--open"}, .Environment = Homes.Environment(), .DataHome = dataHome});
    ASSERT_TRUE(again.Find(QString::fromUtf8("75% left · 5 h"))) << LogOf(again);
    again.Screenshot("cached");
}

TEST_F(AIUsage, NoRequestGoesOutWhileThePanelIsClosedAndTheFirstLookFetchesAgain)
{
    // Started without --open, so the panel is closed until the test opens it.
    const auto started = Start({});
    Journey& journey = *started;
    OpenPanelUntil(journey, QString::fromUtf8("75% left · 5 h"));
    const auto requests = [&] { return Server.Count("/backend-api/wham/usage"); };
    ASSERT_EQ(requests(), 1);
    ClosePanel(journey);
    // The closing motion has to be over before the quiet time is measured, because a panel still
    // on its way counts as open.
    const bool closed = journey.WaitFor([&] { return !LastMotionEndedOpen(journey); });
    journey.Screenshot("after-closing");
    ASSERT_TRUE(closed) << LogOf(journey);
    // The half-minute round would have asked again by now.
    EXPECT_FALSE(journey.WaitFor([&] { return requests() > 1; }, 40s)) << LogOf(journey);

    OpenPanelUntil(journey, "AI usage meter");
    // Looking again fetches once more, and the earlier figures alone are not enough.
    EXPECT_TRUE(journey.WaitFor([&] { return requests() == 2; }, 10s)) << LogOf(journey);
    journey.Screenshot("opened-again");
}

TEST_F(AIUsage, ARateLimitHoldsEvenRefreshBackButASignInRejectionDoesNot)
{
    const auto started = Start({"--open"});
    Journey& journey = *started;
    ASSERT_TRUE(journey.Find(QString::fromUtf8("75% left · 5 h"))) << LogOf(journey);
    journey.Click(journey.Get("AI usage meter").Centre());
    journey.Screenshot("details");
    ASSERT_TRUE(journey.Find("Refresh")) << LogOf(journey);

    // Replaces the good answer from here on. The retry time is an hour away, so no request can
    // fall due by itself during the test.
    Server.Answer("/backend-api/wham/usage", {.Status = 429, .Headers = {{"Retry-After", "3600"}}});
    journey.Click("Refresh");
    // The first round and this refresh make two. The 429 has to be received before the second
    // refresh below can be judged.
    ASSERT_TRUE(journey.WaitFor([&] { return Server.Count("/backend-api/wham/usage") == 2; }))
        << LogOf(journey);
    std::optional<AccessibleElement> chip;
    ASSERT_TRUE(journey.WaitFor([&] {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name.startsWith("Usage updates paused. Retrying at"))
                return bool(chip = element);
        return false;
    })) << LogOf(journey);
    EXPECT_TRUE(journey.Find(QString::fromUtf8("75% left"))) << "the last bars stay beside the error";
    journey.Screenshot("rate-limited");
    journey.Click("Refresh");
    // The count must stay at two although Refresh was clicked again.
    EXPECT_FALSE(journey.WaitFor([&] { return Server.Count("/backend-api/wham/usage") > 2; }, 3s))
        << "a refresh asked for nothing before the retry time";

    // A rejected sign-in waits too, but the user's own refresh goes through.
    journey.End();
    // A new server counts from zero, so the numbers below belong to the second run alone.
    LoopbackServer rejecting;
    rejecting.Answer("/backend-api/wham/usage", {.Status = 401});
    QTemporaryDir otherHome;
    const QString dataHome = SeededWithoutCache(otherHome, SettingsFor(rejecting));
    Journey signIn({.Arguments = {"--open"}, .Environment = Homes.Environment(), .DataHome = dataHome});
    ASSERT_TRUE(signIn.WaitFor([&] { return rejecting.Count("/backend-api/wham/usage") == 1; }))
        << LogOf(signIn);
    signIn.Click(signIn.Get("AI usage meter").Centre());
    ASSERT_TRUE(signIn.Find("Sign in again to update usage.")) << LogOf(signIn);
    signIn.Click("Refresh");
    // The first request was the program's own and the second is the user's. Unlike after a 429, it
    // is let through.
    EXPECT_TRUE(signIn.WaitFor([&] { return rejecting.Count("/backend-api/wham/usage") == 2; }))
        << LogOf(signIn);
    signIn.Screenshot("signed-out");
}

TEST_F(AIUsage, ABusyClaudeTurnsToRunningAndMovesFirst)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "a Linux program is not in the process list of a Windows program under Wine";
    // Signs Claude in as well, so that two providers are listed and their order can be compared.
    WriteFile(Homes.Folder.filePath("claude/.credentials.json"),
              R"({"claudeAiOauth":{"accessToken":"made-up-claude-token"}})");
    // A program called claude that keeps the processor busy.
    QDir().mkpath(Homes.Folder.filePath("claude-bin"));
    // The link gives the endless `yes` the name claude, and its steady output is what keeps the
    // processor busy.
    QFile::link("/usr/bin/yes", Homes.Folder.filePath("claude-bin/claude"));
    QProcess busy;
    // The output is thrown away. In a pipe it would pile up in this test's memory.
    busy.setStandardOutputFile(QProcess::nullDevice());
    busy.start(Homes.Folder.filePath("claude-bin/claude"), {});
    ASSERT_TRUE(busy.waitForStarted());

    Server.Answer("/api/oauth/usage", {.Body = R"({"five_hour":{"utilization":50}})"});
    const auto started = Start({"--open"});
    Journey& journey = *started;
    ASSERT_TRUE(journey.Find("AI usage meter")) << LogOf(journey);
    journey.Click(journey.Get("AI usage meter").Centre());
    ASSERT_TRUE(journey.Find("Running", 20s)) << LogOf(journey);
    const AccessibleElement claude = journey.Get("Claude");
    const AccessibleElement codex = journey.Get("Codex");
    // A smaller top edge is higher on the screen. Codex otherwise leads, so Claude in front shows
    // that the work moved it.
    EXPECT_LT(claude.Bounds.top(), codex.Bounds.top()) << "the working agent comes first";
    journey.Screenshot("running");
    // `yes` never ends by itself.
    busy.kill();
    busy.waitForFinished();
    ExpectNoSecretIn(journey, {QString::fromUtf8(Token), "made-up-claude-token"});
}

TEST_F(AIUsage, KeysFromAVariableGhAndCursorsDatabaseEachBringTheirProvider)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "the stand-in gh is a shell script, which a Windows program cannot start";
    const QString bin = Homes.Folder.filePath("bin");
    // Prints a token only for "gh auth token" and fails for any other arguments.
    WriteFile(bin + "/gh", "#!/bin/sh\n[ \"$1 $2\" = \"auth token\" ] && echo made-up-gh-token\n");
    // A freshly written file can't be run, so the execute permission is added for the owner.
    QFile::setPermissions(bin + "/gh",
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    const QString config = Homes.Folder.filePath("config");
    // The middle part of a web token, holding the user id. The program has to decode it, because
    // that id goes into the cookie checked below.
    const QByteArray payload =
        QByteArray(R"({"sub":"auth0|made-up-user"})").toBase64(QByteArray::Base64UrlEncoding);
    const QString jwt = "h." + QString::fromLatin1(payload) + ".made-up-cursor-signature";
    const QString database = config + "/Cursor/User/globalStorage/state.vscdb";
    // sqlite3 creates the database file but not the folders above it.
    QDir().mkpath(QFileInfo(database).path());
    QProcess sqlite;
    // The token is set between single quotes in the statement, so it must not contain one itself.
    sqlite.start("sqlite3", {database, "CREATE TABLE ItemTable (key TEXT UNIQUE, value BLOB);"
                                       "INSERT INTO ItemTable VALUES ('cursorAuth/accessToken', '" +
                                           jwt + "');"});
    ASSERT_TRUE(sqlite.waitForFinished());

    Server.Answer("/copilot_internal/user",
                  {.Body = R"({"quota_snapshots":{"chat":{"percent_remaining":80}}})"});
    Server.Answer("/api/monitor/usage/quota/limit",
                  {.Body = R"({"limits":[{"type":"TIME_LIMIT","percentage":9}]})"});
    Server.Answer("/api/usage-summary", {.Body = R"({"individualUsage":{"plan":{"totalPercentUsed":33}}})"});
    const auto started = Start({"--open"}, {{"PATH", bin + ":" + qEnvironmentVariable("PATH")},
                                            {"ZAI_API_KEY", "made-up-zai-key"},
                                            {"XDG_CONFIG_HOME", config}});
    Journey& journey = *started;
    ASSERT_TRUE(journey.Find("AI usage meter")) << LogOf(journey);
    journey.Click(journey.Get("AI usage meter").Centre());
    for (const char* name : {"Copilot", "Z.ai", "Cursor"})
        EXPECT_TRUE(journey.Find(name)) << name << LogOf(journey);
    journey.Screenshot("providers");
    std::map<QByteArray, QByteArray> sent;
    for (const RecordedRequest& request : Server.Requests())
        sent[request.Path()] = request.Headers.value("authorization") + request.Headers.value("cookie");
    EXPECT_EQ(sent["/copilot_internal/user"], "token made-up-gh-token");
    EXPECT_EQ(sent["/api/monitor/usage/quota/limit"], "Bearer made-up-zai-key");
    // The cookie holds the user id, two colons escaped as %3A%3A, and the whole token.
    EXPECT_EQ(sent["/api/usage-summary"], ("WorkosCursorSessionToken=auth0|made-up-user%3A%3A" + jwt).toUtf8());
    // The signature stands for the whole Cursor token, since any full copy of the token contains
    // it.
    ExpectNoSecretIn(journey, {"made-up-gh-token", "made-up-zai-key", "made-up-cursor-signature", Token});
}

TEST_F(AIUsage, AKeyInTheSystemsCredentialStoreBringsItsProvider)
{
    // The store holds a made-up key under the name that the meters look for first.
    QProcess store;
    // Under Wine the helper is a Windows program and is started through wine, so that the key
    // lands in the store that the program under test reads.
    if (Journey::UnderWine())
        store.start("wine",
                    {Journey::TestProgram("SecretStoreStage"), "voorle:zai.apiKey", "made-up-stored-key"});
    else
        store.start(Journey::TestProgram("SecretStoreStage"), {"voorle:zai.apiKey", "made-up-stored-key"});
    // The helper says "ready" once the key is in place. Starting the journey earlier could miss
    // it.
    ASSERT_TRUE(store.waitForReadyRead(30000)) << store.readAllStandardError().data();
    ASSERT_EQ(store.readLine().trimmed(), "ready") << store.readAllStandardError().data();

    Server.Answer("/api/monitor/usage/quota/limit",
                  {.Body = R"({"limits":[{"type":"TIME_LIMIT","percentage":9}]})"});
    {
        const auto started = Start({"--open"});
        Journey& journey = *started;
        ASSERT_TRUE(journey.Find("AI usage meter")) << LogOf(journey);
        journey.Click(journey.Get("AI usage meter").Centre());
        EXPECT_TRUE(journey.Find("Z.ai")) << LogOf(journey);
        journey.Screenshot("stored-key");
        QByteArray sent;
        for (const RecordedRequest& request : Server.Requests())
            if (request.Path() == "/api/monitor/usage/quota/limit")
                sent = request.Headers.value("authorization");
        EXPECT_EQ(sent, "Bearer made-up-stored-key");
        ExpectNoSecretIn(journey, {"made-up-stored-key", Token});
    }
    // Its input ends, and it takes the key away again.
    store.closeWriteChannel();
    EXPECT_TRUE(store.waitForFinished(20000));
}

TEST_F(AIUsage, TheWidgetFollowsTheLongestWindowAPinnedProviderAndItsHiding)
{
    // Claude is signed in too, but Codex's log makes Codex the automatic choice.
    WriteFile(Homes.Folder.filePath("claude/.credentials.json"),
              R"({"claudeAiOauth":{"accessToken":"made-up-claude-token"}})");
    // Claude has 50% left of its five hours but 90% of its week, so the figure on the ring tells
    // both which provider and which window it follows.
    Server.Answer("/api/oauth/usage",
                  {.Body = R"({"five_hour":{"utilization":50},"seven_day":{"utilization":10}})"});
    const auto started = Start({"--settings:Quib"});
    Journey& journey = *started;
    // The widget's settings as stored, once `holds` is true of them.
    const auto stored = [&](const std::function<bool(const QJsonObject&)>& holds) {
        return journey.WaitFor([&] {
            QFile file(journey.DataFolder() + "/settings.json");
            return file.open(QIODevice::ReadOnly) &&
                   holds(QJsonDocument::fromJson(file.readAll())["aiUsageWidgetSettings"].toObject());
        });
    };
    // The first element named `name` whose role holds `role`.
    const auto named = [&](const QString& name, const QString& role) -> std::optional<AccessibleElement> {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name == name && element.Role.contains(role))
                return element;
        return std::nullopt;
    };
    journey.Click(journey.Get("AI Usage widget").Centre());
    ScrollAndClick(journey, "Longest");
    ASSERT_TRUE(stored([](const QJsonObject& s) { return s["limitWindow"] == "longest"; })) << LogOf(journey);
    journey.Click(named("Provider", "button")->Centre());
    std::optional<AccessibleElement> entry;
    // The menu appears some time after the click, so its entry is waited for and kept for the
    // click below.
    ASSERT_TRUE(journey.WaitFor([&] { return bool(entry = named("Claude", "menu")); })) << LogOf(journey);
    journey.Screenshot("provider-menu");
    journey.Click(entry->Centre());
    ASSERT_TRUE(stored([](const QJsonObject& s) { return s["pinnedProvider"] == "claude"; })) << LogOf(journey);
    journey.Screenshot("card");
    OpenPanel(journey);
    ASSERT_TRUE(journey.Find(QString::fromUtf8("90% left · 1 wk"))) << "Claude's week\n" << LogOf(journey);
    journey.Screenshot("pinned-longest");

    // Hidden, the pinned provider gives way to the automatic choice.
    journey.Keys("Escape");
    std::optional<AccessibleElement> hide;
    // The check box can be listed while it lies too far down to click. Its position is read again
    // after each scroll, for at most 20 turns.
    for (int turn = 0; turn < 20; ++turn) {
        ASSERT_TRUE(journey.WaitFor([&] { return bool(hide = named("Claude", "check")); })) << LogOf(journey);
        if (hide->Bounds.bottom() <= 860)
            break;
        journey.Scroll({1100, 600}, 3);
    }
    journey.Click(hide->Centre());
    ASSERT_TRUE(stored([](const QJsonObject& s) { return s["hiddenProviders"].toArray().contains("claude"); }))
        << LogOf(journey);
    OpenPanel(journey);
    // Codex has used 60 of its week, so 40% is left. The weekly figure also shows that the longest
    // window still applies after the change of provider.
    EXPECT_TRUE(journey.Find(QString::fromUtf8("40% left · 1 wk"))) << "Codex's week\n" << LogOf(journey);
    journey.Screenshot("pinned-hidden");
}

TEST_F(AIUsage, TheAgentsPaneCarriesTheCardAndTheirUsagePageShowsEachServicesShareLeft)
{
    {
        const auto started = Start({"--settings:Agents"});
        Journey& journey = *started;
        ScrollAndClick(journey, "Longest");
        journey.Screenshot("agents-pane");
    }
    QByteArray settings = SettingsFor(Server, R"({"limitWindow": "longest"})");
    // Goes in right after the opening brace, and ends in a comma because other members follow.
    settings.insert(1, R"("openingWorkspace": "agents", )");
    Journey journey({.Environment = Homes.Environment(), .DataHome = SeededWithoutCache(Home, settings)});
    OpenPanelUntil(journey, "Usage");
    // Codex's folder is there but not connected, so the panel opens on the setup; the page button leads on.
    std::optional<AccessibleElement> left;
    // Tries at most three times. The button is looked up afresh each time, because it may have
    // moved since, and five seconds are left for the page to appear.
    for (int attempt = 0; attempt < 3 && !left; ++attempt) {
        const AccessibleElement button = journey.Get("Usage");
        journey.MoveTo(button.Centre() + QPoint(-3, 0));
        journey.Click(button.Centre());
        left = journey.Find("40% left", 5s);
    }
    journey.Screenshot("usage-page");
    ASSERT_TRUE(left) << LogOf(journey);
    EXPECT_TRUE(journey.Find("Codex"));
    // Only a lower bound, because both runs of this test ask the same server.
    EXPECT_GE(Server.Count("/backend-api/wham/usage"), 1);
    ExpectNoSecretIn(journey, {QString::fromUtf8(Token)});
}

TEST_F(AIUsage, ARunningAntigravityLanguageServerIsFoundAndRead)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine's TCP table names no owning process, so no language server is found there";
    // The server's own certificate, made up for this run.
    QTemporaryDir folder;
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-keyout", folder.filePath("key.pem"), "-out", folder.filePath("certificate.pem")});
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().data();
    // This service tells what remains and not what is used, so 0.35 is shown as "35% left" without
    // subtracting.
    WriteFile(folder.filePath("answer.json"), R"({"response":{"groups":[{"buckets":[
        {"displayName":"Five hour","remainingFraction":0.35},{"displayName":"Weekly","remainingFraction":0.8}]}]}})");
    // Under the name and in the folder that the editor gives its server, so that it is told from other
    // listeners.
    const QString server = folder.filePath("antigravity/bin/language_server_linux_x64");
    QDir().mkpath(QFileInfo(server).path());
    // A copy and not a link, so that the running program itself lies in the editor's folder.
    ASSERT_TRUE(QFile::copy(Journey::TestProgram("LanguageServerStage"), server));
    QProcess standIn;
    standIn.start(server, {folder.filePath("certificate.pem"), folder.filePath("key.pem"),
                           folder.filePath("answer.json")});
    ASSERT_TRUE(standIn.waitForReadyRead(20000)) << standIn.readAllStandardError().data();
    ASSERT_GT(standIn.readLine().trimmed().toInt(), 0);

    // The editor is installed, and no other provider is signed in.
    const QString config = folder.filePath("config");
    QDir().mkpath(config + "/Antigravity");
    // The fixture's homes are not used, because their Codex sign-in would bring a second provider.
    // The codex and claude folders named here don't exist.
    Journey journey({.Arguments = {"--open"},
                     .Environment = {{"CODEX_HOME", folder.filePath("codex")},
                                     {"CLAUDE_CONFIG_DIR", folder.filePath("claude")},
                                     {"XDG_CONFIG_HOME", config}},
                     .DataHome = SeededWithoutCache(Home, SettingsFor(Server))});
    ASSERT_TRUE(journey.Find(QString::fromUtf8("35% left · 5 h"), 20s)) << LogOf(journey);
    journey.Screenshot("antigravity-ring");
    journey.Click(journey.Get("AI usage meter").Centre());
    ASSERT_TRUE(journey.Find("Antigravity")) << LogOf(journey);
    // The second bucket of the answer, with its own name and the window length that the program
    // gives it.
    EXPECT_TRUE(journey.Find(QString::fromUtf8("Weekly · 1 wk"))) << LogOf(journey);
    journey.Screenshot("antigravity-details");
    standIn.kill();
    standIn.waitForFinished();
}
