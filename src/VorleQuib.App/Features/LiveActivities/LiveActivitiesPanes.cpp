/*
 * Builds the settings cards for live activities and downloads and ties each control to a record in
 * the settings store. A pane reads the store once while it is built to set the controls' first
 * positions; after that, data flows from control to store. Each change rereads the current record,
 * alters one field and writes it back, so controls that share a record don't overwrite each other.
 * Changes to the live-activities record go through Update, which normalises it; other records are
 * written directly. The callbacks keep references to the context or its store, which must
 * therefore outlive the elements.
 */
#include "VorleQuib.App/Features/LiveActivities/LiveActivitiesPanes.h"

#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib::LiveActivitiesPanes {

// The order here is the order of the rows in both the activities card and the fullscreen card. The
// strings are catalogue keys, not text: they are looked up when a pane is built, so the table
// holds nothing that depends on the language. An activity without an entry gets no switch in the
// Customize tab.
const std::vector<ActivityKey> ActivityKeys = {
    {LiveActivity::Media, "LaNameMedia", "LaAboutMedia"},
    {LiveActivity::BatteryVisualizer, "LaNameBattery", "LaAboutBattery"},
    {LiveActivity::BluetoothDevice, "LaNameBluetooth", "LaAboutBluetooth"},
    {LiveActivity::Calendar, "LaNameCalendar", "LaAboutCalendar"},
    {LiveActivity::Tray, "LaNameTray", "LaAboutTray"},
    {LiveActivity::FileDownloadResult, "LaNameDownloads", "LaAboutDownloads"},
    {LiveActivity::VideoDownloadResult, "LaNameVideoDownload", "LaAboutVideoDownload"},
    {LiveActivity::FileConversionResult, "LaNameConversion", "LaAboutConversion"},
    {LiveActivity::UpdateAvailable, "LaNameUpdate", "LaAboutUpdate"},
};

