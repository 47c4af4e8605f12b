#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;
namespace Parse = AIUsageResponseParser;

namespace {

const Instant Noon = *ParseInstant(u"2026-12-20T12:00:00Z");

/// Title, used share and minutes of each window, as one line to compare.
QString Describe(const std::vector<AIUsageWindow>& windows)
{
    QStringList parts;
    for (const AIUsageWindow& window : windows) {
        parts << QStringLiteral("%1 %2 %3")
                     .arg(window.Title)
                     .arg(window.UsedPercent ? QString::number(*window.UsedPercent) : QStringLiteral("-"))
                     .arg(window.WindowMinutes ? QString::number(*window.WindowMinutes) : QStringLiteral("-"));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

TEST(AIUsageResponseParser, ReadsEachProvidersWindows)
{
    const struct {
        const char* name;
        std::function<std::vector<AIUsageWindow>(const Json&)> parse;
        const char* answer;
        const char* expected;
    } cases[] = {
        {"codex", Parse::Codex,
         R"({"rate_limit":{"primary_window":{"used_percent":20,"limit_window_seconds":18000},
             "secondary_window":{"reset_at":1797768000}}})",
         "Current session 20 300"},
        {"claude", Parse::Claude, R"({"five_hour":{"utilization":130},"seven_day":{"utilization":"40"}})",
         "Current session 100 300 | Weekly 40 10080"},
        {"opencode", [](const Json& a) { return Parse::OpenCode(a, Noon); },
         R"({"data":{"weekly":{"percent":40}}})", "Weekly 40 10080"},
        {"zai", Parse::Zai,
         R"({"data":{"limits":[{"type":"TOKENS_LIMIT","unit":3,"number":5,"percentage":10},
             {"type":"TIME_LIMIT","unit":5,"number":1,"usage":100,"currentValue":25},
             {"type":"weird_kind","unit":2,"usage":0}]}})",
         "1m 25 1 | 5h 10 300 | Weird Kind 0 -"},
        {"cursor", Parse::Cursor,
         R"({"individualUsage":{"overall":{"used":5,"limit":20}},"billingCycleStart":"2026-12-10T00:00:00Z",
             "billingCycleEnd":"2026-12-01T00:00:00Z"})",
         "Plan usage 25 -"},
        {"copilot", Parse::Copilot,
         R"({"quota_snapshots":{"premium_interactions":{"percent_remaining":70},"chat":{"unlimited":true,"percent_remaining":100}}})",
         "Premium requests 30 -"},
        {"antigravity", Parse::Antigravity,
         R"([{"buckets":[{"displayName":"Gemini FIVE hour","remainingFraction":0.75},{"window":"weekly limit","remaining":{"value":0.5}},
             {"displayName":"daily","remainingFraction":0.1}]}])",
         "Gemini Five Hour 25 300 | Weekly Limit 50 10080"},
        {"clinepass", Parse::ClinePass,
         R"({"data":{"limits":[{"type":"WEEKLY","percentUsed":10},{"type":"monthly","durationMinutes":43200,"percentUsed":5},
             {"type":"burst_cap","windowMinutes":"x","durationMinutes":60,"percentUsed":1}]}})",
         "Weekly 10 10080 | 4w 5 43200 | Burst Cap 1 -"},
    };
    for (const auto& [name, parse, answer, expected] : cases)
        EXPECT_EQ(Describe(parse(Json::Parse(answer))), QString::fromUtf8(expected)) << name;
}

TEST(AIUsageResponseParser, ReadsCreditsAndBalances)
{
    EXPECT_EQ(Describe(Parse::Grok({Json::Parse(R"({"config":{"usagePercent":12}})")})), "Credits 12 -");
    const Json balance = Json::Parse(R"({"val":-2500})");
    const auto prepaid = Parse::Xai(balance, std::nullopt);
    EXPECT_EQ(prepaid->Title, "Prepaid balance");
    EXPECT_EQ(prepaid->RemainingAmountUsd, 25);
    EXPECT_FALSE(prepaid->UsedPercent);
    const auto budget = Parse::Xai(balance, 100);
    EXPECT_EQ(Describe({*budget}), "Monthly budget 75 43200");
    EXPECT_EQ(budget->Kind, AIUsageWindowKind::Budget);
    EXPECT_FALSE(Parse::Xai(Json::Parse("{}"), 100));
}

TEST(AIUsageResponseParser, AResetBeyondTheRangeOfInstantsIsNoResetTime)
{
    const auto windows = Parse::OpenCode(Json::Parse(R"({"rolling":{"percent":5,"resetInSec":1e300},
        "monthly":{"percent":6,"resetInSec":90.5}})"),
                                         Noon);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_FALSE(windows[0].ResetsAt);
    EXPECT_EQ(windows[1].ResetsAt, Noon + std::chrono::duration_cast<Ticks>(90.5s));
}

TEST(AIUsageResponseParser, MultipliesZaiUnitsWithoutOverflow)
{
    const auto windows = Parse::Zai(
        Json::Parse(R"({"limits":[{"type":"TOKENS_LIMIT","unit":6,"number":2000000000,"percentage":1}]})"));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].WindowMinutes, std::numeric_limits<int>::max());
}

TEST(AIUsageResponseParser, TitlesPeriodsAndWords)
{
    EXPECT_EQ(Parse::Period(300), "5h");
    EXPECT_EQ(Parse::Period(43200), "4w");
    EXPECT_EQ(Parse::Period(59), "59m");
    EXPECT_EQ(Parse::Capitalized(QStringLiteral("TWO  WORDS")), "Two  Words");
}
