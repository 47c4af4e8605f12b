#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/AIUsage/AIUsageModel.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VorleQuib;

namespace {

Instant At(const char* text)
{
    return *ParseInstant(QString::fromLatin1(text));
}

AIUsageWindow Window(const char* title, std::optional<double> used, std::optional<int> minutes)
{
    AIUsageWindow window(QString::fromLatin1(title));
    window.SetUsedPercent(used);
    window.WindowMinutes = minutes;
    return window;
}

AIProviderStatus Status(AIProvider provider, std::vector<AIUsageWindow> windows = {},
                        std::optional<Instant> lastUsed = std::nullopt, bool detected = true)
{
    AIProviderStatus status(provider);
    status.Detected = detected;
    status.Windows = std::move(windows);
    status.LastUsedAt = lastUsed;
    return status;
}

} // namespace

TEST(AIUsageWindow, LabelsItsPeriodByItsLength)
{
    const struct {
        std::optional<int> minutes;
        const char* label;
    } cases[] = {
        {59, "59 min"},  {60, "1 h"},     {300, "5 h"},    {1439, "23 h"},           {1440, "1 d"},
        {10080, "1 wk"}, {20160, "2 wk"}, {43200, "30 d"}, {std::nullopt, "Weekly"},
    };
    for (const auto& [minutes, label] : cases)
        EXPECT_EQ(Window("Weekly", 10, minutes).PeriodLabel(), QString::fromLatin1(label))
            << minutes.value_or(-1);
}

TEST(AIUsageWindow, ClampsWhatIsUsedAndKeepsNaN)
{
    EXPECT_EQ(Window("x", 120, {}).RemainingPercent(), 0);
    EXPECT_EQ(Window("x", -5, {}).UsedPercent, 0);
    EXPECT_TRUE(std::isnan(*Window("x", NAN, {}).UsedPercent));
    EXPECT_FALSE(Window("x", {}, {}).RemainingPercent());
}

TEST(AIUsageWidgetSettings, PicksTheShortestOrLongestMeasuredWindow)
{
    const std::vector<AIUsageWindow> both = {Window("weekly", 40, 10080), Window("session", 10, 300)};
    EXPECT_EQ(AIUsageWidgetSettings::Pick(AIUsageLimitWindow::Longest, both)->Title, "weekly");
    EXPECT_EQ(AIUsageWidgetSettings::Pick(AIUsageLimitWindow::Shortest, both)->Title, "session");
    const std::vector<AIUsageWindow> unmeasured = {Window("a", {}, 300), Window("b", {}, 10080)};
    EXPECT_EQ(AIUsageWidgetSettings::Pick(AIUsageLimitWindow::Longest, unmeasured)->Title, "a");
    EXPECT_EQ(AIUsageWidgetSettings::Pick(AIUsageLimitWindow::Longest, {}), nullptr);
}

TEST(AIUsageWidgetSettings, ShowsThePinnedOrMostRecentlyUsedProvider)
{
    const Instant now = At("2026-12-20T12:00:00Z");
    const std::vector<AIProviderStatus> statuses = {
        Status(AIProvider::Codex, {Window("c", 30, 300)}, now - 1h),
        Status(AIProvider::Claude, {Window("k", 70, 300)}, now - 10min),
        Status(AIProvider::Cursor, {Window("u", 5, 300)}, std::nullopt, false),
    };
    AIUsageWidgetSettings settings;
    EXPECT_EQ(settings.ShownLimit(statuses)->Status.Provider, AIProvider::Claude);

    settings.PinnedProvider = AIProvider::Codex;
    EXPECT_EQ(settings.ShownLimit(statuses)->Status.Provider, AIProvider::Codex);
    // A pinned provider that is not detected falls back to the most recently used one.
    settings.PinnedProvider = AIProvider::Cursor;
    EXPECT_EQ(settings.ShownLimit(statuses)->Status.Provider, AIProvider::Claude);

    settings.PinnedProvider.reset();
    for (const AIProvider provider : AIProviderExtensions::All())
        settings = settings.WithHidden(provider, true);
    EXPECT_FALSE(settings.ShownLimit(statuses));
}

TEST(AIUsageWidgetSettings, KeepsHiddenProvidersAsAnOrderedSet)
{
    AIUsageWidgetSettings settings;
    settings = settings.WithHidden(AIProvider::Cursor, true).WithHidden(AIProvider::Codex, true);
    settings = settings.WithHidden(AIProvider::Codex, true);
    EXPECT_EQ(settings.HiddenProviders, (std::vector{AIProvider::Codex, AIProvider::Cursor}));
    EXPECT_EQ(settings.WithHidden(AIProvider::Zai, false).HiddenProviders, settings.HiddenProviders);
}

