/*
 * Checks the appearance settings page from its single controls up to live overlay windows. The
 * tests raise control events directly on the element tree, then read the settings store, the
 * controls and the preview counters to see what followed. PaneFixture gives a test its own store
 * and page, and the preview callbacks there merely count. Controls are found by type and told
 * apart by their position in tree order, so moving one on the page changes what an index means. A
 * page has to be built before its controls can be looked up.
 */
#include "VorleQuib.App/Settings/Appearance/AppearancePane.h"
#include "VorleQuib.App/Settings/Appearance/AppearanceSlider.h"
#include "VorleQuib.App/Settings/Appearance/StyleOption.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"

#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include "support/StageOverlays.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/Support.h"

namespace VorleQuib {
namespace {

// Walks depth first and adds a parent before its children, so matches come out in tree order. The
// dynamic_cast also accepts types derived from T.
template <class T>
void Collect(Element& element, std::vector<T*>& found)
{
    if (auto* match = dynamic_cast<T*>(&element))
        found.push_back(match);
    for (Element* child : element.Children())
        Collect(*child, found);
}

// The result is a snapshot of raw pointers that own nothing. Search again after a step that may
// have rebuilt part of the tree.
template <class T>
std::vector<T*> All(Element& root)
{
    std::vector<T*> found;
    Collect(root, found);
    return found;
}

// Raises the event on the element itself, with no pointer position or hit test, so pass the
// element that holds the handler. TapText does that search when just the text is known.
void Tap(Element& element)
{
    TapArgs args;
    args.Source = &element;
    element.Tapped.Raise(args);
}

/// Taps the nearest element that takes taps around the text that shows `text`, as a click on it would.
void TapText(Element& root, const QString& text)
{
    // The search climbs from the text block itself through its parents. A block with the right
    // text but no tappable ancestor is passed over and the next match is tried; the first tap ends
    // the search.
    for (TextBlock* block : All<TextBlock>(root))
        if (block->Text() == text)
            for (Element* element = block; element; element = element->Parent())
                if (element->Tapped.HasHandlers())
                    return Tap(*element);
    // This marks the test as failed but does not stop it, so the checks after the call still run.
    ADD_FAILURE() << "nothing to tap shows " << text;
}

/// The badge: the rounded box beside the title.
Border& BadgeOf(AppearanceSlider& slider)
{
    // Relies on the slider's first child holding a Border, and on the badge being the first one
    // there in tree order. With no Border, front() on the empty list would be undefined behaviour.
    return *All<Border>(*slider.Children().front()).front();
}

TEST(AppearanceSlider, BadgeShowsTheStandardWordOrTheSignedPoints)
{
    // Expected texts go through the same string table as the badge, so the cases don't depend on
    // the wording of the format.
    const auto points = [](const char* number) { return Strings::Format("PointsFormat", QString(number)); };
    // The number is brought to whole points before it is judged: 0.4 and -0.49 become 0 and read
    // as standard, and 2.5 gives +2, not +3. A value beyond the int range stops at the largest
    // int, so 1e12 shows +2147483647.
    const struct {
        double Value;
        QString Text;
        bool Standard;
    } cases[] = {
        {0, Strings::Get("Standard"), true},
        {0.4, Strings::Get("Standard"), true},
        {-0.49, Strings::Get("Standard"), true},
        {12, points("+12"), false},
        {-6, points("-6"), false},
        {2.5, points("+2"), false},
        {1e12, points("+2147483647"), false},
    };
    for (const auto& [value, text, standard] : cases) {
        const auto badge = AppearanceSlider::BadgeFor(value, 0);
        EXPECT_EQ(badge.Text, text) << value;
        EXPECT_EQ(badge.IsStandard, standard) << value;
    }
    // The second argument is the value that counts as standard: 10 against 10 is no offset, though
    // 10 itself is not zero.
    EXPECT_EQ(AppearanceSlider::BadgeFor(10, 10).Text, Strings::Get("Standard"));
}

TEST(AppearanceSlider, ABadgeTapGoesBackToStandardOnceAndOnlyWhenAway)
{
    std::vector<double> picked;
    auto slider = MakePinned<AppearanceSlider>(AppearanceSlider::Labels{"Width", "Compact", "Wide"},
                                               AppearanceSlider::Range{-24, 80, 1}, 0, 0,
                                               [&](double value) { picked.push_back(value); });
    // The slider already stands at its standard value, so a tap on the badge has nothing to change
    // and must not call the handler.
    Tap(BadgeOf(*slider));
    EXPECT_TRUE(picked.empty());

    // As a drag does: the value moves, then the slider tells.
    slider->Slider().SetValue(12);
    // One 12 is expected after both steps, which means SetValue by itself does not report. Page
    // code can therefore move a slider without triggering a write.
    slider->Slider().ValueChanged.Raise(12);
    EXPECT_EQ(picked, std::vector<double>{12});
    EXPECT_EQ(slider->BadgeText().Text(), AppearanceSlider::BadgeFor(12, 0).Text);

    // Away from the standard, the tap reports 0 once, moves the slider back and resets the badge
    // text and its colour.
    Tap(BadgeOf(*slider));
    EXPECT_EQ(picked, (std::vector<double>{12, 0}));
    EXPECT_EQ(slider->Slider().Value(), 0);
    EXPECT_EQ(slider->BadgeText().Text(), Strings::Get("Standard"));
    EXPECT_EQ(slider->BadgeText().Foreground(), SettingsTheme::White(0.55));
}

TEST(StyleOption, SelectionRestylesTheFrameAndRebuildsTheRadioMark)
{
    int selects = 0;
    auto option = MakePinned<StyleOption>("Pill", StyleOption::MiniIsland(true), true, [&] { ++selects; });
    // The outermost Border is the frame. The reference is used again after the selection changes,
    // so SetSelected has to restyle this same element and not replace it.
    auto& frame = *All<Border>(*option).front();
    EXPECT_EQ(frame.BorderBrush(), Brush(SettingsTheme::Accent));
    EXPECT_EQ(All<FontIcon>(*option).size(), 1u);

    option->SetSelected(false);
    // The radio mark is rebuilt, unlike the frame. Clearing out detached elements first makes sure
    // the searches below see what now belongs to the tile.
    SweepDetachedElements();
    EXPECT_TRUE(All<FontIcon>(*option).empty());
    const auto circles = All<Ellipse>(*option);
    ASSERT_EQ(circles.size(), 1u);
    // An unselected mark is a single circle without a fill, and without the icon that the selected
    // one carries.
    EXPECT_TRUE(static_cast<ShapeBase*>(circles.front())->Fill().IsNone());
    EXPECT_EQ(frame.BorderBrush(), SettingsTheme::White(0.06));

    // A tap asks the owner; the tile keeps its look until told.
    Tap(*option);
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(option->IsSelected());
}

/// A page on a store of its own, counting the previews it asks for.
struct PaneFixture : testing::Test {
    // Members are destroyed in reverse order, so the store goes before the folder that holds its
    // file. Keep Folder declared first.
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store = SettingsStore::Load(Folder.Path("settings.json"));
    int Previews = 0;
    int OpeningPreviews = 0;
    ElementTree Tree;
    // Null until Build runs and replaced by the next Build. Controls() dereferences it without a
    // check.
    StackPanel* Page = nullptr;

