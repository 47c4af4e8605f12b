#include "VorleQuib.Core/Onboarding/Changelog.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

QStringList Versions(const std::vector<ChangelogRelease>& releases)
{
    QStringList versions;
    for (const auto& release : releases)
        versions << release.Version;
    return versions;
}

} // namespace

TEST(Changelog, ParsesUpToFourDottedPartsAndDropsSuffixes)
{
    const struct {
        std::optional<QString> text;
        std::optional<ChangelogVersion> version;
    } cases[] = {
        {"1.0.2", ChangelogVersion{{1, 0, 2, 0}}},
        {"1.0.2-beta.1", ChangelogVersion{{1, 0, 2, 0}}},
        {"1.0.2+abc", ChangelogVersion{{1, 0, 2, 0}}},
        {"  2.0 ", ChangelogVersion{{2, 0, 0, 0}}},
        {"1.2.3.4", ChangelogVersion{{1, 2, 3, 4}}},
        {"999999999", ChangelogVersion{{999999999, 0, 0, 0}}},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-beta", std::nullopt},
        {"v1.0", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2345678901", std::nullopt},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(Changelog::Parse(text), version) << text.value_or("(none)");
    EXPECT_EQ(Changelog::Parse(QString("1.0")), Changelog::Parse(QString("1.0.0.0")));
}

TEST(Changelog, AnnouncesOnlyAnUpdateThatSpansABuiltInRelease)
{
    const struct {
        const char* last;
        const char* current;
        bool shows;
    } cases[] = {
        {"0", "1.0.2", false},       {" 0 ", "1.0.2", false},   {"1.0.0", "1.0.2", true},
        {"1.0.1", "1.0.2", true},    {"1.0.2", "1.0.2", false}, {"1.0.2", "1.0.3", false},
        {"1.0.1", "1.0.1.5", false}, {"1.0.2", "1.0.1", false}, {"1.0", "1.0.0", false},
        {"junk", "1.0.2", false},    {"1.0.0", "", false},      {"1.0.1-rc", "1.0.2+7", true},
    };
    for (const auto& [last, current, shows] : cases)
        EXPECT_EQ(Changelog::ShouldShow(last, current), shows) << last << " -> " << current;

    // Releases whose version does not parse never count.
    const std::vector<ChangelogRelease> odd = {{"next", "T", "S", std::nullopt, {}}};
    EXPECT_FALSE(Changelog::ShouldShow("1.0.0", "9.0", &odd));
}

TEST(Changelog, ListsTheReleasesUpToTheRunningVersion)
{
    const struct {
        const char* current;
        QStringList versions;
    } cases[] = {
        {"1.0.2", {"1.0.2", "1.0.1", "1.0.0"}},
        {"1.0.1", {"1.0.1", "1.0.0"}},
        {"1.0.0", {"1.0.0"}},
        {"0.9", {"1.0.2", "1.0.1", "1.0.0"}},
        {"2.0", {"1.0.2", "1.0.1", "1.0.0"}},
        {"junk", {"1.0.2", "1.0.1", "1.0.0"}},
    };
    for (const auto& [current, versions] : cases)
        EXPECT_EQ(Versions(Changelog::Visible(current)), versions) << current;

    const std::vector<ChangelogRelease> mixed = {{"2.0", "A", "", std::nullopt, {}},
                                                 {"later", "B", "", std::nullopt, {}},
                                                 {"1.0", "C", "", std::nullopt, {}}};
    EXPECT_EQ(Versions(Changelog::Visible("1.5", &mixed)), (QStringList{"later", "1.0"}));
}

TEST(Changelog, BuiltInNotesHoldFiveSectionsForTheFirstRelease)
{
    const auto& releases = Changelog::Releases();
    ASSERT_EQ(releases.size(), 3u);
    EXPECT_EQ(releases[0].Released, QDate(2026, 11, 17));
    EXPECT_EQ(releases[1].Sections.at(0).TitleKey, releases[1].TitleKey);
    const auto& first = releases[2];
    ASSERT_EQ(first.Sections.size(), 5u);
    size_t features = 0;
    for (const auto& section : first.Sections)
        features += section.Features.size();
    EXPECT_EQ(features, 25u);
    EXPECT_EQ(first.Sections[4].Features[2],
              (ChangelogFeature{0xE8BD, ChangelogTint::Green, "Changelog100WhatsAppTitle",
                                "Changelog100WhatsAppText"}));
}
