/*
 * Checks three parts that bring a workspace to the screen. WorkspaceSource answers which modes are
 * enabled, which opens first and how large it is; WorkspaceHost builds, caches, parks and rebuilds
 * the views; QuibRevealPresenter applies one animation frame to the element that holds them. A
 * test registers its definitions first and then asks a source or a live Panel, both of which get
 * their context from a function. Views made by Counted() share two records in the fixture, the
 * number built and the visibility changes told, and the tests read order and reuse from those.
 */
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.App/Overlay/Workspaces/QuibRevealPresenter.h"
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceHost.h"
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceSource.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Animation/KeyFrames.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Effects/ContentBlur.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/StandInVorleHost.h"
#include "support/Support.h"

namespace VorleQuib {
namespace {

// Carries a test's registration function into the registry as a module.
class Feature : public IFeatureModule {
public:
    explicit Feature(std::function<void(FeatureHost&)> registration) : registration_(std::move(registration)) {}
    void Register(FeatureHost& host) override { registration_(host); }

private:
    std::function<void(FeatureHost&)> registration_;
};

/// A view that counts what it was told.
class CountingView : public Grid, public IVorleVisibility {
public:
    // A null list makes a view whose visibility handler throws.
    explicit CountingView(std::vector<bool>* told = nullptr) : told_(told) {}
    void OnVisibleChanged(bool visible) override
    {
        if (!told_)
            throw std::runtime_error("no one listens");
        told_->push_back(visible);
    }

private:
    std::vector<bool>* told_;
};

class WorkspacesTest : public testing::Test {
protected:
    // Registered definitions capture this fixture, so the registry is emptied while its members
    // are still alive: a destructor's body runs before they go.
    ~WorkspacesTest() override { FeatureRegistry::Initialize(*store_, {}); }

    /// Registers `definitions` as one feature.
    void Register(std::function<void(FeatureHost&)> registration)
    {
        // Replaces the module instead of adding to a list, so a second call would start from
        // nothing.
        modules_.assign(1, FeatureModule{"TestFeature",
                                         [registration] { return std::make_unique<Feature>(registration); }});
        FeatureRegistry::Initialize(*store_, modules_);
    }

    /// A workspace whose view is a new element, counted in `built`.
    WorkspaceDefinition Counted(QStringList keys = {})
    {
        WorkspaceDefinition definition;
        definition.TitleKey = "Title";
        definition.Create = [this](const WorkspaceContext&) {
            // One count for all definitions: a test that shows three modes once each expects 3,
            // and any rebuild adds to it.
            ++built_;
            // All views write into the same list, so it shows the order of calls across views,
            // such as the old one hidden before the new one is shown.
            auto* view = new CountingView(&told_);
            // Lets the focus test give a view the keyboard.
            view->SetFocusable(true);
            return view;
        };
        definition.SettingsKeys = std::move(keys);
        return definition;
    }

    WorkspaceContext Context() { return {*store_, host_, {1920, 1080}}; }

    TempFolder folder_;
    std::unique_ptr<SettingsStore> store_ = SettingsStore::Load(folder_.Path("settings.json"));
    std::vector<FeatureModule> modules_;
    Testing::StandInVorleHost host_;
    int built_ = 0;
    std::vector<bool> told_;
};

/// A live tree whose root holds a workspace host.
struct Panel {
    ElementTree Tree;
    // Declared before Host, because Host is initialised by adding to it.
    Grid* Root = new Grid;
    WorkspaceHost* Host;