namespace {

namespace Keys = LiveActivitySettingsKeys;

// Keys are plain Latin-1 literals; the text is looked up anew on each call and not kept here.
QString Text(const char* key)
{
    return Strings::Get(QString::fromLatin1(key));
}

bool Contains(const LiveActivityList& list, LiveActivity activity)
{
    return std::ranges::find(list, activity) != list.end();
}

/// A row with a switch that starts at `on` and hands every toggle to `toggled`.
Element* SwitchRow(const QString& title, const std::optional<QString>& info, bool on,
                   std::function<void(bool)> toggled)
{
    // The starting position goes in through the constructor, before the handler is attached, so
    // showing the stored state can't be mistaken for a toggle and written back.
    auto* toggle = new MacSwitch(on);
    toggle->OnToggled(std::move(toggled));
    return SettingsUI::Row(title, info, toggle);
}

/// A switch row on one member of the live-activities record.
Element* MainSwitch(const SettingsContext& context, const char* title, const char* info,
                    bool LiveActivitiesSettings::*member)
{
    // The member pointer serves twice: it reads the first position now and names the field to
    // write later. On a toggle the record is fetched again through Update, so a change made by
    // another switch since the pane was built survives.
    return SwitchRow(Text(title), Text(info), Main(context).*member, [&context, member](bool on) {
        Update(context, [&](LiveActivitiesSettings settings) {
            settings.*member = on;
            return settings;
        });
    });
}

/// A switch row on one member of another record of the store.
template <class Record>
Element* RecordSwitch(const SettingsContext& context, const QString& key, const char* title, const char* info,
                      bool Record::*member)
{
    // Unlike MainSwitch, this writes through the store directly, without
    // LiveActivitiesSettings::Normalized, which belongs to the other record. The key is copied
    // into the handler because the handler runs long after this call has returned.
    return SwitchRow(Text(title), Text(info), context.Store.Get<Record>(key).*member,
                     [&store = context.Store, key, member](bool on) {
                         store.Update<Record>(key, [&](Record record) {
                             record.*member = on;
                             return record;
                         });
                     });
}

Element* Slider(double minimum, double maximum, double step, double value, std::function<void(double)> changed)
{
    return new SliderWithValue(minimum, maximum, step, value, std::move(changed), 220);
}

StackPanel* Column(const std::vector<Element*>& cards)
{
    auto* column = new StackPanel;
    column->SetSpacing(16);
    for (Element* card : cards)
        column->Insert(*card);
    return column;
}

std::vector<Element*> GeneralTab(const SettingsContext& context)
{
    // Whole seconds from 0 to 16. The value goes into the record as the slider gives it; Update
    // normalises the record before it is stored.
    Element* timeout = Slider(0, 16, 1, Main(context).InactivityTimeoutInSecs, [&context](double seconds) {
        Update(context, [&](LiveActivitiesSettings settings) {
            settings.InactivityTimeoutInSecs = seconds;
            return settings;
        });
    });
    Element* first = SettingsUI::Card(
        std::nullopt, std::nullopt,
        {MainSwitch(context, "LaEnable", "LaEnableInfo", &LiveActivitiesSettings::Enabled),
         SettingsUI::Row(Text("LaInactivityTimeout"), Text("LaInactivityTimeoutInfo"), timeout)});

    Element* interactivity = SettingsUI::Card(
        Text("LaInteractivity"), Text("LaInteractivityInfo"),
        {MainSwitch(context, "LaInteractive", "LaInteractiveInfo", &LiveActivitiesSettings::Interactive),
         MainSwitch(context, "LaQuickPeek", "LaQuickPeekInfo", &LiveActivitiesSettings::EnableQuickPeek),
         MainSwitch(context, "LaSongChanges", "LaSongChangesInfo", &LiveActivitiesSettings::QuickPeekEvent)});

    // The style is a single value under its own key, not a field of the live-activities record, so
    // it is read with a default and written with SetValue. Both casts between index and style rely
    // on the enumerators having the same order as the two labels.
    const auto style = context.Store.GetValue<HudIndicatorStyle>(Keys::HudStyle, HudIndicatorStyle::Classic);
    auto* styles = new Segmented({Text("HudStyleClassic"), Text("HudStyleInline")}, int(style));
    // An index other than 0 or 1 is dropped, so a cleared selection, for instance -1, can't be
    // stored as a style.
    styles->OnSelectionChanged([&store = context.Store](int index) {
        if (index == 0 || index == 1)
            store.SetValue(Keys::HudStyle, HudIndicatorStyle(index));
    });
    Element* hud = SettingsUI::Card(
        Text("LaHud"), Text("LaHudInfo"),
        {MainSwitch(context, "LaHudEnable", "LaHudEnableInfo", &LiveActivitiesSettings::EnableHUDReplacement),
         SettingsUI::Row(Text("LaHudStyle"), Text("LaHudStyleInfo"), styles),
         MainSwitch(context, "LaHudNoColors", "LaHudNoColorsInfo",
                    &LiveActivitiesSettings::DisableColorsOnAudioHUDReplacement),
         MainSwitch(context, "LaHudAllScreens", "LaHudAllScreensInfo",
                    &LiveActivitiesSettings::HUDReplacementShouldShowInAllScreens)});
    return {first, interactivity, hud};
}

std::vector<Element*> CustomizeTab(const SettingsContext& context)
{
    // A snapshot for the first positions of the switches below. The handlers don't capture it;
    // they work on the record as it is at the time of the toggle.
    const LiveActivitiesSettings main = Main(context);
    std::vector<Element*> switches;
    std::vector<Element*> fullscreen;
    for (const ActivityKey& key : ActivityKeys) {
        const LiveActivity activity = key.Activity;
        switches.push_back(SwitchRow(Text(key.Name), Text(key.About),
                                     Contains(main.EnabledLiveActivities, activity),
                                     [&context, activity](bool on) {
                                         Update(context, [&](const LiveActivitiesSettings& settings) {
                                             return settings.With(activity, on);
                                         });
                                     }));
        // This switch is inverted against the record: the record lists the activities hidden in
        // fullscreen, while the switch is on when the activity is shown. If Media is in the list,
        // its switch starts off; turning it on passes !on, that is false, to Toggle as the new
        // membership. Both negations have to change together.
        fullscreen.push_back(
            SwitchRow(Text(key.Name), std::nullopt, !Contains(main.LiveActivitiesHiddenInFullscreen, activity),
                      [&context, activity](bool on) {
                          Update(context, [&](LiveActivitiesSettings settings) {
                              settings.LiveActivitiesHiddenInFullscreen = LiveActivitiesSettings::Toggle(
                                  settings.LiveActivitiesHiddenInFullscreen, activity, !on);
                              return settings;
                          });
                      }));
    }

    using Battery = BatteryLiveActivitySettings;
    SettingsStore& store = context.Store;
    // The slider runs from 5 to 50 percent in steps of 5. It reports a double, so the value is
    // rounded to a whole number before it is stored; 19.999 becomes 20.
    Element* threshold =
        Slider(5, 50, 5, store.Get<Battery>(Keys::Battery).LowBatteryThreshold, [&store](double percent) {
            store.Update<Battery>(Keys::Battery, [&](Battery settings) {
                settings.LowBatteryThreshold = RoundEvenToInt(percent);
                return settings;
            });
        });
    Element* battery = SettingsUI::Card(
        Text("LaNameBattery"), Text("LaAboutBattery"),
        {RecordSwitch(context, Keys::Battery, "LaBatteryPlugged", "LaBatteryPluggedInfo",
                      &Battery::ShowWhenPluggedIn),
         RecordSwitch(context, Keys::Battery, "LaBatteryUnplugged", "LaBatteryUnpluggedInfo",
                      &Battery::ShowWhenUnplugged),
         RecordSwitch(context, Keys::Battery, "LaBatteryFull", "LaBatteryFullInfo",
                      &Battery::ShowWhenFullyCharged),
         RecordSwitch(context, Keys::Battery, "LaBatteryLowWarning", "LaBatteryLowWarningInfo",
                      &Battery::ShowLowBatteryWarning),
         SettingsUI::Row(Text("LaBatteryThreshold"), Text("LaBatteryThresholdInfo"), threshold)});

    using Bluetooth = BluetoothLiveActivitySettings;
    Element* bluetooth =
        SettingsUI::Card(Text("LaNameBluetooth"), Text("LaAboutBluetooth"),
                         {RecordSwitch(context, Keys::Bluetooth, "LaBluetoothNotifications",
                                       "LaBluetoothNotificationsInfo", &Bluetooth::ShowConnectionNotifications),
                          RecordSwitch(context, Keys::Bluetooth, "LaBluetoothColors", "LaBluetoothColorsInfo",
                                       &Bluetooth::UseColorCodedBatteryDisplay)});

    return {SettingsUI::Card(Text("LaActivities"), Text("LaActivitiesInfo"), switches),
            SettingsUI::Card(Text("LaFullscreen"), Text("LaFullscreenInfo"), fullscreen), battery, bluetooth};
}

} // namespace

