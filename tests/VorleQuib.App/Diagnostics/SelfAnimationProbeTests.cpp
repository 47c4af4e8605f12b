#include "VorleQuib.App/Diagnostics/SelfAnimationProbe.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include "support/Support.h"

namespace VorleQuib {
namespace {

/// Stands for a view of the program, which the findings are named after.
class NowPlayingCard : public ElementOf<NowPlayingCard, GridPanel> {};

TEST(SelfAnimationProbe, NamesWhatAnimatesByItsViewAndLogsOnlyChanges)
{
    SelfAnimationProbe::Reset();
    LogCapture log;
    ElementTree tree;
    auto* root = new StackPanel;
    tree.SetRoot(*root);
    auto& card = root->Add<NowPlayingCard>();
    auto& ring = card.Add<ProgressRing>().Active();
    auto& hidden = root->Add<Grid>().Collapsed();
    hidden.Add<ProgressRing>().Active();
    SelfAnimationProbe::Watch(*root);

    SelfAnimationProbe::Probe();
    SelfAnimationProbe::Probe();
    EXPECT_EQ(log.Count("self-animating: "), 1);
    EXPECT_TRUE(log.Contains("self-animating: ProgressRing in NowPlayingCard; ProgressRing in  (collapsed)"))
        << log.Lines().join('\n').toStdString();

    ring.SetActive(false);
    root->Remove(hidden);
    SelfAnimationProbe::Probe();
    EXPECT_TRUE(log.Contains("self-animating: none"));
}

TEST(SelfAnimationProbe, ExperimentFileCollapsesTheIslandContentUntilTheWordIsGone)
{
    SelfAnimationProbe::Reset();
    LogCapture log;
    ElementTree tree;
    auto* island = new Grid;
    tree.SetRoot(*island);
    SelfAnimationProbe::Watch(*island);
    const QString file = AppPaths::Data("experiment.txt");

    Files::Replace(file, "COLLAPSE please");
    SelfAnimationProbe::Experiment();
    EXPECT_TRUE(island->IsCollapsed());
    EXPECT_TRUE(log.Contains("experiment: island content collapsed"));

    Files::Replace(file, "nothing to see");
    SelfAnimationProbe::Experiment();
    EXPECT_FALSE(island->IsCollapsed());
    EXPECT_TRUE(log.Contains("experiment: island content back"));
    QFile::remove(file);
}

} // namespace
} // namespace VorleQuib
