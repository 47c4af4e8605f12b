/*
 * Pins down the rules for where updates come from, when to look for them, and how versions and
 * check times are written. A feed location given on the command line is one candidate among
 * several, and resolving walks the candidates in order until one is acceptable. The current time
 * and the candidates are passed in as arguments, so the cases need no real clock, environment or
 * network.
 */
#include "VorleQuib.Core/Updates/UpdatePolicy.h"

#include <gtest/gtest.h>

namespace VorleQuib {
namespace {

using namespace UpdatePolicy;

TEST(UpdatePolicy, TakesTheFirstFeedOptionInAnyLetterCase)
{
    // Only the option's name ignores letter case; its value comes back unchanged, and the later
    // option is ignored.
    EXPECT_EQ(FeedArgument({"--open", "--UPDATE-FEED=C:\\Feeds", "--update-feed=later"}), "C:\\Feeds");
    // An empty value differs from a missing option: with the equals sign the result is an empty
    // string, without it there is none, and the following argument isn't taken as the value.
    EXPECT_EQ(FeedArgument({"--update-feed="}), "");
    EXPECT_EQ(FeedArgument({"--update-feed", "--open"}), std::nullopt);
}

TEST(UpdatePolicy, ResolvesTheFirstAcceptableCandidate)
{
    // Candidates stand in order of precedence, and nullopt is a source that isn't set. Outer
    // blanks, enclosing quotes and a web address's trailing slashes are dropped first, so a pair
    // of quotes alone counts as empty. Https, and http to the local machine, resolve to Web; other
    // http addresses are skipped. Whatever else remains, even an ftp or file address, is taken as
    // a Folder with its text unchanged.
    const struct {
        std::vector<std::optional<QString>> candidates;
        UpdateFeed feed;
    } cases[] = {
        // An empty option leaves the choice to the environment.
        {{"", "\"C:\\Feeds\\VorleQuib\"", "https://built.in/updates"},
         {"C:\\Feeds\\VorleQuib", UpdateFeedKind::Folder}},
        {{"https://updates.example/feed///"}, {"https://updates.example/feed", UpdateFeedKind::Web}},
        {{"http://localhost:8080/"}, {"http://localhost:8080", UpdateFeedKind::Web}},
        {{"  http://127.0.0.1:9/feed/ "}, {"http://127.0.0.1:9/feed", UpdateFeedKind::Web}},
        // Plain http elsewhere is skipped and a lower source wins.
        {{"http://updates.example/feed", std::nullopt, "https://built.in/updates"},
         {"https://built.in/updates", UpdateFeedKind::Web}},
        {{"ftp://files.example/feed"}, {"ftp://files.example/feed", UpdateFeedKind::Folder}},
        {{"file:///srv/feed"}, {"file:///srv/feed", UpdateFeedKind::Folder}},
        {{"/srv/feed"}, {"/srv/feed", UpdateFeedKind::Folder}},
        {{std::nullopt, "  ", "\"\""}, UpdateFeed::None},
        {{"http://updates.example/feed"}, UpdateFeed::None},
    };
    // Failure messages name a row by its first candidate, so a row needs at least one.
    for (const auto& [candidates, feed] : cases) {
        const UpdateFeed resolved = ResolveFeed(candidates);
        EXPECT_EQ(resolved.Location, feed.Location) << candidates[0].value_or("(none)").toStdString();
        EXPECT_EQ(resolved.Kind, feed.Kind) << candidates[0].value_or("(none)").toStdString();
    }
}

TEST(UpdatePolicy, ChecksHourlyAndAfterTheClockWasTurnedBack)
{
    const Instant now = *ParseDate(QStringLiteral("2026-12-20T12:00:00.0000000+00:00"));
    EXPECT_TRUE(IsCheckDue(std::nullopt, now));
    EXPECT_TRUE(IsCheckDue(now - std::chrono::hours(1), now));
    // The hour is inclusive: a check exactly one hour old is due, one tick less is not.
    EXPECT_FALSE(IsCheckDue(now - std::chrono::hours(1) + Ticks(1), now));
    // A last check in the future, even by one tick, is due at once. Otherwise a clock turned back
    // would hold off checks until it caught up.
    EXPECT_TRUE(IsCheckDue(now + Ticks(1), now));
}

TEST(UpdatePolicy, StoresTheLastCheckInTheRoundTripForm)
{
    const auto instant = ParseDate(QStringLiteral("2026-12-20T01:39:59.1234567+01:00"));
    ASSERT_TRUE(instant);
    // 01:39:59 at +01:00 becomes 00:39:59 in UTC. All seven fraction digits must be kept, or
    // reading the text back would give a different instant.
    EXPECT_EQ(FormatDate(*instant), "2026-12-20T00:39:59.1234567+00:00");
    EXPECT_EQ(ParseDate(FormatDate(*instant)), instant);
    // Unreadable and absent dates both give nullopt, which IsCheckDue treats as due, so a damaged
    // stored value leads to a new check.
    EXPECT_EQ(ParseDate(QStringLiteral("yesterday")), std::nullopt);
    EXPECT_EQ(ParseDate(std::nullopt), std::nullopt);
}

TEST(UpdatePolicy, ShowsTheVersionWithoutBuildMetadata)
{
    // Outer blanks are trimmed before the text is cut at the plus sign, so " 1.0.2 +abc" keeps the
    // blank in front of the plus. When nothing is left, "0.0.0" is shown.
    const struct {
        std::optional<QString> version;
        const char* shown;
    } cases[] = {
        {"1.0.2+abc123", "1.0.2"}, {" 1.0.2 +abc", "1.0.2 "}, {"+abc", "0.0.0"},
        {"   ", "0.0.0"},          {std::nullopt, "0.0.0"},   {"1.0.2", "1.0.2"},
    };
    for (const auto& [version, shown] : cases)
        EXPECT_EQ(DisplayVersion(version), shown) << version.value_or("(none)").toStdString();
}

} // namespace
} // namespace VorleQuib
