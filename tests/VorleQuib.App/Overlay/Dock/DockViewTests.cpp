/*
 * Exercises the navigation dock in a live element tree, over workspaces that a feature made by the
 * test registers. Each test registers its workspaces first, then calls Update with the listed
 * modes, the current mode and the settings, and reads the result back by walking the elements.
 * Clicks and hovering are raised as events on the elements themselves. Expected counts come from a
 * fixture field that the registered workspace reads when asked, so a test changes that field and
 * updates the dock again to see the new number.
 */
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/Dock/DockView.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/Support.h"

namespace VorleQuib {
namespace {

// Wraps a function as a feature module, so each test can state its registrations in place.
class Feature : public IFeatureModule {
public:
    explicit Feature(std::function<void(FeatureHost&)> registration) : registration_(std::move(registration)) {}
    void Register(FeatureHost& host) override { registration_(host); }

private:
    std::function<void(FeatureHost&)> registration_;
};

// Visits an element before its children and the children in order, so collected names and texts
// come out in tree order.
void Collect(const Element& element, const std::function<void(const Element&)>& visit)
{
    visit(element);
    for (const Element* child : element.Children())
        Collect(*child, visit);
}

/// The dock in a live tree, over workspaces registered by a feature of the test.
class DockTest : public testing::Test {
protected:
    DockTest() { Testing::MakeLive(tree_, *dock_, {800, 100}); }
    // The registered count function captures this fixture, so the registry is emptied before the
    // fixture's members go away.
    ~DockTest() override { FeatureRegistry::Initialize(*store_, {}); }

    void Register(std::function<void(FeatureHost&)> registration)
    {
        // Replaces the earlier module instead of adding to it. The factory keeps its own copy of
        // the registration, so it can be called again after this function returns.
        modules_.assign(1, FeatureModule{"DockFeature",
                                         [registration] { return std::make_unique<Feature>(registration); }});
        FeatureRegistry::Initialize(*store_, modules_);
    }

    // An empty count function means that the workspace has no count to show.
    static WorkspaceDefinition Workspace(QString title, std::function<std::optional<int>()> count = {})
    {
        WorkspaceDefinition definition;
        definition.TitleKey = std::move(title);
        definition.Glyph = QString(QChar(0xE8D6));
        definition.Count = std::move(count);
        return definition;
    }

    void RegisterThree()
    {
        Register([this](FeatureHost& host) {
            host.Workspaces[VorleMode::Quib] = Workspace("QuibTitle");
            host.Workspaces[VorleMode::Music] = Workspace("MusicTitle");
            // The count is read from the fixture at each call and not fixed at registration.
            host.Workspaces[VorleMode::Tray] = Workspace("TrayTitle", [this] { return trayCount_; });
        });
    }

    static GeneralSettings Style(NavigationDockStyle style, bool labels = true, bool translucent = false)
    {
        GeneralSettings settings;
        settings.NavigationDockStyle = style;
        settings.ShowFloatingMenuLabels = labels;
        settings.Transluscent = translucent;
        return settings;
    }

    QStringList Buttons() const
    {
        QStringList names;
        Collect(*dock_, [&](const Element& element) {
            if (element.Role() == AccessibleRole::Button)
                names << element.AccessibleName();
        });
        return names;
    }

    QStringList Texts() const
    {
        QStringList texts;
        Collect(*dock_, [&](const Element& element) {
            if (const auto* text = dynamic_cast<const TextBlock*>(&element))
                texts << text->Text();
        });
        return texts;
    }

    // Returns null if no button has that name, and the last one in tree order if several do. The
    // walk hands out const elements, hence the cast before events can be raised on the result.
    Element* Button(const QString& name) const
    {
        Element* found = nullptr;
        Collect(*dock_, [&](const Element& element) {
            if (element.Role() == AccessibleRole::Button && element.AccessibleName() == name)
                found = const_cast<Element*>(&element);
        });
        return found;
    }

