#include "VorleQuib.App/Features/AIUsage/AIUsageService.h"
#include "VorleQuib.App/Features/AIUsage/UsageUI.h"
#include "VorleQuib.App/Kit/ProviderMarks.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(UsageUI, WritesTokensCostsAndShares)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        std::optional<int> tokens;
        const char* text;
    } tokens[] = {
        {999, "999"},      {1234, "1.2K"},    {12340, "12.3K"},   {99960, "100K"},     {150000, "150K"},
        {999999, "1000K"}, {1500000, "1.5M"}, {2000000000, "2B"}, {std::nullopt, "—"},
    };
    for (const auto& [count, text] : tokens)
        EXPECT_EQ(UsageUI::Tokens(count), QString::fromUtf8(text)) << count.value_or(-1);
    const struct {
        double x;
        const char* text;
    } costs[] = {{0, "$0.00"}, {1.5, "$1.50"}, {12.3456, "$12.3456"}, {1234.5, "$1234.50"}};
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto& [x, text] : costs)
        EXPECT_EQ(UsageUI::Cost(x), QString::fromLatin1(text)) << x;
    QLocale::setDefault(QLocale::c());
    for (const auto& [x, text] : {std::pair{42.5, "43"}, std::pair{0.4, "0"}, std::pair{99.5, "100"},
                                  std::pair{2.5, "3"}, std::pair{1e12, "2147483647"}})
        EXPECT_EQ(UsageUI::Percent(x), QString::fromLatin1(text)) << x;
}

TEST(UsageUI, ColoursByTheShareLeft)
{
    EXPECT_EQ(UsageUI::FaceTier(25), QColor(255, 159, 10));
    EXPECT_EQ(UsageUI::FaceTier(25.5), QColor(255, 214, 10));
    EXPECT_EQ(UsageUI::FaceTier(50.01), QColor(48, 209, 88));
    EXPECT_EQ(UsageUI::FaceTier(NAN), QColor(48, 209, 88));
    EXPECT_EQ(UsageUI::RowTier(0), QColor(255, 82, 38));
}

TEST(ProviderMarks, RoundsChannelsAndDrawsArcs)
{
    EXPECT_EQ(ProviderMarks::Channel(0.5), 128);
    EXPECT_EQ(ProviderMarks::Channel(1.2), 255);
    EXPECT_EQ(ProviderMarks::Channel(-1), 0);
    EXPECT_EQ(ProviderMarks::Color({1, 0.32, 0.15}, 1), QColor(255, 82, 38, 255));

    EXPECT_EQ(ProviderMarks::Arc(50, 5, 0.0005, QColor(Qt::white), -90), nullptr);
    EXPECT_EQ(ProviderMarks::Arc(50, 5, -0.3, QColor(Qt::white), -90), nullptr);
    for (const double full : {0.9995, 1.3}) {
        std::unique_ptr<Element> circle(ProviderMarks::Arc(50, 5, full, QColor(Qt::white), -90));
        EXPECT_TRUE(dynamic_cast<Ellipse*>(circle.get())) << full;
    }
    // A quarter from twelve o'clock ends at three, on the centre line's radius of 22.5.
    std::unique_ptr<Element> quarter(ProviderMarks::Arc(50, 5, 0.25, QColor(Qt::white), -90));
    const QPainterPath path = static_cast<Path*>(quarter.get())->Data();
    EXPECT_NEAR(path.currentPosition().x(), 47.5, 1e-4);
    EXPECT_NEAR(path.currentPosition().y(), 25, 1e-4);
    EXPECT_NEAR(path.elementAt(0).y, 2.5, 1e-4);
}

TEST(ProviderMarks, EveryOutlineIsWellFormed)
{
    for (const auto& [provider, mark] : ProviderMarks::Marks()) {
        std::unique_ptr<Element> drawn(ProviderMarks::Create(provider, 20, QColor(Qt::white)));
        EXPECT_TRUE(drawn) << NameOf(provider).toStdString();
    }
    EXPECT_EQ(ProviderMarks::Marks().size(), AIProviderExtensions::All().size() - 1);
}

