/*
 * Checks the displays settings page: which displays show the overlay, the fullscreen choice and
 * the handle's size. The switching rule is tested alone with plain data, then through cards on a
 * page, then with overlay windows that must come and go. In the fixture the settings store holds
 * the state, and the displays' on flags are worked out from it whenever the page asks. A tap
 * therefore runs from card to store and back into new cards, so cards have to be looked up again
 * after a switch.
 */
#include "VorleQuib.App/Settings/Displays/ChoiceCard.h"
#include "VorleQuib.App/Settings/Displays/DisplayCard.h"
#include "VorleQuib.App/Settings/Displays/DisplaysPane.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include "support/StageOverlays.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/Support.h"

namespace VorleQuib {
namespace {

using DisplayInfo = OverlayManager::DisplayInfo;

// A match is added before its children are visited, so the order is that of the tree, and tests
// may pick controls by index.
template <class T>
void Collect(Element& element, std::vector<T*>& found)
{
    if (auto* match = dynamic_cast<T*>(&element))
        found.push_back(match);
    for (Element* child : element.Children())
        Collect(*child, found);
}

// Returns a separate list, so a loop over it is not upset when a tap changes the tree's children.
template <class T>
std::vector<T*> All(Element& root)
{
    std::vector<T*> found;
    Collect(root, found);
    return found;
}

// Calls the element's own handlers directly; nothing has to be laid out or hit for it to work.
void Tap(Element& element)
{
    TapArgs args;
    args.Source = &element;
    element.Tapped.Raise(args);
}

// Gathers the text of nested blocks too, so a check for a label does not depend on where in the
// card or page it sits.
QStringList Texts(Element& root)
{
    QStringList texts;
    for (TextBlock* block : All<TextBlock>(root))
        texts.append(block->Text());
    return texts;
}

// The name is the id with " name" added. CardOf relies on that form to find a card.
DisplayInfo Display(const char* id, bool on, bool primary = false)
{
    return {.Id = id,
            .Name = QString(id) + " name",
            .IsPrimary = primary,
            .Width = 1920,
            .Height = 1080,
            .IsOn = on};
}

TEST(DisplaysPane, ToggleSwitchesOneDisplayButNeverTheLastOneOff)
{
    using Choice = DisplaysPane::DisplayChoice;
    // No value means the tap is refused because it would leave no display on. When all displays
    // end up on, the choice becomes All with an empty list; otherwise the ids that are on are
    // listed, with a newly added one last, as in B, A. In the last case "a" matches no display, so
    // it is added beside "A". That makes two ids for two displays, yet B is still off and the
    // choice stays Custom.
    const struct {
        std::vector<DisplayInfo> Displays;
        const char* Id;
        std::optional<Choice> Expected;
    } cases[] = {
        // The only display stays on.
        {{Display("A", true)}, "A", std::nullopt},
        {{Display("A", true), Display("B", true)}, "B", Choice{DisplaySelection::Custom, {"A"}}},
        {{Display("A", true), Display("B", false)}, "B", Choice{DisplaySelection::All, {}}},
        {{Display("A", true), Display("B", false)}, "A", std::nullopt},
        {{Display("A", false), Display("B", true), Display("C", true)},
         "C",
         Choice{DisplaySelection::Custom, {"B"}}},
        {{Display("A", false), Display("B", true), Display("C", false)},
         "A",
         Choice{DisplaySelection::Custom, {"B", "A"}}},
        // Ids are compared exactly.
        {{Display("A", true), Display("B", false)}, "a", Choice{DisplaySelection::Custom, {"A", "a"}}},
    };
    for (const auto& [displays, id, expected] : cases) {
        const auto choice = DisplaysPane::Toggle(displays, id);
        EXPECT_EQ(choice.has_value(), expected.has_value()) << id;
        // The contents are compared when both sides have a value. A mismatch was already reported
        // above, and reading an empty optional would be undefined.
        if (choice && expected) {
            EXPECT_EQ(choice->Selection, expected->Selection) << id;
            EXPECT_EQ(choice->Selected, expected->Selected) << id;
        }
    }
}

TEST(DisplayCard, ShowsKindResolutionAndStateAndTapsToggleThenRefresh)
{
    QStringList calls;
    auto on = MakePinned<DisplayCard>(
        DisplayInfo{
            .Id = "DP-1", .Name = "Studio", .IsPrimary = true, .Width = 2560, .Height = 1440, .IsOn = true},
        [&] { calls << "toggle"; }, [&] { calls << "refresh"; });
    EXPECT_TRUE(Texts(*on).contains(Strings::Get("DisplayMain")));
    EXPECT_TRUE(Texts(*on).contains(QStringLiteral("2560 × 1440")));
    // The ellipse marks a display that is on; the card that is off has none.
    EXPECT_EQ(All<Ellipse>(*on).size(), 1u);
    EXPECT_EQ(on->BorderBrush(), Brush(SettingsTheme::Accent));

    // IsPrimary and IsOn are left out, and the card must read as external and off. The width of
    // 12000 shows that the numbers carry no thousands separator.
    auto off = MakePinned<DisplayCard>(
        DisplayInfo{.Id = "HDMI-1", .Name = "Side", .Width = 12000, .Height = 900}, [&] { calls << "toggle"; },
        [&] { calls << "refresh"; });
    EXPECT_TRUE(Texts(*off).contains(Strings::Get("DisplayExternal")));
    EXPECT_TRUE(Texts(*off).contains(QStringLiteral("12000 × 900")));
    EXPECT_TRUE(All<Ellipse>(*off).empty());
    EXPECT_EQ(off->BorderBrush(), SettingsTheme::White(0.06));
    Tap(*off);
    // The order matters: the refresh reads the state that the toggle has just written, and the
    // other way round it would show the old one.
    EXPECT_EQ(calls, (QStringList{"toggle", "refresh"}));
}

/// A page on a store of its own, with displays that say they are on as the overlay manager would.
struct DisplaysFixture : testing::Test {
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store = SettingsStore::Load(Folder.Path("settings.json"));
    // The off flags here are just a starting value, as Displays() sets IsOn from the stored
    // settings.
    std::vector<DisplayInfo> Connected{Display("DP-1", false, true), Display("DP-2", false)};
    ElementTree Tree;
    StackPanel* Page = nullptr;
    int Changes = 0;

