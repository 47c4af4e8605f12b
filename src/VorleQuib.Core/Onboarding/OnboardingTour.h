#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace VorleQuib {

/// The illustration and behaviour of one tour page. In memory only.
enum class OnboardingStage {
    Welcome,
    Vorle,
    Music,
    Files,
    Clipboard,
    EditWorkspace,
    Agents,
    LayoutChoice,
    OpenChoice,
    LaunchAtLogin,
    AllSet,
};

/// One page of the first-run tour; its texts are catalogue keys.
struct OnboardingPage {
    OnboardingStage Stage;
    QString TitleKey;
    QString DescriptionKey;

    /// Every page but the closing one has a progress dot.
    bool ShowsIndicator() const { return Stage != OnboardingStage::AllSet; }
    /// The pages on which the user picks the layout or the opening gesture.
    bool HasInteractiveStage() const
    {
        return Stage == OnboardingStage::LayoutChoice || Stage == OnboardingStage::OpenChoice;
    }

    /// For diagnostics: every field and both computed flags, in that order.
    QString ToString() const;

    bool operator==(const OnboardingPage&) const = default;
};

/// The fixed pages of the tour and the rule that opens it at launch.
namespace OnboardingTour {

/// The eleven pages, in tour order.
const std::vector<OnboardingPage>& Pages();
/// The indices, ascending, of the pages that carry a progress dot.
const std::vector<int>& IndicatorPages();
/// Where the skip link jumps to: the first layout-choice page.
int LayoutChoiceIndex();

/// Whether a tour not yet completed opens by itself. "--open" and "--demo" start the program for a purpose of
/// their own, so they hold it back; only the whole argument counts, in its exact letter case.
bool ShouldShowAtLaunch(bool completed, const QStringList& arguments);

} // namespace OnboardingTour

} // namespace VorleQuib
