#include "VorleQuib.App/Features/LiveActivities/LiveActivitiesPanes.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include "VorleQuib.Ui/Fixtures.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

using enum LiveActivity;

class Panes : public ::testing::Test {
protected:
    void Show(std::vector<Element*> (*build)(const SettingsContext&))
    {
        column_ = &room_.Root->Add<StackPanel>();
        for (Element* element : build(context_))
            column_->Insert(*element);
        room_.Layout();
    }

    /// The `index`th switch of the rows titled by the key.
    MacSwitch& Switch(const char* key, int index = 0)
    {
        std::vector<MacSwitch*> found;
        for (MacSwitch* toggle : Descendants<MacSwitch>(*column_))
            if (toggle->Element::AccessibleName() == Strings::Get(key))
                found.push_back(toggle);
        if (int(found.size()) <= index)
            throw std::logic_error(std::string("no switch ") + key);
        return *found[std::size_t(index)];
    }

    static void Tap(Element& element)
    {
        TapArgs tap;
        element.Tapped.Raise(tap);
    }

    LiveActivitiesSettings Main() { return store_->Get<LiveActivitiesSettings>("liveActivitiesSettings"); }

    TempFolder folder_;
    std::unique_ptr<SettingsStore> store_ = SettingsStore::Load(folder_.Path("settings.json"));
    SettingsContext context_{.Store = *store_};
    Room room_{{720, 4000}};
    StackPanel* column_ = nullptr;
};

} // namespace

TEST_F(Panes, SwitchActivitiesOnAndOffAndInFullScreenNormalisingWhatTheyWrite)
{
    Show(LiveActivitiesPanes::LiveActivities);
    MacSwitch& media = Switch("LaNameMedia", 0);
    EXPECT_TRUE(media.IsOn());
    Tap(media);
    EXPECT_EQ(Main().EnabledLiveActivities, (LiveActivityList{UpdateAvailable, BatteryVisualizer,
                                                              VideoDownloadResult, FileConversionResult}));
    Tap(Switch("LaNameBluetooth", 0));
    EXPECT_EQ(Main().EnabledLiveActivities,
              (LiveActivityList{UpdateAvailable, BluetoothDevice, BatteryVisualizer, VideoDownloadResult,
                                FileConversionResult}));

    MacSwitch& mediaInFullscreen = Switch("LaNameMedia", 1);
    EXPECT_TRUE(mediaInFullscreen.IsOn());
    Tap(mediaInFullscreen);
    EXPECT_EQ(Main().LiveActivitiesHiddenInFullscreen, LiveActivityList{Media});
    Tap(mediaInFullscreen);
    EXPECT_TRUE(Main().LiveActivitiesHiddenInFullscreen.empty());

    Tap(Switch("LaInteractive"));
    EXPECT_FALSE(Main().Interactive);
    Tap(Switch("LaHudAllScreens"));
    EXPECT_TRUE(Main().HUDReplacementShouldShowInAllScreens);
}

TEST_F(Panes, ShowOneTabAtATime)
{
    Show(LiveActivitiesPanes::LiveActivities);
    auto* tabs = dynamic_cast<Segmented*>(column_->ChildAt(0));
    ASSERT_NE(tabs, nullptr);
    Element& general = *column_->ChildAt(1);
    Element& customize = *column_->ChildAt(2);
    EXPECT_FALSE(general.IsCollapsed());
    EXPECT_TRUE(customize.IsCollapsed());
    Tap(*tabs->Segments()[1]);
    EXPECT_TRUE(general.IsCollapsed());
    EXPECT_FALSE(customize.IsCollapsed());
    Tap(*tabs->Segments()[0]);
    EXPECT_FALSE(general.IsCollapsed());
}

TEST_F(Panes, StoreTheIndicatorStyleByNameAndTheOtherRecordsByMember)
{
    Show(LiveActivitiesPanes::LiveActivities);
    StoreLiveActivitySettings source(*store_);
    std::vector<Segmented*> choices = Descendants<Segmented>(*column_);
    Segmented* styles = nullptr;
    for (Segmented* choice : choices)
        if (choice->Element::AccessibleName() == Strings::Get("LaHudStyle"))
            styles = choice;
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->SelectedIndex(), 0);
    Tap(*styles->Segments()[1]);
    EXPECT_EQ(source.HudStyle(), HudIndicatorStyle::Inline);
    EXPECT_EQ(store_->Root().Find("hudIndicatorStyle")->Write(), R"("inline")");

    Tap(Switch("LaBatteryFull"));
    EXPECT_FALSE(source.Battery().ShowWhenFullyCharged);
    EXPECT_TRUE(source.Battery().ShowWhenPluggedIn);
    Tap(Switch("LaBluetoothColors"));
    EXPECT_FALSE(source.Bluetooth().UseColorCodedBatteryDisplay);
    EXPECT_TRUE(source.Bluetooth().UseAnimatedHUDIcon);

    std::vector<SliderWithValue*> sliders = Descendants<SliderWithValue>(*column_);
    ASSERT_EQ(sliders.size(), 2u);
    sliders[0]->Slider().ValueChanged.Raise(16);
    EXPECT_EQ(Main().InactivityTimeoutInSecs, 16);
    sliders[1]->Slider().ValueChanged.Raise(35.0000001);
    EXPECT_EQ(source.Battery().LowBatteryThreshold, 35);
}

TEST_F(Panes, GovernBothDownloadActivitiesWithOneSwitch)
{
    Show(LiveActivitiesPanes::Downloads);
    StoreLiveActivitySettings source(*store_);
    MacSwitch& show = Switch("DownloadsShow");
    EXPECT_FALSE(show.IsOn());
    Tap(show);
    EXPECT_EQ(Main().EnabledLiveActivities,
              (LiveActivityList{Media, UpdateAvailable, BatteryVisualizer, VideoDownloadResult,
                                FileConversionResult, FileDownloadResult}));
    Tap(Switch("DownloadsReveal"));
    EXPECT_FALSE(source.Downloads().ClickCardToReveal);

    Segmented& styles = *Descendants<Segmented>(*column_).front();
    Tap(*styles.Segments()[2]);
    EXPECT_EQ(source.Downloads().Style, DownloadsStyle::Bar);
    bool described = false;
    for (TextBlock* text : Descendants<TextBlock>(*column_))
        described |= text->Text() == Strings::Get("DownloadsStyleBarInfo");
    EXPECT_TRUE(described);

    // The row of the live-activities pane edits the same entry.
    column_->Clear();
    Show(LiveActivitiesPanes::LiveActivities);
    EXPECT_TRUE(Switch("LaNameDownloads").IsOn());
}