TEST(AIUsagePresentation, OrdersWorkingThenRecentThenByName)
{
    const Instant now = At("2026-12-20T12:00:00Z");
    AIProviderStatus working = Status(AIProvider::Grok);
    working.Activity = AIAgentActivity::Working;
    const std::vector<AIProviderStatus> statuses = {
        Status(AIProvider::Xai),
        Status(AIProvider::ClinePass),
        Status(AIProvider::Codex, {}, now - 1min),
        Status(AIProvider::Antigravity),
        working,
    };
    std::vector<AIProvider> order;
    for (const auto& status : AIUsagePresentation::OrderedByLastUsed(statuses))
        order.push_back(status.Provider);
    EXPECT_EQ(order, (std::vector{AIProvider::Grok, AIProvider::Codex, AIProvider::Antigravity,
                                  AIProvider::ClinePass, AIProvider::Xai}));
}

TEST(AIUsageLayout, SizesThePanelByItsCards)
{
    EXPECT_EQ(AIUsageLayout::PopoverHeight({}), 240);
    EXPECT_EQ(AIUsageLayout::PopoverHeight({Status(AIProvider::Codex, {Window("a", 1, 1), Window("b", 1, 2)})}),
              249);
    std::vector<AIProviderStatus> many(8, Status(AIProvider::Codex, {Window("a", 1, 1), Window("b", 1, 2)}));
    EXPECT_EQ(AIUsageLayout::PopoverHeight(many), 500);
}

TEST(AIUsageCache, KeepsStatusesAndRefusesUnknownNames)
{
    AIProviderStatus status = Status(AIProvider::OpenCode, {Window("Weekly", 40, 10080)});
    status.Windows[0].ResetsAt = At("2026-12-21T00:00:00.1234567+00:00");
    status.RetryReason = AIRetryReason::RateLimited;
    status.TokenCost = AITokenCostSummary{12, 3400, 0.5, std::nullopt};
    const QByteArray text = AIUsageCache::Write({status});
    EXPECT_TRUE(text.contains(R"("provider":"openCode")")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"("retryReason":"rateLimited")")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"("last30DaysCostUSD":null)")) << text.toStdString();
    const auto read = AIUsageCache::Read(text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].SameAs(status));

    EXPECT_THROW(AIUsageCache::Read(R"([{"provider":"gemini","detected":true}])"), JsonError);
    // A share read from the cache is clamped like every other.
    EXPECT_EQ(AIUsageCache::Read(R"([{"provider":"codex","windows":[{"title":"a","usedPercent":150}]}])")[0]
                  .Windows[0]
                  .UsedPercent,
              100);
}

TEST(AIJson, ReadsNumbersDatesAndTokensTolerantly)
{
    const Json answer =
        Json::Parse(R"({"s":1797768000,"ms":1797768000000,"text":"1797768000","iso":"2026-12-20T12:00:00",
        "blank":"2026-12-20 12:00:00","big":1e12,"frac":59.9,"neg":-59.9,"flag":true,"word":" 2.5e1 ","bad":"1,000"})");
    const Instant noon = At("2026-12-20T12:00:00Z");
    for (const char* name : {"s", "ms", "text", "iso"})
        EXPECT_EQ(AIJson::Date(answer.Find(name)), noon) << name;
    EXPECT_FALSE(AIJson::Date(answer.Find("blank")));
    EXPECT_EQ(AIJson::Integer(answer.Find("big")), std::numeric_limits<int>::max());
    EXPECT_EQ(AIJson::Integer(answer.Find("frac")), 59);
    EXPECT_EQ(AIJson::Integer(answer.Find("neg")), -59);
    EXPECT_EQ(AIJson::Number(answer.Find("flag")), 1);
    EXPECT_EQ(AIJson::Number(answer.Find("word")), 25);
    EXPECT_FALSE(AIJson::Number(answer.Find("bad")));
    EXPECT_FALSE(AIJson::FromEpoch(1e300));

    const QByteArray payload = QByteArray(R"({"sub":"user_ab?c"})")
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    EXPECT_EQ(AIJson::JwtSubject("h." + QString::fromLatin1(payload) + ".s"), "user_ab?c");
    EXPECT_FALSE(AIJson::JwtSubject("not-a-token"));

    EXPECT_TRUE(AIJson::ParseObject("\xEF\xBB\xBF{\"a\":1}"));
    EXPECT_FALSE(AIJson::ParseObject("[1]"));
    EXPECT_FALSE(AIJson::ParseObject("  "));
}