    // Reads the store afresh on each call, so a test sees what was really written and not a copy
    // it took earlier.
    GeneralSettings Stored() { return Store->Get<GeneralSettings>("generalSettings"); }
    void Store_(const GeneralSettings& settings) { Store->Set("generalSettings", settings); }

    /// Builds the cards one after the other, each after `between` ran.
    void Build(const std::function<void(int)>& between = {})
    {
        auto page = MakePinned<StackPanel>();
        Page = page.Get();
        Testing::MakeLive(Tree, *page, {700, 1200});
        // Build returns functions that make the cards, not the cards themselves. A card thus comes
        // into being when its function is called below, which lets a test act in between.
        const auto cards =
            AppearancePane::Build(AppearancePane::Services{.Store = *Store,
                                                           .Preview = [this] { ++Previews; },
                                                           .PreviewOpening = [this] { ++OpeningPreviews; }});
        for (int i = 0; i < int(cards.size()); ++i) {
            // The default argument is an empty std::function, and calling that would throw.
            if (between)
                between(i);
            Page->Insert(*cards[i]());
        }
        Tree.UpdateLayout();
    }

    template <class T>
    std::vector<T*> Controls()
    {
        return All<T>(*Page);
    }
};

TEST_F(PaneFixture, TheStoredLayoutStyleSelectsItsOption)
{
    // Each round builds a new page, and Controls() then searches the new one.
    for (const auto style : {VorleLayoutStyle::Vorle, VorleLayoutStyle::Pill}) {
        GeneralSettings settings = Stored();
        settings.LayoutStyle = style;
        Store_(settings);
        Build();
        const auto options = Controls<StyleOption>();
        ASSERT_EQ(options.size(), 2u);
        EXPECT_EQ(options[0]->IsSelected(), style == VorleLayoutStyle::Vorle);
        EXPECT_EQ(options[1]->IsSelected(), style == VorleLayoutStyle::Pill);
    }
}

TEST_F(PaneFixture, EveryChangeIsWrittenAtOnceAndAllButTheLayoutPreviewed)
{
    Build();
    auto options = Controls<StyleOption>();
    // A tile does not select itself on a tap, so it is the page that has to update both tiles. The
    // same pointers are used for the second tap, so the tiles must not be rebuilt.
    Tap(*options[1]);
    EXPECT_EQ(Stored().LayoutStyle, VorleLayoutStyle::Pill);
    EXPECT_TRUE(options[1]->IsSelected());
    EXPECT_FALSE(options[0]->IsSelected());
    Tap(*options[0]);
    EXPECT_EQ(Stored().LayoutStyle, VorleLayoutStyle::Vorle);
    EXPECT_TRUE(options[0]->IsSelected());
    EXPECT_EQ(Previews + OpeningPreviews, 0);

    auto segments = Controls<Segmented>();
    ASSERT_EQ(segments.size(), 2u);
    // The segment index matches the enum's number, so 2 stores Slowest. The opening speed has a
    // preview callback of its own, counted apart from the general one.
    segments[0]->SelectionChanged.Raise(2);
    EXPECT_EQ(Stored().VorleOpenSpeed, VorleOpenSpeed::Slowest);
    EXPECT_EQ(OpeningPreviews, 1);
    EXPECT_EQ(Previews, 0);

    // A drag reports a stream of values; each is written and previewed.
    auto sliders = Controls<AppearanceSlider>();
    ASSERT_EQ(sliders.size(), 2u);
    for (double value : {4.0, 9.0, 30.0})
        sliders[0]->Slider().ValueChanged.Raise(value);
    sliders[1]->Slider().ValueChanged.Raise(-5);
    segments[1]->SelectionChanged.Raise(3);
    Controls<MacSwitch>().front()->Toggled.Raise(false);
    Controls<SliderWithValue>().front()->Slider().ValueChanged.Raise(20);

    const GeneralSettings stored = Stored();
    EXPECT_EQ(stored.IslandWidthOffset, 30);
    EXPECT_EQ(stored.IslandHeightOffset, -5);
    EXPECT_EQ(stored.NavigationDockStyle, NavigationDockStyle::Dots);
    EXPECT_FALSE(stored.ShowFloatingMenuLabels);
    EXPECT_EQ(stored.ContentPadding, 20);
    // Three width values, one height, one dock style, one switch and one padding change make 3 + 1
    // + 1 + 1 + 1 = 7.
    EXPECT_EQ(Previews, 7);
    EXPECT_EQ(OpeningPreviews, 1);
}

TEST_F(PaneFixture, RestoreDefaultsShowsTheValuesInForceOnEveryControl)
{
    // Sets the restored fields away from their defaults, together with two that a restore must
    // leave alone: the layout style and the handle size.
    GeneralSettings changed = Stored();
    changed.LayoutStyle = VorleLayoutStyle::Pill;
    changed.IslandWidthOffset = 40;
    changed.IslandHeightOffset = -8;
    changed.VorleOpenSpeed = VorleOpenSpeed::Slower;
    changed.NavigationDockStyle = NavigationDockStyle::Icons;
    changed.ShowFloatingMenuLabels = false;
    changed.ContentPadding = 30;
    changed.HandleSize = {90, 4};
    Store_(changed);
    Build();

    int changes = 0;
    // Connected after the setup write, so the count covers what the restore does and nothing
    // before it.
    QObject::connect(Store.get(), &SettingsStore::Changed, [&] { ++changes; });
    TapText(*Page, Strings::Get("RestoreDefaults"));

    const GeneralSettings defaults{};
    const GeneralSettings stored = Stored();
    // Comparing the whole record also catches a change to a setting that the restore should not
    // touch.
    EXPECT_EQ(stored, changed.WithDefaultAppearance().Normalized());
    EXPECT_EQ(stored.LayoutStyle, VorleLayoutStyle::Pill);
    EXPECT_EQ(stored.HandleSize, (Size2{90, 4}));
    // Several fields change, yet the store may signal just once: the restore has to be one write,
    // not one per control.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Previews, 1);

    const auto sliders = Controls<AppearanceSlider>();
    EXPECT_EQ(sliders[0]->Slider().Value(), defaults.IslandWidthOffset);
    EXPECT_EQ(sliders[1]->Slider().Value(), defaults.IslandHeightOffset);
    EXPECT_EQ(sliders[0]->BadgeText().Text(), Strings::Get("Standard"));
    const auto segments = Controls<Segmented>();
    EXPECT_EQ(segments[0]->SelectedIndex(), int(defaults.VorleOpenSpeed));
    EXPECT_EQ(segments[1]->SelectedIndex(), int(defaults.NavigationDockStyle));
    EXPECT_EQ(Controls<MacSwitch>().front()->IsOn(), defaults.ShowFloatingMenuLabels);
    const auto padding = Controls<SliderWithValue>().front();
    EXPECT_EQ(padding->Slider().Value(), defaults.ContentPadding);
    // The text box has to follow when the page moves the slider, not just when a user does.
    EXPECT_EQ(padding->ValueBox().Text(), "12");
    // The controls were moved by the page, not by the user: nothing more was written.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Controls<StyleOption>()[1]->IsSelected());
}

TEST_F(PaneFixture, CardsBuiltAfterARestoreStartFromTheDefaults)
{
    GeneralSettings changed = Stored();
    changed.NavigationDockStyle = NavigationDockStyle::Dots;
    changed.ContentPadding = 3;
    Store_(changed);
    // Taps the link when the first card is on the page and the second is not yet made. The later
    // cards can't be updated by that restore, so they must read the store when they are built, not
    // settings captured earlier.
    Build([&](int card) {
        if (card != 1)
            return;
        TapText(*Page, Strings::Get("RestoreDefaults"));
    });
    // Values captured before the restore would show Dots here and 3 below.
    EXPECT_EQ(Controls<Segmented>()[1]->SelectedIndex(), int(NavigationDockStyle::Compact));
    EXPECT_EQ(Controls<SliderWithValue>().front()->Slider().Value(), 12);
}

TEST_F(PaneFixture, WithoutOverlaysThePageWritesAndPreviewsNothing)
{
    // No overlay manager is passed, so there is nothing to preview on. Changes must still reach
    // the store. The cards come back ready made here, not as functions.
    const auto cards = SettingsPanes::Appearance(SettingsContext{.Store = *Store});
    ASSERT_EQ(cards.size(), 3u);
    auto page = MakePinned<StackPanel>();
    for (Element* card : cards)
        page->Insert(*card);
    All<Segmented>(*page)[0]->SelectionChanged.Raise(1);
    All<AppearanceSlider>(*page)[0]->Slider().ValueChanged.Raise(8);
    EXPECT_EQ(Stored().VorleOpenSpeed, VorleOpenSpeed::Slower);
    EXPECT_EQ(Stored().IslandWidthOffset, 8);
}

TEST_F(PaneFixture, ASizeChangePreviewsEveryClosedOverlayForAMomentAndTheLayoutStyleNone)
{
    Testing::StageOverlays overlays(*Store, {Testing::StageOverlays::Display("DP-1", 0, true),
                                             Testing::StageOverlays::Display("HDMI-1", 1920)});
    auto page = MakePinned<StackPanel>();
    for (Element* card : SettingsPanes::Appearance({.Store = *Store, .Overlays = overlays.Manager.get()}))
        page->Insert(*card);
    Tap(*All<StyleOption>(*page)[0]);
    // Windows() is asked again at each step because the layout change replaces the windows, and
    // pointers from before the tap would be out of date.
    for (auto* window : overlays.Windows())
        EXPECT_EQ(window->Previews, 0);

    All<AppearanceSlider>(*page)[0]->Slider().ValueChanged.Raise(10);
    // The layout change made new windows; the width change opens each of them.
    for (auto* window : overlays.Windows()) {
        EXPECT_TRUE(window->IsPreviewing());
        EXPECT_NE(window->Controller().Mode(), VorleMode::Closed);
    }
    // A preview ends by itself after a while, so the test has to wait for it before it can expect
    // closed overlays.
    EXPECT_TRUE(WaitUntil([&] {
        return std::ranges::none_of(overlays.Windows(), [](auto* window) { return window->IsPreviewing(); });
    }));
    for (auto* window : overlays.Windows())
        EXPECT_EQ(window->Controller().Mode(), VorleMode::Closed);
}

} // namespace
} // namespace VorleQuib
