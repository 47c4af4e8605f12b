/*
 * Tests what a launch opens, how the tour window lives and what the release window shows.
 * FeatureFixture registers the feature over its own settings, while the tests act through static
 * functions of OnboardingFeature. The windows behind those are shared between tests, which is why
 * the fixture runs the stop handlers when it goes. The WhatsNewWindow tests need no fixture and
 * build the window for a given version.
 */
#include "VorleQuib.App/Features/Onboarding/OnboardingFeature.h"
#include "VorleQuib.App/Features/Onboarding/OnboardingWindow.h"
#include "VorleQuib.App/Features/Onboarding/WhatsNewWindow.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "support/Support.h"

#include <QLocale>

using namespace VorleQuib;

namespace {

/// The feature registered over a settings document of its own; the program is at the build's version.
struct FeatureFixture {
    // The document has to be on disk before Load reads it. With empty settings no file is written,
    // and the store starts without one.
    explicit FeatureFixture(const QString& settings = {})
    {
        if (!settings.isEmpty())
            Folder.Write("settings.json", settings.toUtf8());
        Store = SettingsStore::Load(Folder.Path("settings.json"));
        Host = std::make_unique<FeatureHost>(*Store);
        Module.Register(*Host);
    }
    // The handlers run in the body, while Store, Host and Module still exist. Draining the events
    // afterwards keeps deferred work from reaching into the next test.
    ~FeatureFixture()
    {
        for (const auto& stop : Host->Stopped)
            stop();
        RunPendingEvents();
    }

    bool Completed() const { return Store->GetValue<bool>("onboardingCompleted", false); }
    // The fallback "none" is no version, so a value that was never recorded cannot pass for one.
    QString LastVersion() const { return Store->GetValue<QString>("lastVersionNumber", "none"); }

    // Members are destroyed from the last to the first, so the order counts: Host is built on the
    // store and must go before it, and the folder goes last.
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store;
    std::unique_ptr<FeatureHost> Host;
    OnboardingFeature Module;
};

} // namespace

TEST(OnboardingFeature, TheLaunchDecisionOpensTheTourOrWhatsNewAndRecordsTheVersion)
{
    // Rows with an empty logged skip the log check. Until the tour is completed a plain launch
    // opens it, but the same document with --open or --demo gives the release window instead.
    // --onboarding and --whatsnew each force their window, and together they open both.
    const struct {
        const char* settings;
        QStringList arguments;
        bool tour;
        bool whatsNew;
        const char* logged;
    } cases[] = {
        {"", {"VorleQuib"}, true, false, "onboarding: version 0 -> 1.0.2, tour=True, whatsNew=False"},
        {R"({"onboardingCompleted": true, "lastVersionNumber": "1.0.2"})",
         {},
         false,
         false,
         "onboarding: version 1.0.2 -> 1.0.2, tour=False, whatsNew=False"},
        {R"({"onboardingCompleted": true, "lastVersionNumber": "1.0.1"})",
         {},
         false,
         true,
         "onboarding: version 1.0.1 -> 1.0.2, tour=False, whatsNew=True"},
        {R"({"onboardingCompleted": true, "lastVersionNumber": "1.0.2"})", {"--whatsnew"}, false, true, ""},
        {R"({"onboardingCompleted": true})", {"--onboarding"}, true, false, ""},
        {R"({"lastVersionNumber": "1.0.1"})", {"--open"}, false, true, ""},
        {R"({"lastVersionNumber": "1.0.1"})", {"--demo"}, false, true, ""},
        {R"({"lastVersionNumber": "1.0.1"})", {}, true, false, ""},
        {R"({"onboardingCompleted": true})", {"--onboarding", "--whatsnew"}, true, true, ""},
    };
    for (const auto& [settings, arguments, tour, whatsNew, logged] : cases) {
        FeatureFixture fixture(settings);
        LogCapture log;
        OnboardingFeature::AtLaunch(arguments);
        EXPECT_EQ(OnboardingFeature::TourWindow() != nullptr, tour) << settings << arguments.join(' ');
        EXPECT_EQ(OnboardingFeature::WhatsNewWindowShown() != nullptr, whatsNew) << settings;
        // The running version is recorded in each row, even in the one that opens no window.
        EXPECT_EQ(fixture.LastVersion(), "1.0.2") << settings;
        if (*logged) {
            EXPECT_TRUE(log.Contains(logged)) << log.Lines().join('\n');
        }
    }
}

TEST(OnboardingFeature, OneTourWindowCountsAsCompletedWhenClosedAndResetKeepsThat)
{
    FeatureFixture fixture;
    ASSERT_TRUE(fixture.Host->Commands.contains("onboarding.show"));
    ASSERT_TRUE(fixture.Host->Commands.contains("whatsnew.show"));
    fixture.Host->Commands.at("onboarding.show")();
    OnboardingWindow* first = OnboardingFeature::TourWindow();
    ASSERT_TRUE(first);
    // Moving to page 3 leaves a mark: a second command that rebuilt or reset the window would show
    // page 0.
    first->Go(3);
    fixture.Host->Commands.at("onboarding.show")();
    EXPECT_EQ(OnboardingFeature::TourWindow(), first);
    EXPECT_EQ(first->Index(), 3);
    EXPECT_FALSE(fixture.Completed());

    // The pointer is not used after this; the window is asked for again through TourWindow().
    first->close();
    EXPECT_FALSE(OnboardingFeature::TourWindow());
    EXPECT_TRUE(fixture.Completed());
    EXPECT_TRUE(fixture.Folder.Read("settings.json").contains("\"onboardingCompleted\": true"))
        << "saved at once";

    OnboardingFeature::ShowTour();
    ASSERT_TRUE(OnboardingFeature::TourWindow());
    EXPECT_EQ(OnboardingFeature::TourWindow()->Index(), 0) << "a closed tour starts again on its first page";

    // No launch decision has run in this test, so the version is set by hand. Had the reset
    // removed it, LastVersion() would answer "none".
    fixture.Store->SetValue("lastVersionNumber", QString("1.0.2"));
    fixture.Store->ResetDefaults();
    EXPECT_TRUE(fixture.Completed());
    EXPECT_EQ(fixture.LastVersion(), "1.0.2");
}