    TempFolder folder_;
    std::unique_ptr<SettingsStore> store_ = SettingsStore::Load(folder_.Path("settings.json"));
    std::vector<FeatureModule> modules_;
    ElementTree tree_;
    std::vector<VorleMode> selections_;
    // The callback appends to selections_, which is declared above and so is ready before the dock
    // is made.
    DockView* dock_ = new DockView([this](VorleMode mode) { selections_.push_back(mode); });
    std::optional<int> trayCount_;
};

TEST_F(DockTest, EachStyleTakesTheSizeOfItsRow)
{
    RegisterThree();
    const std::vector<VorleMode> three{VorleMode::Quib, VorleMode::Music, VorleMode::Tray};
    const struct {
        GeneralSettings Settings;
        std::vector<VorleMode> Modes;
        double Width, Height;
    } cases[] = {
        {Style(NavigationDockStyle::Compact, false), three, 94, 32},
        {Style(NavigationDockStyle::Compact, true), three, 160, 32},
        {Style(NavigationDockStyle::Icons), three, 110, 34},
        {Style(NavigationDockStyle::Dots), three, 110, 34},
        {Style(NavigationDockStyle::InVorle), three, 132, 26},
        {Style(NavigationDockStyle::Icons), {}, 44, 34},
        {Style(NavigationDockStyle::InVorle), {}, 44, 26},
    };
    for (const auto& [settings, modes, width, height] : cases) {
        dock_->Update(modes, VorleMode::Music, settings);
        tree_.UpdateLayout();
        EXPECT_EQ(dock_->DockWidth(), width) << int(settings.NavigationDockStyle) << modes.size();
        EXPECT_EQ(dock_->DockHeight(), height);
        // The rows are exactly as wide as the box that takes the pointer.
        if (!modes.empty() && settings.NavigationDockStyle != NavigationDockStyle::Dots) {
            // Takes the widest child as the row. A row wider than the box would have parts that
            // get no clicks, and a narrower one would leave the box taking clicks beside it.
            double rowWidth = 0;
            for (const Element* child : dock_->Children())
                rowWidth = std::max(rowWidth, child->DesiredSize().width());
            EXPECT_NEAR(rowWidth, width, 1e-6) << int(settings.NavigationDockStyle);
        }
    }
    dock_->Update({}, VorleMode::Quib, Style(NavigationDockStyle::Compact));
    EXPECT_TRUE(Buttons().isEmpty());
}

TEST_F(DockTest, OnlyWorkspaceModesMoveTheMarkAndUnregisteredModesGetNoButton)
{
    RegisterThree();
    // Calendar is listed here but never registered, so it can tell the styles that need a
    // workspace from the one that does not.
    const std::vector<VorleMode> modes{VorleMode::Quib, VorleMode::Calendar, VorleMode::Music};
    dock_->Update(modes, VorleMode::Music, Style(NavigationDockStyle::Compact));
    for (const VorleMode mode : {VorleMode::Closed, VorleMode::Dragging}) {
        // Closed and Dragging are passing states without a workspace of their own, so the mark
        // stays on Music, where the first update put it.
        dock_->Update(modes, mode, Style(NavigationDockStyle::Compact));
        EXPECT_EQ(dock_->Selected(), VorleMode::Music);
    }
    EXPECT_EQ(Buttons(), (QStringList{"QuibTitle", "MusicTitle"}));
    // The selected compact tab carries its title.
    EXPECT_EQ(Texts(), QStringList{"MusicTitle"});

    // Dots show every listed mode, registered or not, and take no clicks.
    dock_->Update(modes, VorleMode::Quib, Style(NavigationDockStyle::Dots));
    EXPECT_TRUE(Buttons().isEmpty());
    int dots = 0;
    Collect(*dock_, [&](const Element& element) {
        // Dots have neither a role nor text to find them by, so they are recognised as borders of
        // height 6.
        if (dynamic_cast<const Border*>(&element) && element.Height() == 6)
            ++dots;
    });
    EXPECT_EQ(dots, 3);
}

TEST_F(DockTest, ClickingAButtonSelectsItsWorkspace)
{
    RegisterThree();
    dock_->Update({VorleMode::Quib, VorleMode::Music, VorleMode::Tray}, VorleMode::Quib,
                  Style(NavigationDockStyle::Icons));
    Element* music = Button("MusicTitle");
    ASSERT_NE(music, nullptr);
    TapArgs tap;
    tap.Source = music;
    music->Tapped.Raise(tap);
    EXPECT_TRUE(tap.Handled);
    // Exactly one selection is reported for the one tap.
    EXPECT_EQ(selections_, std::vector{VorleMode::Music});
    EXPECT_EQ(music->ToolTipText(), "MusicTitle");
}

TEST_F(DockTest, CountsShowAsPillsOrBadgesAndFollowTheirChanges)
{
    RegisterThree();
    const std::vector<VorleMode> modes{VorleMode::Quib, VorleMode::Tray};
    const struct {
        std::optional<int> Count;
        GeneralSettings Settings;
        VorleMode Selected;
        QStringList Texts;
    } cases[] = {
        {std::nullopt, Style(NavigationDockStyle::Compact), VorleMode::Tray, {"TrayTitle"}},
        {0, Style(NavigationDockStyle::Compact), VorleMode::Tray, {"TrayTitle"}},
        {7, Style(NavigationDockStyle::Compact), VorleMode::Tray, {"TrayTitle", "7"}},
        {100, Style(NavigationDockStyle::Compact), VorleMode::Tray, {"TrayTitle", "99+"}},
        // Without labels a count is a badge, on the selected tab as on the others.
        {12, Style(NavigationDockStyle::Compact, false), VorleMode::Tray, {"12"}},
        {12, Style(NavigationDockStyle::Compact, false), VorleMode::Quib, {"12"}},
        {5, Style(NavigationDockStyle::Icons), VorleMode::Quib, {"5"}},
        {5, Style(NavigationDockStyle::InVorle), VorleMode::Tray, {"5"}},
    };
    for (const auto& [count, settings, selected, texts] : cases) {
        // Set before Update, which asks the workspace for its count while it decides what to draw.
        trayCount_ = count;
        dock_->Update(modes, selected, settings);
        EXPECT_EQ(Texts(), texts) << (count ? *count : -1) << int(settings.NavigationDockStyle);
    }
}

TEST_F(DockTest, AFailingCountOnlyHidesThatCount)
{
    Register([](FeatureHost& host) {
        host.Workspaces[VorleMode::Quib] = Workspace("QuibTitle", [] { return 3; });
        // The exception must not escape Update: the button of the failing workspace stays, and the
        // count of its neighbour is still drawn.
        host.Workspaces[VorleMode::Agents] =
            Workspace("AgentsTitle", []() -> std::optional<int> { throw std::runtime_error("gone"); });
    });
    dock_->Update({VorleMode::Quib, VorleMode::Agents}, VorleMode::Agents, Style(NavigationDockStyle::Icons));
    EXPECT_EQ(Buttons(), (QStringList{"QuibTitle", "AgentsTitle"}));
    EXPECT_EQ(Texts(), QStringList{"3"});
}

TEST_F(DockTest, RebuildsOnlyWhenWhatItShowsMayHaveChanged)
{
    RegisterThree();
    trayCount_ = 4;
    const std::vector<VorleMode> modes{VorleMode::Quib, VorleMode::Tray};
    GeneralSettings settings = Style(NavigationDockStyle::Compact, false);
    dock_->Update(modes, VorleMode::Quib, settings);
    // The address of the last child serves as the sign of a rebuild: the same element means the
    // row was left alone, another one that it was made anew.
    const Element* first = dock_->Children().back();

    // A setting the dock does not draw with leaves it alone, though a workspace shows a count.
    settings.HandleSize = {200, 8};
    // Closed leaves the selection on Quib, so the handle size is the only thing that differs from
    // the update before.
    dock_->Update(modes, VorleMode::Closed, settings);
    EXPECT_EQ(dock_->Children().back(), first);

    // A count that changes is drawn anew; one that falls to nothing as well.
    trayCount_ = 5;
    dock_->Update(modes, VorleMode::Closed, settings);
    EXPECT_EQ(Texts(), QStringList{"5"});
    trayCount_.reset();
    dock_->Update(modes, VorleMode::Closed, settings);
    EXPECT_TRUE(Texts().isEmpty());
    // Taken again because the count changes have replaced the row since the first address was
    // stored.
    first = dock_->Children().back();

    // Translucency changes how the dock is drawn, so the same modes and selection must still lead
    // to a new row.
    settings.Transluscent = true;
    dock_->Update(modes, VorleMode::Quib, settings);
    EXPECT_NE(dock_->Children().back(), first);
}

TEST_F(DockTest, DotsTurnIntoIconsWhileThePointerIsInside)
{
    RegisterThree();
    dock_->Update({VorleMode::Quib, VorleMode::Music}, VorleMode::Quib, Style(NavigationDockStyle::Dots));
    EXPECT_TRUE(Buttons().isEmpty());
    PointerArgs pointer;
    // The icons appear on the event itself, without another call to Update, and leaving turns them
    // back into dots the same way.
    dock_->PointerEntered.Raise(pointer);
    EXPECT_TRUE(dock_->IsPointerInside());
    EXPECT_EQ(Buttons(), (QStringList{"QuibTitle", "MusicTitle"}));
    dock_->PointerExited.Raise(pointer);
    EXPECT_TRUE(Buttons().isEmpty());

    // The other styles do not change on hover.
    dock_->Update({VorleMode::Quib, VorleMode::Music}, VorleMode::Quib, Style(NavigationDockStyle::Icons));
    // The row is kept to show that hovering over icons does not even rebuild them.
    const Element* row = dock_->Children().back();
    dock_->PointerEntered.Raise(pointer);
    EXPECT_EQ(dock_->Children().back(), row);
}

} // namespace
} // namespace VorleQuib
