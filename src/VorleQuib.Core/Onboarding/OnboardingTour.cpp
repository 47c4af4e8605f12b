/*
 * Builds the fixed list of tour pages once and answers questions about it from that single copy.
 * The first call to any of the page accessors runs MakeTour, which also works out which pages
 * carry a progress dot and where the layout choice sits, so those indices follow the page list by
 * themselves. The launch rule stands apart: it looks only at its two arguments and never touches
 * the pages.
 */
#include "VorleQuib.Core/Onboarding/OnboardingTour.h"

#include <stdexcept>

namespace VorleQuib {

namespace {

const char* StageName(OnboardingStage stage)
{
    switch (stage) {
    case OnboardingStage::Welcome: return "Welcome";
    case OnboardingStage::Vorle: return "Vorle";
    case OnboardingStage::Music: return "Music";
    case OnboardingStage::Files: return "Files";
    case OnboardingStage::Clipboard: return "Clipboard";
    case OnboardingStage::EditWorkspace: return "EditWorkspace";
    case OnboardingStage::Agents: return "Agents";
    case OnboardingStage::LayoutChoice: return "LayoutChoice";
    case OnboardingStage::OpenChoice: return "OpenChoice";
    case OnboardingStage::LaunchAtLogin: return "LaunchAtLogin";
    case OnboardingStage::AllSet: return "AllSet";
    }
    // Reached only by a value outside the enumerators, since the switch names each of them.
    return "";
}

const char* Flag(bool value)
{
    return value ? "True" : "False";
}

// The indices point into Pages, so the three are filled together and never change afterwards. -1
// means that no layout page has been found yet.
struct Tour {
    std::vector<OnboardingPage> Pages;
    std::vector<int> Indicators;
    int LayoutChoice = -1;
};

Tour MakeTour()
{
    using enum OnboardingStage;
    Tour tour;
    tour.Pages = {
        {Welcome, "OnboardingWelcomeTitle", "OnboardingWelcomeText"},
        {Vorle, "OnboardingVorleTitle", "OnboardingVorleText"},
        {Music, "OnboardingMusicTitle", "OnboardingMusicText"},
        {Files, "OnboardingFilesTitle", "OnboardingFilesText"},
        {Clipboard, "OnboardingClipboardTitle", "OnboardingClipboardText"},
        {EditWorkspace, "OnboardingEditTitle", "OnboardingEditText"},
        {Agents, "OnboardingAgentsTitle", "OnboardingAgentsText"},
        {LayoutChoice, "OnboardingLayoutTitle", "OnboardingLayoutText"},
        {OpenChoice, "OnboardingOpenTitle", "OnboardingOpenText"},
        {LaunchAtLogin, "OnboardingLoginTitle", "OnboardingLoginText"},
        {AllSet, "OnboardingAllSetTitle", "OnboardingAllSetText"},
    };
    // With the list above, the dots go to indices 0 to 9, because AllSet at 10 has none, and
    // LayoutChoice becomes 7.
    for (int i = 0; i < static_cast<int>(tour.Pages.size()); ++i) {
        if (tour.Pages[i].ShowsIndicator())
            tour.Indicators.push_back(i);
        // The test for a negative value keeps the first match if the stage ever appears twice.
        if (tour.LayoutChoice < 0 && tour.Pages[i].Stage == LayoutChoice)
            tour.LayoutChoice = i;
    }
    // Without this check a list that lost the page would hand -1 to callers as an index.
    if (tour.LayoutChoice < 0)
        throw std::logic_error("the tour has no layout-choice page");
    return tour;
}

const Tour& TheTour()
{
    // Built on first use, and the language guarantees one initialisation even with concurrent
    // callers. The accessors return references into this object, which stay valid until static
    // destruction at program exit.
    static const Tour tour = MakeTour();
    return tour;
}

} // namespace

QString OnboardingPage::ToString() const
{
    return QStringLiteral(
               "OnboardingPage { Stage = %1, TitleKey = %2, DescriptionKey = %3, ShowsIndicator = %4, "
               "HasInteractiveStage = %5 }")
        .arg(StageName(Stage), TitleKey, DescriptionKey, Flag(ShowsIndicator()), Flag(HasInteractiveStage()));
}

namespace OnboardingTour {

const std::vector<OnboardingPage>& Pages()
{
    return TheTour().Pages;
}

const std::vector<int>& IndicatorPages()
{
    return TheTour().Indicators;
}

int LayoutChoiceIndex()
{
    return TheTour().LayoutChoice;
}

bool ShouldShowAtLaunch(bool completed, const QStringList& arguments)
{
    if (completed)
        return false;
    return !arguments.contains(QStringLiteral("--open"), Qt::CaseSensitive) &&
           !arguments.contains(QStringLiteral("--demo"), Qt::CaseSensitive);
}

} // namespace OnboardingTour

} // namespace VorleQuib