TEST(OnboardingFeature, AStopWithinTheFirst600MillisecondsDecidesNothing)
{
    FeatureFixture fixture(R"({"lastVersionNumber": "1.0.1"})");
    LogCapture log;
    for (const auto& start : fixture.Host->Started)
        start();
    // No events run between start and stop, so the delayed decision is still waiting when it is
    // called off. The fixture's destructor runs these handlers a second time, so they have to
    // stand being repeated.
    for (const auto& stop : fixture.Host->Stopped)
        stop();
    RunPendingEvents();
    // A decision would have recorded 1.0.2 and left a line in the log.
    EXPECT_EQ(fixture.LastVersion(), "1.0.1");
    EXPECT_EQ(log.Count("onboarding: version"), 0);
}

TEST(WhatsNewWindow, ListsTheReleasesUpToTheRunningOneAndShowsTheSelectedSections)
{
    // Given 1.0.1, the list holds 1.0.1 and 1.0.0, newest first, and leaves out 1.0.2.
    WhatsNewWindow window("1.0.1");
    ASSERT_EQ(window.Releases().size(), 2u);
    EXPECT_EQ(window.Selected().Version, "1.0.1");
    EXPECT_EQ(window.ReleaseList().Children().size(), 2u);
    // The search reports a missing text by throwing, so getting through without an exception is
    // the check.
    EXPECT_NO_THROW(ProductivityUI::FindDescendant(window.ReleaseList(),
                                                   Format(Strings::Get("WhatsNewVersion"), QString("1.0.0"))));

    // Scrolled away first, so that the offset of 0 after the selection shows a reset.
    window.DetailViewer().ChangeView(200);
    window.Select(1);
    EXPECT_EQ(window.Selected().Version, "1.0.0");
    EXPECT_EQ(window.DetailViewer().VerticalOffset(), 0) << "another release is shown from the top";
    auto* detail = dynamic_cast<StackPanel*>(window.DetailViewer().Content());
    ASSERT_TRUE(detail);
    // The heading, then one block per section, whose tiles fill two columns row by row.
    ASSERT_EQ(detail->Children().size(), 6u);
    for (std::size_t section = 0; section < 5; ++section) {
        // The + 1 steps over the heading; within a section's block the tiles come last.
        auto* tiles = dynamic_cast<Grid*>(detail->Children()[section + 1]->Children().back());
        ASSERT_TRUE(tiles);
        const std::size_t count = window.Selected().Sections[section].Features.size();
        ASSERT_EQ(tiles->Children().size(), count);
        // With 5 tiles the last has index 4 and sits in row 2, column 0; with 4 it has index 3, in
        // row 1, column 1. A section needs at least one feature for this sum, as count is
        // unsigned.
        EXPECT_EQ(tiles->Children().back()->Row(), int((count - 1) / 2)) << section;
        EXPECT_EQ(tiles->Children().back()->Column(), int((count - 1) % 2)) << section;
    }
}

TEST(WhatsNewWindow, DatesAreTheLongFormWithoutTheWeekdayAndWithTheMonthAbbreviated)
{
    // Weekdays go together with their separators, MMMM becomes MMM, a single M stays, and yy is
    // widened to yyyy. Quoted text is literal: 'de' is kept, and a quoted dddd is no weekday. That
    // pattern and a lone dddd give no result.
    const struct {
        const char* longPattern;
        std::optional<QString> pattern;
    } cases[] = {{"dddd, MMMM d, yyyy", "MMM d, yyyy"},
                 {"dddd, d. MMMM yyyy", "d. MMM yyyy"},
                 {"dddd d MMMM yyyy", "d MMM yyyy"},
                 {"dddd, d 'de' MMMM 'de' yyyy", "d 'de' MMM 'de' yyyy"},
                 {"yyyy'年'M'月'd'日'dddd", "yyyy'年'M'月'd'日'"},
                 {"d MMMM yy, ddd", "d MMM yyyy"},
                 {"'dddd' MMMM yyyy", std::nullopt},
                 {"dddd", std::nullopt}};
    for (const auto& [longPattern, pattern] : cases)
        EXPECT_EQ(WhatsNewWindow::AbbreviatedPattern(longPattern), pattern) << longPattern;

    EXPECT_FALSE(WhatsNewWindow::DateText(std::nullopt));
    // Holds the default locale of this moment. setDefault acts on the whole process, so it is put
    // back before the comparison, and later tests see the locale they expect.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::optional<QString> english = WhatsNewWindow::DateText(QDate(2026, 11, 17));
    QLocale::setDefault(before);
    EXPECT_EQ(english, "Nov 17, 2026");
}

TEST(WhatsNewWindow, TheDetailsIconIsDecodedAtTwiceItsSize)
{
    WhatsNewWindow window("1.0.2");
    // The first child of the content is the heading, and the icon is the heading's first child.
    auto* icon = dynamic_cast<Image*>(window.DetailViewer().Content()->Children().front()->Children().front());
    ASSERT_TRUE(icon);
    // Decoding finishes after the window is built, so the width can only be judged once loading is
    // over.
    ASSERT_TRUE(WaitUntil([icon] { return !icon->IsLoading(); }));
    EXPECT_EQ(icon->Source().width(), 128);
}