    DisplaysFixture()
    {
        QObject::connect(Store.get(), &SettingsStore::Changed, [this] { ++Changes; });
    }

    GeneralSettings Stored() { return Store->Get<GeneralSettings>("generalSettings"); }

    // Plays the overlay manager's part. It works on a copy of the connected displays, so Connected
    // keeps its own flags. anySelected looks at connected displays alone: if the stored list names
    // just "Gone", it is false.
    std::vector<DisplayInfo> Displays()
    {
        const GeneralSettings settings = Stored();
        const bool anySelected = std::ranges::any_of(
            Connected, [&](const DisplayInfo& d) { return settings.SelectedDisplays.contains(d.Id); });
        std::vector<DisplayInfo> displays = Connected;
        for (auto& display : displays)
            display.IsOn = settings.ShowsOn({display.Id, display.IsPrimary, anySelected});
        return displays;
    }

    // The page gets a callback, not a fixed list, so it can ask for the displays again after a
    // write. The tree is made live before the cards go in.
    void Build()
    {
        Page = new StackPanel;
        Testing::MakeLive(Tree, *Page, {700, 1200});
        for (const auto& card : DisplaysPane::Build(
                 DisplaysPane::Services{.Store = *Store, .Displays = [this] { return Displays(); }}))
            Page->Insert(*card());
        Tree.UpdateLayout();
    }

