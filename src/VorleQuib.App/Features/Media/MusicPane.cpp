/*
 * Builds settings rows whose starting state is read from the store and whose changes are written
 * back through callbacks. Several controls edit different members of the same stored record, so
 * each callback updates the current record and not the copy read while building. PlayerRows and
 * VolumeRows hand their rows to a callback, which lets a caller place them in its own layout;
 * Build collects the player rows this way and groups them into cards.
 */
#include "VorleQuib.App/Features/Media/MusicPane.h"

#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Media/MediaActivityRules.h"
#include "VorleQuib.Core/Media/VolumeWidgetSettings.h"
#include "VorleQuib.Core/Settings/MediaWidgetSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {
namespace {

// The first three keys hold whole records, the last two plain values. A changed key would no
// longer find what users have stored.
const QString WidgetKey = QStringLiteral("mediaWidgetSettings");
const QString ActivityKey = QStringLiteral("mediaLiveActivitySettings");
const QString VolumeKey = QStringLiteral("volumeWidgetSettings");
const QString EnabledKey = QStringLiteral("musicWorkspaceEnabled");
const QString OpeningKey = QStringLiteral("openingWorkspace");

// The order must match the labels of the popup button in PlayerRows, since its index is used to
// look up the action here.
constexpr SoloMediaAction SoloChoices[] = {SoloMediaAction::Shuffle, SoloMediaAction::RepeatTrack,
                                           SoloMediaAction::CopyLink};

QString Text(const char* key)
{
    return Strings::Get(QString::fromLatin1(key));
}

/// A switch on one member of a stored record; each toggle reads the record anew, so that changes made
/// elsewhere in between stay.
template <class Record>
Element* RecordSwitch(SettingsStore& store, const QString& key, const char* title, const char* info,
                      bool Record::*member)
{
    // The switch shows the value stored at build time. Its callback copies the key and the member
    // pointer but refers to the store, which therefore has to outlive the row.
    return SettingsUI::SwitchRow(Text(title), Text(info), store.Get<Record>(key).*member,
                                 [&store, key, member](bool on) {
                                     store.Update<Record>(key, [&](Record record) {
                                         record.*member = on;
                                         return record;
                                     });
                                 });
}

} // namespace

void MusicPane::PlayerRows(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    SettingsStore& store = context.Store;
    // Serves for the starting selections; the callbacks below start from the record the store
    // holds at that time.
    const auto settings = store.Get<MediaWidgetSettings>(WidgetKey);

    // The two layouts are one stored flag: index 1, expanded, means the playback progress is
    // shown, and index 0 means it is not.
    auto* layout = new Segmented({Text("MusicLayoutDefault"), Text("MusicLayoutExpanded")},
                                 settings.ShowPlaybackProgress ? 1 : 0);
    layout->OnSelectionChanged([&store](int index) {
        store.Update<MediaWidgetSettings>(WidgetKey, [&](MediaWidgetSettings record) {
            record.ShowPlaybackProgress = index == 1;
            return record;
        });
    });
    add(SettingsUI::Row(Text("MusicLayout"), Text("MusicLayoutInfo"), layout));

    // Turns the stored action into an index: RepeatTrack is found at position 1. An action missing
    // from the choices shows the first label, and the stored record stays as it is until the user
    // selects something.
    const auto current = std::find(std::begin(SoloChoices), std::end(SoloChoices), settings.SoloAction);
    auto* action =
        new PopupButton({Text("SoloShuffle"), Text("SoloRepeat"), Text("SoloCopyLink")},
                        current == std::end(SoloChoices) ? 0 : int(current - std::begin(SoloChoices)));
    action->SelectionChanged.Add([&store](int index) {
        store.Update<MediaWidgetSettings>(WidgetKey, [&](MediaWidgetSettings record) {
            // The clamp keeps the lookup inside the three choices: -1, as for no selection,
            // becomes 0, and 5 becomes 2.
            record.SoloAction = SoloChoices[std::clamp(index, 0, 2)];
            return record;
        });
    });
    add(SettingsUI::Row(Text("MusicSoloAction"), Text("MusicSoloActionInfo"), action));

    add(RecordSwitch(store, WidgetKey, "MusicSpectrum", "MusicSpectrumInfo",
                     &MediaWidgetSettings::ShowAudioSpectrum));
}

// Build does not include this row; a caller that shows the Volume widget's settings asks for it
// here.
void MusicPane::VolumeRows(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    add(RecordSwitch(context.Store, VolumeKey, "VolumeShowOutput", "VolumeShowOutputInfo",
                     &VolumeWidgetSettings::ShowsOutput));
}

std::vector<Element*> MusicPane::Build(const SettingsContext& context)
{
    SettingsStore& store = context.Store;
    const QString section = Text("SectionMusic");
    // A store without this key counts as enabled.
    Element* enable =
        SettingsUI::SwitchRow(Text("MusicEnable"), Text("MusicEnableInfo"), store.GetValue(EnabledKey, true),
                              [&store](bool on) { store.SetValue(EnabledKey, on); });
    // The switch is on when the stored workspace is "music" in any letter case. Turning it off
    // replaces whatever workspace is stored at that moment.
    Element* openOn = SettingsUI::SwitchRow(
        Strings::Format("MusicOpenOn", section), Strings::Format("MusicOpenOnInfo", section),
        store.GetValue(OpeningKey, QString()).compare(QLatin1String("music"), Qt::CaseInsensitive) == 0,
        [&store](bool on) { store.SetValue(OpeningKey, on ? QStringLiteral("music") : QString()); });

    // PlayerRows calls back before it returns, so the vector is complete when the cards are made.
    std::vector<Element*> player;
    PlayerRows(context, [&](Element* row) { player.push_back(row); });

    return {
        SettingsUI::Card(section, Text("MusicCardInfo"), {enable, openOn}),
        SettingsUI::Card(Text("MusicPlayer"), Text("MusicPlayerInfo"), player),
        SettingsUI::Card(Text("MusicLyrics"), Text("MusicLyricsInfo"),
                         {RecordSwitch(store, WidgetKey, "MusicShowLyrics", "MusicShowLyricsInfo",
                                       &MediaWidgetSettings::ShowLyrics)}),
        SettingsUI::Card(
            Text("SectionLiveActivities"), std::nullopt,
            {RecordSwitch(store, ActivityKey, "MusicActivityWhilePlaying", "MusicActivityWhilePlayingInfo",
                          &MediaLiveActivitySettings::ShowWhilePlaying)}),
    };
}

} // namespace VorleQuib
