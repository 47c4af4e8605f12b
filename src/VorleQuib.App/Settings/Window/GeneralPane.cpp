/*
 * Builds the general pane as four cards: launch at login, media source, tools, and reset and quit.
 * General reads the settings record once, the card builders set their controls from it, and later
 * changes go through Update with a fresh record. Launch at login is the exception, as its state
 * lives in the StartupRegistration. A reset runs from the button through ConfirmReset to the
 * store, and then has the window rebuild its page.
 */
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.App/Settings/Window/SettingsPanes.h"
#include "VorleQuib.App/Settings/Window/SettingsWindow.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Updates/InstalledCopy.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Popups/ContentDialog.h"

#include <QGraphicsView>

namespace VorleQuib::SettingsPanes {
namespace {

using SettingsUI::ButtonKind;

// Used both to look the command up and to run it, so the two cannot drift apart.
const QString OnboardingCommand = QStringLiteral("onboarding.show");

// The top-level window of the first view on the element's scene. Null while the element is in no
// tree or its scene has no view.
QWidget* WindowOf(const Element& element)
{
    ElementTree* tree = element.Tree();
    if (!tree || tree->Scene().views().isEmpty())
        return nullptr;
    return tree->Scene().views().front()->window();
}

/// Asks before every setting returns to its default; only Reset resets. The page is then built again, so that
/// it shows the values in force.
void ConfirmReset(const Element& button, SettingsStore& store)
{
    QWidget* owner = WindowOf(button);
    // Without a window to own the dialog nothing is asked, and so nothing is reset.
    if (!owner)
        return;
    auto* dialog = new ContentDialog(*owner);
    dialog->SetTitle(Strings::Get("ResetAllSettingsQuestion"));
    dialog->SetContent<TextBlock>(Strings::Get("ResetAllSettingsMessage"))
        .Family(SettingsTheme::TextFont)
        .Size(13)
        .Foreground(SettingsTheme::White(0.8))
        .Wrap();
    dialog->SetPrimaryButtonText(Strings::Get("Reset"));
    dialog->SetCloseButtonText(Strings::Get("Cancel"));
    // Cancel is the default button, so a reset takes a deliberate choice of the other one.
    dialog->SetDefaultButton(ContentDialogButton::Close);
    // The answer comes later, when store and window may both be gone. A QPointer turns null when
    // its object is destroyed, whereas the plain reference and pointer would dangle.
    QPointer<SettingsStore> guard(&store);
    QPointer<QWidget> window(owner);
    dialog->Show([guard, window](ContentDialogResult result) {
        if (result != ContentDialogResult::Primary || !guard)
            return;
        // The reset comes before the refresh, because the rebuilt page reads its values from the
        // store.
        guard->ResetDefaults();
        // The cast gives null for a destroyed window and for one of another class. The settings
        // are then reset all the same, and only the refresh is left out.
        if (auto* settings = qobject_cast<SettingsWindow*>(window.data()))
            settings->Refresh();
    });
}

Element* StartupCard(const SettingsContext& context)
{
    // Shared ownership: the handler below keeps its own reference, so a registration created here
    // lives on after this function returns.
    std::shared_ptr<StartupRegistration> startup =
        context.Startup ? context.Startup : StartupRegistration::Create(InstalledCopy::StartingProgram());
    auto* toggle = new MacSwitch(startup->IsEnabled());
    // The switch is captured as a plain pointer, since the handler belongs to that switch.
    toggle->OnToggled([toggle, startup](bool on) {
        // A refused change leaves launch at login as it was; the switch shows what the system holds.
        if (!startup->SetEnabled(on))
            toggle->Set(startup->IsEnabled(), true);
    });
    return SettingsUI::Card(
        Strings::Get("Startup"), std::nullopt,
        {SettingsUI::Row(Strings::Get("LaunchAtLogin"), Strings::Get("LaunchAtLoginDescription"), toggle)});
}

Element* MediaCard(const SettingsContext& context, const GeneralSettings& settings)
{
    // Positions and enumeration values are cast into each other, here and in the handler, so the
    // labels must stand in the order of MediaSourcePriority. Choosing the second entry stores the
    // value 1.
    auto* source = new PopupButton({Strings::Get("MediaSourceAutomatic"), Strings::Get("MediaSourceMusicApps")},
                                   int(settings.MediaSourcePriority));
    source->OnSelectionChanged([context](int index) {
        Update(context, [index](GeneralSettings general) {
            general.MediaSourcePriority = VorleQuib::MediaSourcePriority(index);
            return general;
        });
    });
    return SettingsUI::Card(
        Strings::Get("Media"), std::nullopt,
        {SettingsUI::Row(Strings::Get("MediaSource"), Strings::Get("MediaSourceDescription"), source)});
}

Element* ToolsCard(const SettingsContext& context, const GeneralSettings& settings)
{
    auto* demo = new MacSwitch(settings.DemoMode);
    demo->OnToggled([context](bool on) {
        Update(context, [on](GeneralSettings general) {
            general.DemoMode = on;
            return general;
        });
    });
    std::vector<Element*> rows{
        SettingsUI::Row(Strings::Get("DemoMode"), Strings::Get("DemoModeDescription"), demo)};
    // The row for the tour exists only if its command is registered when the card is built; one
    // registered later shows up at the next build. The host is read only after the check that it
    // is initialized.
    if (FeatureRegistry::IsInitialized() && FeatureRegistry::Host().Commands.contains(OnboardingCommand)) {
        rows.push_back(
            SettingsUI::Row(Strings::Get("OnboardingTourRow"), Strings::Get("OnboardingTourRowInfo"),
                            SettingsUI::Button(Strings::Get("OnboardingShow"), ButtonKind::Secondary,
                                               [] { FeatureRegistry::RunCommand(OnboardingCommand); })));
    }
    return SettingsUI::Card(Strings::Get("Tools"), std::nullopt, rows);
}

Element* ResetAndQuitCard(const SettingsContext& context)
{
    // The reset action needs the button, to find its window, but Button wants the action before
    // the button exists. This shared slot bridges that: the lambda holds it, and it is filled
    // right after the button is made, before a tap can arrive. The slot holds a plain pointer, so
    // the button does not keep itself alive.
    auto button = std::make_shared<Border*>();
    Border* reset = SettingsUI::Button(Strings::Get("ResetEllipsis"), ButtonKind::Destructive,
                                       [button, store = &context.Store] { ConfirmReset(**button, *store); });
    *button = reset;
    // Replaces the caption that Button set as accessible name. Row finds a name in place and
    // leaves it alone.
    reset->AccessibleName(Strings::Get("ResetAllSettings"));
    // Quit may be empty in the context, and calling an empty std::function would throw, hence the
    // test inside the handler.
    Border* quit = SettingsUI::Button(Strings::Get("Quit"), ButtonKind::Secondary, [quit = context.Quit] {
        if (quit)
            quit();
    });
    quit->AccessibleName(Strings::Get("QuitVorleQuib"));
    return SettingsUI::Card(
        Strings::Get("ResetAndQuit"), std::nullopt,
        {SettingsUI::Row(Strings::Get("ResetAllSettings"), Strings::Get("ResetAllSettingsDescription"), reset),
         SettingsUI::Row(Strings::Get("QuitVorleQuib"), Strings::Get("QuitDescription"), quit)});
}

} // namespace

std::vector<Element*> General(const SettingsContext& context)
{
    // Every control starts from one reading of the record.
    const GeneralSettings settings = context.Store.Get<GeneralSettings>(GeneralKey);
    // The lambdas capture this function's variables by reference, so they may run only before it
    // returns. The handlers inside the cards live longer and hold copies instead.
    return BuildAll({[&] { return StartupCard(context); }, [&] { return MediaCard(context, settings); },
                     [&] { return ToolsCard(context, settings); }, [&] { return ResetAndQuitCard(context); }});
}

} // namespace VorleQuib::SettingsPanes
