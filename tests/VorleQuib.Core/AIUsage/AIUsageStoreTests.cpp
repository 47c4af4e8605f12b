#include "VorleQuib.Core/AIUsage/AIUsageStore.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

const Instant Noon = *ParseInstant(u"2026-12-20T12:00:00Z");

/// Answers each fetch on a later turn with what the test put in place.
class FakeAdapter final : public IAIUsageAdapter {
public:
    explicit FakeAdapter(AIProvider provider) : provider_(provider) {}

    AIProvider Provider() const override { return provider_; }

    void FetchAsync(QObject& owner, std::stop_token, std::function<void(AIProviderStatus)> done) override
    {
        ++Fetches;
        if (Throws)
            throw std::runtime_error("broken fetcher");
        QMetaObject::invokeMethod(
            &owner, [this, done] { done(Next); }, Qt::QueuedConnection);
    }

    AIProviderStatus Next;
    int Fetches = 0;
    bool Throws = false;

private:
    AIProvider provider_;
};

struct Fixture {
    std::vector<FakeAdapter*> Adapters;
    std::unique_ptr<AIUsageStore> Store;
    Instant Now = Noon;
    int Saves = 0;

    explicit Fixture(std::vector<AIProviderStatus> initial = {})
    {
        std::vector<std::unique_ptr<IAIUsageAdapter>> adapters;
        for (const AIProvider provider : {AIProvider::Codex, AIProvider::Claude}) {
            auto adapter = std::make_unique<FakeAdapter>(provider);
            adapter->Next = Good(provider);
            Adapters.push_back(adapter.get());
            adapters.push_back(std::move(adapter));
        }
        Store = std::make_unique<AIUsageStore>(
            std::move(adapters), [this] { return Now; }, std::move(initial), [this](const auto&) { ++Saves; });
    }

    static AIProviderStatus Good(AIProvider provider, Instant at = Noon)
    {
        AIProviderStatus status(provider);
        status.Detected = true;
        status.Windows = {AIUsageWindow(QStringLiteral("Weekly"))};
        status.UpdatedAt = at;
        return status;
    }

    bool Pass(bool force = false)
    {
        Store->RefreshAsync(force);
        return WaitUntil([&] { return !Store->IsRefreshing(); });
    }

    const AIProviderStatus& Of(AIProvider provider) const
    {
        return *std::ranges::find(Store->Statuses(), provider, &AIProviderStatus::Provider);
    }
};

} // namespace

TEST(AIUsageStore, RunsOneFollowUpPassOnlyForAViewer)
{
    for (const bool viewer : {true, false}) {
        Fixture fixture;
        if (viewer)
            fixture.Store->Activate();
        fixture.Store->RefreshAsync(false);
        fixture.Store->RefreshAsync(false);
        fixture.Store->RefreshAsync(false);
        ASSERT_TRUE(WaitUntil([&] { return !fixture.Store->IsRefreshing(); }));
        // Claude's minimum interval keeps it out of the second pass.
        EXPECT_EQ(fixture.Adapters[0]->Fetches, viewer ? 2 : 1) << viewer;
        EXPECT_EQ(fixture.Adapters[1]->Fetches, 1) << viewer;
        EXPECT_EQ(fixture.Store->Statuses().front().Provider, AIProvider::Claude);
    }
}

TEST(AIUsageStore, AForcedPassGoesThroughIntervalAndSignInBackOffButNotARateLimit)
{
    Fixture fixture;
    ASSERT_TRUE(fixture.Pass());
    fixture.Now += 60s;
    ASSERT_TRUE(fixture.Pass());
    EXPECT_EQ(fixture.Adapters[1]->Fetches, 1);
    ASSERT_TRUE(fixture.Pass(true));
    EXPECT_EQ(fixture.Adapters[1]->Fetches, 2);

    for (const auto& [reason, fetched] :
         {std::pair{AIRetryReason::SignInRejected, true}, std::pair{AIRetryReason::RateLimited, false}}) {
        AIProviderStatus failed(AIProvider::Codex);
        failed.Error = QStringLiteral("no");
        failed.RetryAt = fixture.Now + 5min;
        failed.RetryReason = reason;
        fixture.Adapters[0]->Next = failed;
        ASSERT_TRUE(fixture.Pass(true));
        fixture.Adapters[0]->Next = fixture.Good(AIProvider::Codex);
        const int before = fixture.Adapters[0]->Fetches;
        ASSERT_TRUE(fixture.Pass(true));
        EXPECT_EQ(fixture.Adapters[0]->Fetches - before, fetched ? 1 : 0) << NameOf(reason);
    }
}

