/*
 * Checks the tour's fixed list of pages and the rule that decides whether it opens at launch. Both
 * tests hand literal values to static functions, so neither needs stored state or the other test.
 */
#include "VorleQuib.Core/Onboarding/OnboardingTour.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(OnboardingTour, ElevenPagesWithDotsOnAllButTheLastAndSkipToTheLayoutChoice)
{
    const auto& pages = OnboardingTour::Pages();
    ASSERT_EQ(pages.size(), 11u);
    EXPECT_EQ(pages.front().Stage, OnboardingStage::Welcome);
    EXPECT_EQ(pages.back().Stage, OnboardingStage::AllSet);
    EXPECT_EQ(OnboardingTour::IndicatorPages(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(OnboardingTour::LayoutChoiceIndex(), 7);
    // `<< i` names the page that failed, since one assertion serves eleven pages.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(pages[i].HasInteractiveStage(), i == 7 || i == 8) << i;
    EXPECT_EQ(pages[8].ToString(), "OnboardingPage { Stage = OpenChoice, TitleKey = OnboardingOpenTitle, "
                                   "DescriptionKey = OnboardingOpenText, ShowsIndicator = True, "
                                   "HasInteractiveStage = True }");
}

TEST(OnboardingTour, OpensByItselfUntilCompletedUnlessStartedToOpenOrDemo)
{
    // Arguments match whole, with their case, at any position: `--Open` and `--demo=1` do not hold
    // the tour back, while `--demo` after `--verbose` does. Once completed, the tour stays shut
    // even with `--onboarding`.
    const struct {
        bool completed;
        QStringList arguments;
        bool shows;
    } cases[] = {
        {false, {}, true},
        {false, {"VorleQuib.exe"}, true},
        {false, {"VorleQuib.exe", "--open"}, false},
        {false, {"VorleQuib.exe", "--verbose", "--demo"}, false},
        {false, {"VorleQuib.exe", "--Open"}, true},
        {false, {"VorleQuib.exe", "--demo=1"}, true},
        {true, {"VorleQuib.exe"}, false},
        {true, {"--onboarding"}, false},
    };
    for (const auto& [completed, arguments, shows] : cases)
        EXPECT_EQ(OnboardingTour::ShouldShowAtLaunch(completed, arguments), shows) << arguments.join(' ');
}