    Panel(SettingsStore& store, std::function<WorkspaceContext()> context)
        : Host(&Root->Add<WorkspaceHost>(store, std::move(context)))
    {
        // The tests need a live tree: they read focus and running animations, not just properties.
        Testing::MakeLive(Tree, *Root, {800, 400});
        Tree.UpdateLayout();
    }
};

TEST_F(WorkspacesTest, WithoutDefinitionsOnlyTheWidgetPanelOpensAtItsFallbackSize)
{
    Register([](FeatureHost&) {});
    const WorkspaceSource source(*store_, [this] { return Context(); });
    // The widget panel is listed although nothing was registered for it.
    EXPECT_EQ(source.Enabled(), std::vector{VorleMode::Quib});
    EXPECT_EQ(source.OpeningMode(), VorleMode::Quib);
    EXPECT_EQ(source.ContentSize(VorleMode::Quib), (Size2{260, 157}));
}

TEST_F(WorkspacesTest, EnabledKeepsRegisteredSwitchedOnAndAllowedWorkspacesInDockOrder)
{
    // Registered out of dock order on purpose, so that a result in order of registration would
    // fail.
    Register([this](FeatureHost& host) {
        host.Workspaces[VorleMode::Terminal] = Counted();
        host.Workspaces[VorleMode::Music] = Counted();
        auto off = Counted();
        off.IsEnabled = [](SettingsStore&) { return false; };
        host.Workspaces[VorleMode::Calendar] = off;
        auto broken = Counted();
        // A switch that throws counts as off, so Tray is left out.
        broken.IsEnabled = [](SettingsStore&) -> bool { throw std::runtime_error("no"); };
        host.Workspaces[VorleMode::Tray] = broken;
        host.Workspaces[VorleMode::Agents] = Counted();
        host.Workspaces[VorleMode::Quib] = Counted();
        host.WorkspaceFilters.push_back([](VorleMode mode) { return mode != VorleMode::Agents; });
        // Hides everything, the widget panel included, but fails: it is passed over.
        host.WorkspaceFilters.push_back([](VorleMode) -> bool { throw std::runtime_error("broken rule"); });
        // The widget panel cannot be filtered away: it stays first in the result although this
        // rule refuses it.
        host.WorkspaceFilters.push_back([](VorleMode mode) { return mode != VorleMode::Quib; });
    });
    const WorkspaceSource source(*store_, [this] { return Context(); });
    // Six are registered and three remain: Calendar is switched off, Tray's switch throws, and a
    // filter refuses Agents.
    EXPECT_EQ(source.Enabled(), (std::vector{VorleMode::Quib, VorleMode::Music, VorleMode::Terminal}));
}

TEST_F(WorkspacesTest, OpeningOverridesNamingADisabledWorkspaceGiveWayToTheNextOrTheSetting)
{
    std::vector<std::optional<VorleMode>> overrides;
    Register([&](FeatureHost& host) {
        host.Workspaces[VorleMode::Quib] = Counted();
        host.Workspaces[VorleMode::Music] = Counted();
        host.Workspaces[VorleMode::Tray] = Counted();
        // `i` is captured by value and `overrides` by reference, so each callback keeps its own
        // place and reads what the current case put there.
        for (std::size_t i = 0; i < 3; ++i)
            host.OpeningOverrides.push_back([&overrides, i] { return overrides[i]; });
        // Registered last and asked when the first three name nothing usable, as in the first and
        // third case. Its failure is logged and the setting still decides.
        host.OpeningOverrides.push_back([]() -> std::optional<VorleMode> { throw std::runtime_error("late"); });
    });
    const WorkspaceSource source(*store_, [this] { return Context(); });
    store_->SetValue("openingWorkspace", QString("music"));

    // In the second case Agents is not registered and is skipped, then Tray wins before Quib is
    // considered. In the third neither Calendar nor Agents is registered, so the stored "music" is
    // used.
    const struct {
        std::vector<std::optional<VorleMode>> Overrides;
        VorleMode Opening;
    } cases[] = {
        {{std::nullopt, std::nullopt, std::nullopt}, VorleMode::Music},
        {{VorleMode::Agents, VorleMode::Tray, VorleMode::Quib}, VorleMode::Tray},
        {{VorleMode::Calendar, std::nullopt, VorleMode::Agents}, VorleMode::Music},
    };
    const LogCapture log;
    for (const auto& [given, opening] : cases) {
        // Has to come before OpeningMode(), since the callbacks index this vector and it starts
        // out empty.
        overrides = given;
        EXPECT_EQ(source.OpeningMode(), opening);
    }
    EXPECT_TRUE(log.Contains("workspace opening override failed: runtime_error: late"));
}

TEST_F(WorkspacesTest, ContentSizeHasAFloorAndAFailingSizeFallsBack)
{
    Register([this](FeatureHost& host) {
        auto small = Counted();
        // Gives 100 x 10.8 on the 1080-high screen. Width and height are raised separately, to 176
        // and 32.
        small.Size = [](const WorkspaceContext& context) { return Size2{100, context.Screen.Height / 100}; };
        host.Workspaces[VorleMode::Music] = small;
        auto large = Counted();
        large.Size = [](const WorkspaceContext&) { return Size2{820, 452}; };
        host.Workspaces[VorleMode::Terminal] = large;
        auto broken = Counted();
        // A size that throws gets the fallback of 260 x 157, not the floor of 176 x 32; a mode
        // without a definition gets the same.
        broken.Size = [](const WorkspaceContext&) -> Size2 { throw std::runtime_error("no room"); };
        host.Workspaces[VorleMode::Tray] = broken;
        auto noNumber = Counted();
        // Plain comparison with the floor is not enough here: infinity is greater than 32 and
        // would pass, and a comparison with NaN is false either way.
        noNumber.Size = [](const WorkspaceContext&) {
            return Size2{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
        };
        host.Workspaces[VorleMode::Calendar] = noNumber;
    });
    const WorkspaceSource source(*store_, [this] { return Context(); });
    const LogCapture log;
    EXPECT_EQ(source.ContentSize(VorleMode::Music), (Size2{176, 32}));
    EXPECT_EQ(source.ContentSize(VorleMode::Terminal), (Size2{820, 452}));
    EXPECT_EQ(source.ContentSize(VorleMode::Calendar), (Size2{176, 32})) << "no number is the least size";
    EXPECT_EQ(source.ContentSize(VorleMode::Tray), (Size2{260, 157}));
    EXPECT_EQ(source.ContentSize(VorleMode::Agents), (Size2{260, 157}));
    EXPECT_TRUE(log.Contains("workspace Tray size failed: runtime_error: no room"));
}

TEST_F(WorkspacesTest, ViewsAreBuiltOnceAndAFailedBuildIsRetried)
{
    int attempts = 0;
    Register([&](FeatureHost& host) {
        host.Workspaces[VorleMode::Music] = Counted();
        auto flaky = Counted();
        flaky.Create = [&](const WorkspaceContext& context) -> Element* {
            // Only the first attempt fails, so the second Show below succeeds only if the failure
            // was not remembered as the mode's view.
            if (++attempts == 1)
                throw std::runtime_error("not yet");
            EXPECT_EQ(&context.Vorle, &host_);
            return new Grid;
        };
        host.Workspaces[VorleMode::Calendar] = flaky;
    });
    Panel panel(*store_, [this] { return Context(); });
    const LogCapture log;

    // ViewFor builds a view without showing it, and the second call returns the same pointer, so
    // the count stays at 1.
    Element* music = panel.Host->ViewFor(VorleMode::Music);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(panel.Host->ViewFor(VorleMode::Music), music);
    EXPECT_EQ(built_, 1);
    EXPECT_EQ(panel.Host->ViewFor(VorleMode::Tray), nullptr);

    // A failed build does not throw out of Show; it leaves the host with no current view.
    panel.Host->Show(VorleMode::Calendar);
    EXPECT_EQ(panel.Host->CurrentView(), nullptr);
    EXPECT_TRUE(log.Contains("workspace Calendar failed to build: runtime_error: not yet"));
    panel.Host->Show(VorleMode::Calendar);
    EXPECT_NE(panel.Host->CurrentView(), nullptr);
    EXPECT_EQ(attempts, 2);
}

// Follows three views through one opening and the close after it. A view left while the panel is
// open stays in the tree, parked and invisible, and closing takes out all but the current one.
TEST_F(WorkspacesTest, SwitchingWhileOpenParksTheOldViewAndClosingDropsIt)
{
    Register([this](FeatureHost& host) {
        host.Workspaces[VorleMode::Music] = Counted();
        host.Workspaces[VorleMode::Tray] = Counted();
        host.Workspaces[VorleMode::Terminal] = Counted();
    });
    Panel panel(*store_, [this] { return Context(); });
    WorkspaceHost& host = *panel.Host;

    host.Show(VorleMode::Music);
    Element* music = host.CurrentView();
    ASSERT_NE(music, nullptr);
    // The first view after opening is at full opacity at once: the reveal animates the whole host.
    EXPECT_EQ(music->Opacity(), 1);
    EXPECT_FALSE(KeyFrames::IsRunning(*music, AnimatedProperty::Opacity));
    EXPECT_EQ(told_, std::vector{true});

    host.Show(VorleMode::Tray);
    Element* tray = host.CurrentView();
    EXPECT_TRUE(host.IsParked(*music));
    EXPECT_EQ(music->Parent(), &host);
    EXPECT_EQ(music->Opacity(), 0);
    EXPECT_FALSE(music->IsHitTestVisible());
    // The value set on the new view is 0 and the running key frames bring it in, so opacity alone
    // does not tell it from a parked view.
    EXPECT_EQ(tray->Opacity(), 0);
    EXPECT_TRUE(KeyFrames::IsRunning(*tray, AnimatedProperty::Opacity));
    // Music shown, Music hidden, Tray shown: the old view is told before the new one.
    EXPECT_EQ(told_, (std::vector{true, false, true}));

    // Back again: the parked view is the same one, clickable again.
    host.Show(VorleMode::Music);
    EXPECT_EQ(host.CurrentView(), music);
    EXPECT_FALSE(host.IsParked(*music));
    EXPECT_TRUE(music->IsHitTestVisible());
    // Music and Tray have been built once each; coming back to Music built nothing.
    EXPECT_EQ(built_, 2);

    // The terminal is never parked: a second live shell would keep the keyboard.
    host.Show(VorleMode::Terminal);
    Element* terminal = host.CurrentView();
    host.Show(VorleMode::Tray);
    EXPECT_EQ(terminal->Parent(), nullptr);
    EXPECT_FALSE(host.IsParked(*terminal));

    told_.clear();
    host.Hide();
    host.Hide();
    // The second Hide finds the host already hidden and tells no one.
    EXPECT_EQ(told_, std::vector{false});
    EXPECT_EQ(host.Children().size(), 1u);
    EXPECT_EQ(host.Children().front(), tray);
    // Parking had turned this off; it is restored when the view leaves the tree, so that the
    // cached view can be clicked when it returns.
    EXPECT_TRUE(music->IsHitTestVisible());
    // The sweep destroys detached elements no one keeps, so the terminal's return below shows that
    // the cache holds on to its views.
    SweepDetachedElements();

    // Cached views live on detached, and come back when shown.
    host.Show(VorleMode::Terminal);
    EXPECT_EQ(host.CurrentView(), terminal);
    EXPECT_EQ(terminal->Parent(), &host);
    // Full opacity at once again: after a Hide, the next view counts as the first of a new
    // opening.
    EXPECT_EQ(terminal->Opacity(), 1);
    EXPECT_EQ(built_, 3);
}

// Parking leaves a view in the live tree, where it could keep the keyboard while invisible. So a
// view that has the focus is detached instead, and a parked view must refuse it.
TEST_F(WorkspacesTest, AViewWithTheFocusIsTakenOutAndAParkedOneCannotTakeIt)
{
    Register([this](FeatureHost& host) {
        host.Workspaces[VorleMode::Music] = Counted();
        host.Workspaces[VorleMode::Tray] = Counted();
        host.Workspaces[VorleMode::Clipboard] = Counted();
    });
    Panel panel(*store_, [this] { return Context(); });
    WorkspaceHost& host = *panel.Host;

    host.Show(VorleMode::Music);
    Element* music = host.CurrentView();
    ASSERT_TRUE(music->Focus());
    EXPECT_TRUE(WorkspaceHost::HoldsFocus(*music));
    host.Show(VorleMode::Tray);
    EXPECT_FALSE(host.IsParked(*music));
    EXPECT_EQ(music->Parent(), nullptr);

    Element* tray = host.CurrentView();
    // Tray never took the focus, so it is parked where Music was taken out.
    host.Show(VorleMode::Clipboard);
    ASSERT_TRUE(host.IsParked(*tray));
    tray->Focus();
    EXPECT_FALSE(tray->HasKeyboardFocus());
    EXPECT_TRUE(host.CurrentView()->Focus());
    EXPECT_TRUE(host.CurrentView()->HasKeyboardFocus());
}

TEST_F(WorkspacesTest, ASettingsKeyRebuildsOnlyTheViewsThatListIt)
{
    Register([this](FeatureHost& host) {
        host.Workspaces[VorleMode::Music] = Counted({"mediaSettings"});
        host.Workspaces[VorleMode::Tray] = Counted({"traySettings"});
        host.Workspaces[VorleMode::Quib] = Counted();
        host.Workspaces[VorleMode::Quib].DependsOn = [](const QString& key) {
            return key == u"quibSettings" || key == u"@quibRoute" || key == u"weatherSettings";
        };
    });
    Panel panel(*store_, [this] { return Context(); });
    WorkspaceHost& host = *panel.Host;

    host.Show(VorleMode::Music);
    // A QPointer turns null when its object is destroyed, which a plain pointer could not show.
    const QPointer<Element> music = host.CurrentView();
    host.Show(VorleMode::Tray);
    Element* tray = host.CurrentView();

    // False says that the view on screen was not touched. The parked Music view is dropped all the
    // same and is gone after the sweep.
    EXPECT_FALSE(host.Invalidate("mediaSettings"));
    EXPECT_EQ(host.CurrentView(), tray);
    EXPECT_EQ(tray->Parent(), &host);
    SweepDetachedElements();
    EXPECT_TRUE(music.isNull());
    EXPECT_NE(host.ViewFor(VorleMode::Music), nullptr);
    // Music, Tray and Music again.
    EXPECT_EQ(built_, 3);

    told_.clear();
    // The current view lists this key, so it is replaced in place: the old one is told false, the
    // new one true, and the host goes on showing.
    EXPECT_TRUE(host.Invalidate("traySettings"));
    Element* newTray = host.CurrentView();
    EXPECT_NE(newTray, tray);
    EXPECT_EQ(newTray->Parent(), &host);
    EXPECT_TRUE(host.IsShowing());
    EXPECT_EQ(told_, (std::vector{false, true}));
    EXPECT_FALSE(host.Invalidate("unrelated"));

    // A workspace's own test of the keys it follows counts beside its list.
    host.Show(VorleMode::Quib);
    // Quib lists no keys of its own, so each of these can reach it only through its DependsOn
    // test.
    for (const QString key : {"quibSettings", "@quibRoute", "weatherSettings"}) {
        Element* before = host.CurrentView();
        EXPECT_TRUE(host.Invalidate(key)) << key;
        EXPECT_NE(host.CurrentView(), before) << key;
    }

    // Rebuilt while the panel is closed, the view stays hidden.
    host.Hide();
    told_.clear();
    // Still true while the panel is closed, because the result tells whether the current view was
    // rebuilt, not whether it can be seen.
    EXPECT_TRUE(host.Invalidate("quibSettings"));
    EXPECT_FALSE(host.IsShowing());
    EXPECT_EQ(told_.back(), false);
}

TEST_F(WorkspacesTest, AFailingVisibilityHandlerIsLogged)
{
    Register([](FeatureHost& host) {
        WorkspaceDefinition deaf;
        // The null list makes the view throw when it is told that it is visible.
        deaf.Create = [](const WorkspaceContext&) { return new CountingView(nullptr); };
        host.Workspaces[VorleMode::Agents] = deaf;
    });
    Panel panel(*store_, [this] { return Context(); });
    const LogCapture log;
    panel.Host->Show(VorleMode::Agents);
    EXPECT_TRUE(log.Contains("workspace visibility failed: runtime_error: no one listens"));
    // The failure concerns the notice alone; the view is on screen regardless.
    EXPECT_TRUE(panel.Host->IsShowing());
}

TEST(QuibRevealPresenter, HidesCollapsesAndBlursAtItsThresholds)
{
    Grid content;
    auto& host = content.Add<Grid>();
    QuibRevealPresenter presenter(host, {400, 150});
    EXPECT_TRUE(host.IsCollapsed());
    EXPECT_EQ(host.Opacity(), 0);
    EXPECT_FALSE(host.IsHitTestVisible());

    // Collapsing and clicks follow different limits. At 0.001 the content collapses unless it is
    // kept visible, but hit testing stays on; at 0 hit testing goes off even when the content is
    // kept.
    const struct {
        double Opacity;
        bool KeepVisible;
        bool Collapsed;
        bool HitTest;
    } cases[] = {
        {0.001, false, true, true}, {0.001, true, false, true}, {0, true, false, false},
        {0.5, false, false, true},  {0, false, true, false},
    };
    for (const auto& [opacity, keep, collapsed, hitTest] : cases) {
        presenter.Apply({.Opacity = opacity}, 10, keep, 0);
        EXPECT_EQ(host.IsCollapsed(), collapsed) << opacity << keep;
        EXPECT_EQ(host.IsHitTestVisible(), hitTest) << opacity << keep;
    }

    // Before set-up only the size is kept; the blur then softens the content's grid.
    presenter.SetSize({300, 100});
    presenter.SetUp(content);
    // A blur of 0.2 is still treated as none; the next call with 0.21 switches it on.
    presenter.Apply({.Opacity = 1, .Scale = 0.9, .Offset = 6, .Blur = 0.2}, 40, false, 12);
    EXPECT_FALSE(presenter.IsBlurring());
    EXPECT_EQ(ContentBlur(content), 0);
    presenter.Apply({.Opacity = 1, .Scale = 0.9, .Offset = 6, .Blur = 0.21}, 40, false, 12);
    EXPECT_TRUE(presenter.IsBlurring());
    presenter.Apply({.Opacity = 1, .Scale = 0.9, .Offset = 6, .Blur = 3}, 40, false, 12);
    EXPECT_DOUBLE_EQ(ContentBlur(content), 3);
    // The left margin is the second argument, 40, and the top margin is the last one negated, -12.
    EXPECT_EQ(host.Margin(), (Thickness{40, -12, 0, 0}));
    EXPECT_EQ(host.ScaleX(), 0.9);
    EXPECT_EQ(host.TranslationY(), 6);

    // Hidden content is never blurred.
    presenter.Apply({.Opacity = 0, .Blur = 8}, 40, false, 12);
    EXPECT_FALSE(presenter.IsBlurring());
    EXPECT_EQ(ContentBlur(content), 0);
}

} // namespace
} // namespace VorleQuib