TEST(AIUsageStore, WaitsOnlyForRetriesWithinTwoHours)
{
    AIProviderStatus status(AIProvider::Codex);
    status.RetryReason = AIRetryReason::RateLimited;
    const struct {
        Seconds ahead;
        bool waits;
    } cases[] = {{10min, true}, {3h, false}, {-1min, false}};
    for (const auto& [ahead, waits] : cases) {
        status.RetryAt = Noon + std::chrono::duration_cast<Ticks>(ahead);
        EXPECT_EQ(AIUsageStore::ShouldWait(status, Noon, false), waits) << ahead.count();
    }
}

TEST(AIUsageStore, KeepsTheLastGoodWindowsBesideANewError)
{
    Fixture fixture;
    fixture.Store->Activate();
    ASSERT_TRUE(fixture.Pass());
    fixture.Store->ApplyActivity({{AIProvider::Codex, AIAgentActivity::Working}});
    AIUsageHistorySnapshot history;
    history.TokenCosts[AIProvider::Codex] = AITokenCostSummary{5, 50, {}, {}};
    fixture.Store->ApplyHistory(history);

    AIProviderStatus failed(AIProvider::Codex);
    failed.Error = QStringLiteral("Usage updates paused.");
    failed.RetryAt = fixture.Now + 15min;
    failed.RetryReason = AIRetryReason::RateLimited;
    fixture.Adapters[0]->Next = failed;
    fixture.Now += 1min;
    ASSERT_TRUE(fixture.Pass(true));
    const AIProviderStatus& codex = fixture.Of(AIProvider::Codex);
    EXPECT_EQ(codex.Windows.size(), 1u);
    EXPECT_EQ(codex.Error, failed.Error);
    EXPECT_EQ(codex.Activity, AIAgentActivity::Working);
    EXPECT_EQ(codex.TokenCost->Last30DaysTokens, 50);
    EXPECT_EQ(codex.UpdatedAt, Noon);
    EXPECT_EQ(codex.RetryAt, failed.RetryAt);
}

TEST(AIUsageStore, AFetcherThatThrowsCostsOnlyItsOwnProvider)
{
    Fixture fixture;
    fixture.Adapters[1]->Throws = true;
    ASSERT_TRUE(fixture.Pass());
    EXPECT_EQ(fixture.Of(AIProvider::Codex).Windows.size(), 1u);
    EXPECT_TRUE(fixture.Of(AIProvider::Claude).Error);
}

TEST(AIUsageStore, AppliesActivityOnlyWhenSomethingChanges)
{
    AIProviderStatus hidden(AIProvider::Cursor);
    Fixture fixture({Fixture::Good(AIProvider::Codex), hidden});
    const int saves = fixture.Saves;
    fixture.Store->ApplyActivity({});
    EXPECT_EQ(fixture.Of(AIProvider::Codex).Activity, AIAgentActivity::Idle);
    EXPECT_EQ(fixture.Of(AIProvider::Cursor).Activity, AIAgentActivity::Unknown);
    EXPECT_EQ(fixture.Saves, saves + 1);
    fixture.Store->ApplyActivity({});
    EXPECT_EQ(fixture.Saves, saves + 1);
    fixture.Store->ApplyActivity({{AIProvider::Codex, AIAgentActivity::Working}});
    EXPECT_EQ(fixture.Of(AIProvider::Codex).LastUsedAt, fixture.Now);
}

TEST(AIUsageBackoff, TakesTheRetryTimeWithinItsBounds)
{
    const struct {
        int status;
        std::optional<QString> header;
        std::optional<double> seconds;
    } cases[] = {
        {429, QStringLiteral("5"), 60},
        {429, QStringLiteral("86400"), 7200},
        {429, std::nullopt, 900},
        {429, QStringLiteral("soon"), 900},
        {429, QStringLiteral("Sun, 20 Dec 2026 12:02:00 GMT"), 120},
        {403, std::nullopt, 300},
        {500, QStringLiteral("5"), std::nullopt},
    };
    for (const auto& [status, header, seconds] : cases) {
        const auto at = AIUsageBackoff::RetryAt(status, header, Noon);
        ASSERT_EQ(at.has_value(), seconds.has_value()) << status;
        if (at) {
            EXPECT_EQ(std::chrono::duration<double>(*at - Noon).count(), *seconds) << header.value_or("none");
        }
    }
}

TEST(AIUsageStore, AProviderThatArrivesAfterTheScansTakesTheirFigures)
{
    Fixture fixture;
    AIUsageHistorySnapshot history;
    history.TokenCosts[AIProvider::Codex] = AITokenCostSummary{5, 50, {}, {}};
    fixture.Store->ApplyHistory(history);
    fixture.Store->ApplyActivity({{AIProvider::Claude, AIAgentActivity::Working}});
    ASSERT_TRUE(fixture.Pass());
    EXPECT_EQ(fixture.Of(AIProvider::Codex).TokenCost->TodayTokens, 5);
    EXPECT_EQ(fixture.Of(AIProvider::Codex).Activity, AIAgentActivity::Idle);
    EXPECT_EQ(fixture.Of(AIProvider::Claude).Activity, AIAgentActivity::Working);
}