// Returns a copy of the record as it is now. Later changes in the store don't show in it, so call
// this again for a fresh state.
LiveActivitiesSettings Main(const SettingsContext& context)
{
    return context.Store.Get<LiveActivitiesSettings>(Keys::LiveActivities);
}

// The change receives the current record and returns the whole new one; normalising happens inside
// the store's own update, so no unnormalised record is handed back to it. The change is captured
// by reference and must run before this call ends.
void Update(const SettingsContext& context,
            const std::function<LiveActivitiesSettings(LiveActivitiesSettings)>& change)
{
    context.Store.Update<LiveActivitiesSettings>(Keys::LiveActivities, [&](LiveActivitiesSettings settings) {
        return LiveActivitiesSettings::Normalized(change(std::move(settings)));
    });
}

// Both tabs are built at once and stay alive; choosing a tab merely collapses the other. Their
// controls therefore keep their positions when the user goes back and forth.
std::vector<Element*> LiveActivities(const SettingsContext& context)
{
    auto* tabs = new Segmented({Text("LaTabGeneral"), Text("LaTabCustomize")}, 0);
    tabs->SetHorizontalAlignment(HorizontalAlignment::Center);
    StackPanel* general = Column(GeneralTab(context));
    StackPanel* customize = Column(CustomizeTab(context));
    // Matches the tab selected at the start, index 0. The handler below runs on a change of
    // selection, so the first state has to be set by hand.
    customize->SetCollapsed(true);
    tabs->OnSelectionChanged([general, customize](int index) {
        general->SetCollapsed(index != 0);
        customize->SetCollapsed(index != 1);
    });
    return {tabs, general, customize};
}