    // Looks the card up anew on each call, since a switch rebuilds the cards and a kept reference
    // would mean an old one. The qualified call picks Element's version of the accessible name.
    DisplayCard& CardOf(const QString& id)
    {
        for (DisplayCard* card : All<DisplayCard>(*Page))
            if (card->Element::AccessibleName() == id + " name")
                return *card;
        // A reference can't be null, so a missing card is reported by an exception, which fails
        // the test.
        throw std::runtime_error("no card");
    }
};

TEST_F(DisplaysFixture, SwitchingDisplaysOffAndOnWritesTheChoiceAndRebuildsTheCards)
{
    Build();
    EXPECT_EQ(All<DisplayCard>(*Page).size(), 2u);
    EXPECT_TRUE(Texts(*Page).contains(Strings::Format("OnXOfYDisplays", 2, 2)));

    // Both displays are on at first, so taking DP-2 away leaves DP-1 as the custom list.
    Tap(CardOf("DP-2"));
    SweepDetachedElements();
    EXPECT_EQ(Stored().DisplaySelection, DisplaySelection::Custom);
    EXPECT_EQ(Stored().SelectedDisplays, QStringList{"DP-1"});
    EXPECT_EQ(CardOf("DP-2").AccessibleValue(), "off");
    EXPECT_TRUE(Texts(*Page).contains(Strings::Format("OnXOfYDisplays", 1, 2)));

    // The last display that shows the overlay stays on, and nothing is written.
    const int before = Changes;
    // DP-1 is now the last one on. Changes counts the store's signals, so an equal count shows
    // that the refused tap did not signal even an identical write.
    Tap(CardOf("DP-1"));
    SweepDetachedElements();
    EXPECT_EQ(Changes, before);
    EXPECT_EQ(CardOf("DP-1").AccessibleValue(), "on");

    // With DP-2 back, both are on again. That is stored as All with no ids, not as a custom list
    // of two.
    Tap(CardOf("DP-2"));
    SweepDetachedElements();
    EXPECT_EQ(Stored().DisplaySelection, DisplaySelection::All);
    EXPECT_TRUE(Stored().SelectedDisplays.isEmpty());
    EXPECT_TRUE(Stored().EnableOnNonVorleScreens);
    EXPECT_EQ(All<DisplayCard>(*Page).size(), 2u);
}

TEST_F(DisplaysFixture, TheCountReadsTheDisplaysThatAreOnAndAllDisplaysRebuildsTheList)
{
    // Added before Build so that the first set of cards already has three displays.
    Connected.push_back(Display("DP-3", false));
    Build();
    Tap(CardOf("DP-3"));
    EXPECT_TRUE(Texts(*Page).contains(Strings::Format("OnXOfYDisplays", 2, 3)));

    // A display that was remembered but is not connected drops out at the next toggle.
    Store->Update<GeneralSettings>("generalSettings", [](GeneralSettings s) {
        // The stored list is now DP-1, DP-2 and Gone. Toggle gets just the connected displays and
        // the tapped id, so an id that is not among them can't carry over into its result.
        s.SelectedDisplays.append("Gone");
        return s;
    });
    Tap(CardOf("DP-2"));
    EXPECT_EQ(Stored().SelectedDisplays, QStringList{"DP-1"});

    // Kept for its address alone, to show at the end that the card was replaced.
    DisplayCard* first = &CardOf("DP-1");
    // The same words may also stand in plain text, so the handler check picks the block that acts
    // as a link.
    for (TextBlock* link : All<TextBlock>(*Page))
        if (link->Text() == Strings::Get("AllDisplays") && link->Tapped.HasHandlers())
            Tap(*link);
    EXPECT_EQ(Stored().DisplaySelection, DisplaySelection::All);
    EXPECT_TRUE(Texts(*Page).contains(Strings::Format("OnXOfYDisplays", 3, 3)));
    EXPECT_NE(&CardOf("DP-1"), first);
}

TEST_F(DisplaysFixture, FullscreenChoiceShowsTheDefaultAsNeverAndSwapsOnAChoice)
{
    Build();
    const auto cards = All<ChoiceCard>(*Page);
    ASSERT_EQ(cards.size(), 2u);
    // The stored default is neither of the two values that the cards write, and it must show as
    // the second card, the one that stores Never.
    EXPECT_EQ(Stored().ShowInFullscreen, FullscreenOption::VorledScreens);
    EXPECT_FALSE(cards[0]->IsSelected());
    EXPECT_TRUE(cards[1]->IsSelected());

    // Unlike the display cards, these two stay in place and change their look, so the pointers
    // remain usable after a choice.
    Tap(*cards[0]);
    EXPECT_EQ(Stored().ShowInFullscreen, FullscreenOption::AllMonitors);
    EXPECT_TRUE(cards[0]->IsSelected());
    EXPECT_FALSE(cards[1]->IsSelected());
    EXPECT_EQ(cards[0]->Background(), Brush(SettingsTheme::WithAlpha(SettingsTheme::Accent, 0.18)));

    Tap(*cards[1]);
    EXPECT_EQ(Stored().ShowInFullscreen, FullscreenOption::Never);
    EXPECT_TRUE(cards[1]->IsSelected());
}

TEST_F(DisplaysFixture, HandleSizesKeepTheOtherStoredSideAndATypedWidthIsClamped)
{
    Build();
    const auto sliders = All<SliderWithValue>(*Page);
    ASSERT_EQ(sliders.size(), 2u);
    // Changes the height behind the page's back. A handler that kept the size from when the page
    // was built would write the old height back along with the new width.
    Store->Update<GeneralSettings>("generalSettings", [](GeneralSettings s) {
        s.HandleSize.Height = 20;
        return s;
    });
    sliders[0]->Slider().ValueChanged.Raise(62);
    EXPECT_EQ(Stored().HandleSize, (Size2{62, 20}));
    // The same holds the other way: the new height 3 joins the width 62 that was stored a moment
    // ago.
    sliders[1]->Slider().ValueChanged.Raise(3);
    EXPECT_EQ(Stored().HandleSize, (Size2{62, 3}));

    TextBox& box = sliders[0]->ValueBox();
    // Setting the text alone is not the commit; the Return key is. The typed 999 is cut to the
    // upper limit of 250, and the box has to show the stored number, not the typed one.
    box.SetText("999");
    KeyArgs enter;
    enter.Key = Qt::Key_Return;
    box.KeyDown.Raise(enter);
    EXPECT_EQ(Stored().HandleSize, (Size2{250, 3}));
    EXPECT_EQ(box.Text(), "250");

    All<MacSwitch>(*Page).front()->Toggled.Raise(true);
    EXPECT_TRUE(Stored().TransparentHandle);
}

TEST(DisplaysWithOverlays, SwitchingADisplayOffTakesItsOverlayAwayButNeverTheLastOne)
{
    TempFolder folder;
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    Testing::StageOverlays overlays(*store, {Testing::StageOverlays::Display("DP-1", 0, true),
                                             Testing::StageOverlays::Display("HDMI-1", 1920)});
    // Reads the window list on each call, so the result follows the overlays as they are removed
    // and added.
    const auto windowsOn = [&] {
        QStringList names;
        for (auto* window : overlays.Windows())
            names << window->Monitor().DeviceName;
        return names;
    };
    ASSERT_EQ(windowsOn(), (QStringList{"DP-1", "HDMI-1"}));

    auto page = MakePinned<StackPanel>();
    for (Element* card : SettingsPanes::Displays({.Store = *store, .Overlays = overlays.Manager.get()}))
        page->Insert(*card);
    // Stops at the first match, since the tap may rebuild the cards that the loop is going
    // through. The names end in " model" here because they come from the staged displays and not
    // from Display().
    const auto tapCard = [&](const QString& name) {
        for (DisplayCard* card : All<DisplayCard>(*page))
            if (card->Element::AccessibleName() == name)
                return Tap(*card);
        ADD_FAILURE() << "no card " << name;
    };
    tapCard("HDMI-1 model");
    EXPECT_EQ(windowsOn(), QStringList{"DP-1"});
    // One overlay is left, so this tap must change nothing: the window stays and the count still
    // reads 1 of 2.
    tapCard("DP-1 model");
    EXPECT_EQ(windowsOn(), QStringList{"DP-1"});
    EXPECT_TRUE(Texts(*page).contains(Strings::Format("OnXOfYDisplays", 1, 2)));
    // Switching the display on again has to bring its window back, not just change the stored
    // setting.
    tapCard("HDMI-1 model");
    EXPECT_EQ(windowsOn(), (QStringList{"DP-1", "HDMI-1"}));
}

} // namespace
} // namespace VorleQuib
