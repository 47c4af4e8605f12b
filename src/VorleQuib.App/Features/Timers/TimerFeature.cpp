/*
 * Connects the timers to the host and builds their settings rows. Register sets up the shared
 * services, then hands over the widget, its settings pane and the route, and queues what is to run
 * when the host starts and stops. BuildSettings fills its controls from a snapshot of two settings
 * records, while each control writes a single field back through the store. Nothing is applied on
 * closing the card: every change is stored as it is made.
 */
#include "VorleQuib.App/Features/Timers/TimerFeature.h"

#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/SettingsStepper.h"
#include "VorleQuib.App/Features/Timers/FocusMusicPlayer.h"
#include "VorleQuib.App/Features/Timers/PomodoroAmbience.h"
#include "VorleQuib.App/Features/Timers/PomodoroWidget.h"
#include "VorleQuib.App/Features/Timers/TimerActivities.h"
#include "VorleQuib.App/Features/Timers/TimerRoute.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Timers/FocusMusicPage.h"
#include "VorleQuib.Core/Timers/PomodoroTimer.h"
#include "VorleQuib.Core/Timers/QuibTimersStore.h"
#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {

void TimerFeature::Register(FeatureHost& host)
{
    // Comes first, because the route and the hooks below reach settings and timers through these
    // services.
    ProductivityServices::Initialize(host.Settings);
    FocusMusicPage::AddDefaults();
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new PomodoroWidget(context); };
    widget.Width = [](const WidgetSizing&) { return 300.0; };
    host.Widgets[QuibWidgetId::Timer] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::Timer] = &TimerFeature::BuildSettings;
    TimerRoute::Register(host);
    host.Started.push_back([] {
        // Made first, so that a timer that ran out while the program was closed rings at once.
        ProductivityServices::Timers();
        // Needs the timers made above: its closing Sync shows a timer that has already expired.
        TimerActivities::Start();
        PomodoroAmbience::Start();
    });
    // The order in the list matters: the sources of sound come first and the shared services last,
    // so that whatever still uses the services is ended before they go.
    host.Stopped.push_back([] { PomodoroAmbience::Shutdown(); });
    host.Stopped.push_back([] { FocusMusicPlayer::Shared().Stop(); });
    host.Stopped.push_back([] { ProductivityServices::Shutdown(); });
}

void TimerFeature::BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    // Kept by reference in the callbacks below, so the store has to outlive the rows.
    SettingsStore& store = context.Store;
    const auto settings = store.Get<TimerWidgetSettings>(TimerWidgetSettings::Key);
    // The edit is applied to the record that Update passes in, not to the snapshot above. Changing
    // one field therefore does not write back old values of the others from the time the card was
    // built.
    const auto change = [&store](const std::function<void(TimerWidgetSettings&)>& edit) {
        store.Update<TimerWidgetSettings>(TimerWidgetSettings::Key, [&](TimerWidgetSettings record) {
            edit(record);
            return record;
        });
    };
    // Clamped for the starting values of the controls, so that a stored value out of range does
    // not reach a stepper. The edits below work on the record as Update passes it.
    const PomodoroSettings pomodoro = store.Get<PomodoroSettings>(PomodoroSettings::Key).Clamped();
    const auto changePomodoro = [&store](const std::function<void(PomodoroSettings&)>& edit) {
        store.Update<PomodoroSettings>(PomodoroSettings::Key, [&](PomodoroSettings record) {
            edit(record);
            return record;
        });
    };
    const auto minutes = [](int value) { return Strings::Format("PomodoroMinutes", value); };

    // The limits of 1 and 90 minutes are those PomodoroRulerView starts with; keep the two in
    // step. The break below ends at 30.
    add(SettingsUI::Row(
        Strings::Get("PomodoroFocus"), Strings::Get("PomodoroFocusInfo"),
        new SettingsStepper(pomodoro.FocusMinutes, 1, 90, 5, minutes, [changePomodoro](int value) {
            changePomodoro([value](PomodoroSettings& s) { s.FocusMinutes = value; });
        })));
    add(SettingsUI::Row(
        Strings::Get("PomodoroBreak"), Strings::Get("PomodoroBreakInfo"),
        new SettingsStepper(pomodoro.BreakMinutes, 1, 30, 1, minutes, [changePomodoro](int value) {
            changePomodoro([value](PomodoroSettings& s) { s.BreakMinutes = value; });
        })));
    // OnToggled returns a reference to the switch, and the address-of turns it back into the
    // pointer that Row takes.
    add(SettingsUI::Row(Strings::Get("PomodoroShowInVorle"), Strings::Get("PomodoroShowInVorleInfo"),
                        &(new MacSwitch(pomodoro.ShowInVorle))->OnToggled([changePomodoro](bool on) {
                            changePomodoro([on](PomodoroSettings& s) { s.ShowInVorle = on; });
                        })));

    // A sound's place in this list has to equal its enum value, since the popup is given
    // int(ExpirySound) and its index is cast straight back. A gap in the enum or another order
    // would store the wrong sound.
    QStringList sounds;
    for (TimerExpirySound sound : EnumValues<TimerExpirySound>())
        sounds << Strings::Get("TimerSound") + NameOf(sound);
    auto* controls = new StackPanel(Orientation::Horizontal);
    controls->Spacing(8);
    auto& popup = controls->Add<PopupButton>(sounds, int(settings.ExpirySound));
    popup.OnSelectionChanged([change](int index) {
        change([index](TimerWidgetSettings& s) { s.ExpirySound = TimerExpirySound(index); });
    });
    // Reads the setting at the click, so it plays the sound just picked and not the one chosen
    // when the card was built.
    Border* preview =
        SettingsUI::Button(QString(QChar(Glyphs::Play)), SettingsUI::ButtonKind::Secondary, [&store] {
            ProductivityServices::Timers().Alarm().Preview(
                store.Get<TimerWidgetSettings>(TimerWidgetSettings::Key).ExpirySound);
        });
    // The button sets its content as ordinary text, but the play glyph needs the icon font. The
    // cast leaves the button as it is if its child is something else.
    if (auto* glyph = dynamic_cast<TextBlock*>(preview->Child())) {
        glyph->SetFontFamily(SettingsTheme::IconFont);
        glyph->SetFontSize(10);
    }
    // The button's text is a bare glyph, so the name has to be given for screen readers and the
    // tooltip.
    const QString previewName = Strings::Get("TimerPreviewSound");
    preview->AccessibleName(previewName).ToolTip(previewName);
    controls->Insert(*preview);
    add(SettingsUI::Row(Strings::Get("PomodoroChime"), Strings::Get("PomodoroChimeInfo"), controls));
    // Uses change, not changePomodoro: despite its text keys, this switch belongs to the
    // TimerWidgetSettings record.
    add(SettingsUI::Row(Strings::Get("PomodoroPlayChime"), Strings::Get("PomodoroPlayChimeInfo"),
                        &(new MacSwitch(settings.PlaySound))->OnToggled([change](bool on) {
                            change([on](TimerWidgetSettings& s) { s.PlaySound = on; });
                        })));
    add(SettingsUI::Row(Strings::Get("PomodoroRain"), Strings::Get("PomodoroRainInfo"),
                        &(new MacSwitch(pomodoro.RainDuringBreaks))->OnToggled([changePomodoro](bool on) {
                            changePomodoro([on](PomodoroSettings& s) { s.RainDuringBreaks = on; });
                        })));
}

} // namespace VorleQuib