TEST(AIUsageService, StartsEmptyFromAnUnreadableCacheAndCountsViewers)
{
    TempFolder data;
    qputenv("XDG_DATA_HOME", data.Path().toUtf8());
    const LogCapture log;
    const QString cache = AIUsageService::CachePath();
    QDir().mkpath(QFileInfo(cache).path());
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"provider":"gemini"}])");
    file.close();
    AIUsageService::Reset(std::make_shared<const AIUsageEnvironment>());
    EXPECT_TRUE(AIUsageService::Store().Statuses().empty());
    EXPECT_TRUE(log.Contains("ai usage: cache unreadable: "));

    AIUsageService::Activate();
    AIUsageService::Activate();
    EXPECT_EQ(AIUsageService::Store().ViewerCount(), 2);
    AIUsageService::Deactivate();
    AIUsageService::Deactivate();
    EXPECT_EQ(AIUsageService::Store().ViewerCount(), 0);
    AIUsageService::Reset();
    QFile::remove(cache);
}

TEST(AIUsageService, ReadsALogWhileItsAgentRenamesAndDeletesIt)
{
    TempFolder home;
    const QString log = home.Write("sessions/a.jsonl", R"({"usage":1})"
                                                       "\n"
                                                       R"({"usage":2})");
    // A line of the log is read while the agent rotates it, as the scan's own visitor would see it.
    std::vector<double> seen;
    constexpr std::string_view markers[] = {"usage"};
    const bool opened = AIUsageHistoryScanner::JsonLines(
        log, markers,
        [&](const Json& line) {
            if (seen.empty()) {
                EXPECT_TRUE(QFile::rename(log, home.Path("sessions/a.old")));
                EXPECT_TRUE(QFile::remove(home.Path("sessions/a.old")));
            }
            seen.push_back(*line["usage"].AsDouble());
        },
        AIUsageService::LogAccess().Open);
    EXPECT_TRUE(opened);
    EXPECT_EQ(seen, (std::vector<double>{1, 2}));
    EXPECT_FALSE(QFileInfo::exists(log));
}

TEST(AIUsageService, RunsAProgramForItsOutputOnlyWhenItSucceedsInTime)
{
    if (QDir::listSeparator() == u';') {
        EXPECT_EQ(AIUsageService::RunProcess("cmd", {"/c", "echo  made-up "}, {}), "made-up");
        EXPECT_FALSE(AIUsageService::RunProcess("cmd", {"/c", "echo made-up& exit 1"}, {}));
        GTEST_SKIP() << "no program here that hangs on request";
    }
    EXPECT_EQ(AIUsageService::RunProcess("sh", {"-c", "echo ' made-up '"}, {}), "made-up");
    EXPECT_FALSE(AIUsageService::RunProcess("sh", {"-c", "echo made-up; exit 1"}, {}));
    // Nothing asked for is a megabyte long: such an output is not kept.
    EXPECT_FALSE(AIUsageService::RunProcess("sh", {"-c", "head -c 1100000 /dev/zero | tr '\\0' a"}, {}));
    // A program that hangs is ended with what it started, which would hold on to its output otherwise.
    const TempFolder folder;
    const QString started = folder.Path("started");
    Stopwatch clock;
    EXPECT_FALSE(AIUsageService::RunProcess("sh", {"-c", "sleep 30 & echo $! > \"$0\"; wait", started}, {}));
    EXPECT_LT(clock.Elapsed(), 10s);
    const auto bytes = Files::Read(started);
    ASSERT_TRUE(bytes);
    const QString child = QString::fromUtf8(*bytes).trimmed();
    ASSERT_FALSE(child.isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(child); }));
    EXPECT_FALSE(AIUsageService::RunProcess("no-such-program-here", {}, {}));
}

TEST(AIUsageService, SendsAProvidersKeyOnlyWhenItIsStoredUnderThatKey)
{
    // A secret under the bare service name would otherwise go to the host of every provider that has a key.
    const struct {
        const char* service;
        const char* key;
        QStringList targets;
    } cases[] = {
        {"voorle", "zai.apiKey", {"voorle:zai.apiKey", "voorle/zai.apiKey"}},
        {"AgentVorle", "grok.apiKey", {"AgentVorle:grok.apiKey", "AgentVorle/grok.apiKey"}},
        {"Claude Code-credentials", "", {"Claude Code-credentials"}},
    };
    for (const auto& [service, key, targets] : cases)
        EXPECT_EQ(AIUsageService::CredentialTargets(service, key), targets) << service << " " << key;
}