std::vector<Element*> Downloads(const SettingsContext& context)
{
    // Two records meet in this pane. The first switch edits the list of enabled activities, the
    // same entry as the downloads row of the Customize tab, and so goes through Update; the other
    // controls edit the downloads record.
    SettingsStore& store = context.Store;
    const DownloadsSettings downloads = store.Get<DownloadsSettings>(Keys::Downloads);
    Element* show = SwitchRow(Text("DownloadsShow"), Text("DownloadsShowInfo"),
                              Contains(Main(context).EnabledLiveActivities, LiveActivity::FileDownloadResult),
                              [&context](bool on) {
                                  Update(context, [&](const LiveActivitiesSettings& settings) {
                                      return settings.With(LiveActivity::FileDownloadResult, on);
                                  });
                              });
    Element* first =
        SettingsUI::Card(std::nullopt, Text("DownloadsInfo"),
                         {show,
                          RecordSwitch(context, Keys::Downloads, "DownloadsCard", "DownloadsCardInfo",
                                       &DownloadsSettings::ShowsCompletionCard),
                          RecordSwitch(context, Keys::Downloads, "DownloadsReveal", "DownloadsRevealInfo",
                                       &DownloadsSettings::ClickCardToReveal)});

    // Indexed by the number of the style, so its order must match the three labels below and the
    // enumerators. Being static, it can be used in the selection handler without a capture and
    // lives on after this function returns.
    static const char* const StyleInfo[] = {"DownloadsStyleRingInfo", "DownloadsStyleFileInfo",
                                            "DownloadsStyleBarInfo"};
    auto* column = new StackPanel;
    column->SetSpacing(8);
    auto& styles = column->Add<Segmented>(
        QStringList{Text("DownloadsStyleRing"), Text("DownloadsStyleFile"), Text("DownloadsStyleBar")},
        int(downloads.Style));
    styles.AccessibleName(Text("DownloadsBeside"));
    styles.SetHorizontalAlignment(HorizontalAlignment::Left);
    // The clamp keeps a stored number outside the range from reading past the array: 7 gives the
    // third description and -1 the first.
    auto& description = column->Add<TextBlock>(Text(StyleInfo[std::clamp(int(downloads.Style), 0, 2)]));
    description.Size(12).Foreground(SettingsTheme::White(0.55)).Wrap();
    // The range check comes first because the index is used both as a style to store and as a
    // position in StyleInfo. The description is captured by reference; it sits in the same column
    // as the selector.
    styles.OnSelectionChanged([&store, &description](int index) {
        if (index < 0 || index > 2)
            return;
        store.Update<DownloadsSettings>(Keys::Downloads, [&](DownloadsSettings settings) {
            settings.Style = DownloadsStyle(index);
            return settings;
        });
        // Nothing in this pane listens to the store, so the description is changed here along with
        // the record.
        description.SetText(Text(StyleInfo[index]));
    });
    Element* beside =
        SettingsUI::Card(Text("DownloadsBeside"), Text("DownloadsBesideInfo"), {SettingsUI::Block(column)});
    return {first, beside};
}

} // namespace VorleQuib::LiveActivitiesPanes
