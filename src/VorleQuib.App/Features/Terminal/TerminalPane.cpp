/*
 * Builds the three cards of the terminal's settings: switching it on, the look and the shell. The
 * controls start from one snapshot of the settings, and their handlers write single fields back to
 * the store. No control calls the running session except the restart button; the session and the
 * views follow the store by themselves. While the terminal is off, the controls that depend on it
 * are dimmed and take no clicks.
 */
#include "VorleQuib.App/Features/Terminal/TerminalPane.h"

#include "VorleQuib.App/Features/Terminal/TerminalSession.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/Kit/MacSlider.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Terminal/TerminalShell.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QFileDialog>
#include <QLocale>

namespace VorleQuib::TerminalPane {

namespace {

const QString SettingsKey = QStringLiteral("terminalSettings");

// Centres each element vertically before it is added, so that controls of different heights, such
// as a slider and its value, line up in one settings row.
StackPanel* Horizontal(double spacing, std::initializer_list<Element*> elements)
{
    auto* stack = new StackPanel(Orientation::Horizontal);
    stack->SetSpacing(spacing);
    for (Element* element : elements) {
        element->SetVerticalAlignment(VerticalAlignment::Center);
        stack->Insert(*element);
    }
    return stack;
}

// Gives one label for each enum value, in the order of EnumValues, looked up under the prefix
// followed by the value's name. The pickers below cast the enum to an index and the index back to
// the enum, so the values must count up from 0 in that same order; a gap or another order would
// store the wrong choice.
template <NamedEnum Enum>
QStringList Labels(const char* prefix)
{
    QStringList labels;
    for (const Enum value : EnumValues<Enum>())
        labels << Strings::Get(QString::fromLatin1(prefix) + NameOf(value));
    return labels;
}

void ChooseFolder(SettingsStore& store, TextBox& field)
{
    // Of the settings window: it stays above it, and goes with it.
    auto* dialog = new QFileDialog(WindowOf(field), Strings::Get("TerminalChoose"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is not waited for, so the field may be gone by the time a folder is picked. The
    // guarded pointer is then null, and the folder is still stored.
    QPointer<TextBox> target(&field);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [&store, target](const QString& folder) {
        // The field and the store get the same abbreviated text, so what the user sees is what is
        // kept.
        const QString shown = TerminalShell::AbbreviatePath(QDir::toNativeSeparators(folder),
                                                            TerminalShellEnvironment::Current().Home);
        if (target)
            target->SetText(shown);
        // Written straight to the store, because setting the field's text does not run its commit;
        // that happens on Enter or lost focus.
        store.Edit<TerminalSettings>(SettingsKey,
                                     [&](TerminalSettings& settings) { settings.StartDirectory = shown; });
    });
    // Returns at once; the choice arrives later through the signal, and the dialog deletes itself
    // when it closes.
    dialog->open();
}

} // namespace

// Enter and lost focus share one handler that compares the trimmed text with the last committed
// one. If the user types "pwsh " and presses Enter, "pwsh" is committed; leaving the field
// afterwards finds the same value and does nothing.
TextBox* Field(const QString& text, const QString& placeholder, double width,
               std::function<void(const QString&)> commit)
{
    auto* field = new TextBox();
    field->Text(text).Placeholder(placeholder).Family(Fonts::TextFamily).Size(12).Padding({8, 4, 8, 4});
    field->SetWidth(width);
    field->SetMinHeight(26);
    field->SetBackground(SettingsTheme::White(0.06));
    field->SetCornerRadius(6);
    // Shared and not copied by value, since the handler is copied into two events. With a value
    // each, Enter followed by lost focus would commit the same text twice.
    auto committed = std::make_shared<QString>(text.trimmed());
    const auto apply = [field, committed, commit = std::move(commit)] {
        const QString value = field->Text().trimmed();
        if (value == *committed)
            return;
        *committed = value;
        // The new value is remembered before this call, so a loss of focus that the commit itself
        // causes does not commit again.
        commit(value);
    };
    field->KeyDown.Add([apply](KeyArgs& args) {
        if (args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter) {
            args.Handled = true;
            apply();
        }
    });
    field->LostFocus.Add(apply);
    return field;
}

// The loop keeps the last choice that fits and does not stop at the first that is too large, so
// the choices must be in rising order. If they were 1000, 5000 and 10000, a stored 7000 would give
// index 1, and 500 would stay at index 0.
int ScrollbackIndex(int effectiveLines)
{
    int index = 0;
    for (int i = 0; i < int(std::size(TerminalSettings::ScrollbackChoices)); ++i)
        if (TerminalSettings::ScrollbackChoices[i] <= effectiveLines)
            index = i;
    return index;
}

// The snapshot taken here sets the first state of the controls. The handlers do not write it back:
// each edits one field of the store's present value, so that a change made elsewhere in the
// meantime is kept. They hold the store by reference, so it must outlive the controls.
std::vector<Element*> Build(const SettingsContext& context)
{
    SettingsStore& store = context.Store;
    const TerminalSettings settings = store.Get<TerminalSettings>(SettingsKey);
    // What is dimmed while the terminal is off. The enabling switch stays out of it, or the
    // terminal could not be turned on again, and so does the shortcut row.
    std::vector<Element*> dependent;

    // Turning it on, and the shortcut.
    auto* enable = new MacSwitch(settings.Enabled);
    auto* showInMenu = new MacSwitch(settings.ShowInMenu);
    showInMenu->OnToggled([&store](bool on) {
        store.Edit<TerminalSettings>(SettingsKey, [on](TerminalSettings& s) { s.ShowInMenu = on; });
    });
    auto* showRow =
        SettingsUI::Row(Strings::Get("TerminalShowInMenu"), Strings::Get("TerminalShowInMenuInfo"), showInMenu);
    dependent.push_back(showRow);
    auto* setUp = SettingsUI::Button(Strings::Get("TerminalSetUp") + QStringLiteral(" ›"),
                                     SettingsUI::ButtonKind::Secondary, [show = context.ShowSection] {
                                         // Inside the settings window the section is selected there; the
                                         // command would find the window open and do nothing.
                                         if (show)
                                             show(SettingsSection::KeyboardShortcuts);
                                         else
                                             FeatureRegistry::RunCommand(
                                                 QStringLiteral("settings.open:KeyboardShortcuts"));
                                     });
    Element* first = SettingsUI::Card(
        Strings::Get("SectionTerminal"), Strings::Get("TerminalCardSubtitle"),
        {SettingsUI::Row(Strings::Get("TerminalEnable"), Strings::Get("TerminalEnableInfo"), enable), showRow,
         SettingsUI::Row(Strings::Get("TerminalShortcut"), Strings::Get("TerminalShortcutInfo"), setUp)});

    // The look.
    auto* theme = new PopupButton(Labels<TerminalTheme>("TerminalTheme"), int(settings.Theme));
    theme->OnSelectionChanged([&store](int index) {
        store.Edit<TerminalSettings>(SettingsKey,
                                     [index](TerminalSettings& s) { s.Theme = TerminalTheme(index); });
    });
    auto* size = new Segmented(Labels<TerminalPanelSize>("TerminalSize"), int(settings.PanelSize));
    size->OnSelectionChanged([&store](int index) {
        store.Edit<TerminalSettings>(SettingsKey,
                                     [index](TerminalSettings& s) { s.PanelSize = TerminalPanelSize(index); });
    });
    // Starts from the clamped size, as a stored value may lie outside what the slider can show.
    auto* fontSlider = new MacSlider(9, 20, 1, settings.ClampedFontSize(), false);
    fontSlider->SetWidth(160);
    fontSlider->AccessibleName(Strings::Get("TerminalFontSize"));
    auto* fontValue =
        SettingsUI::Text(Strings::Format("TerminalFontSizeValue", int(settings.ClampedFontSize())), 12,
                         std::nullopt, SettingsTheme::White(0.55));
    fontValue->SetWidth(40);
    fontValue->SetTextAlignment(TextAlignment::Right);
    // The slider reports a double. It is rounded once, and the label and the store both use the
    // result, so they cannot differ.
    fontSlider->OnValueChanged([&store, fontValue](double value) {
        const int rounded = RoundEvenToInt(value);
        fontValue->SetText(Strings::Format("TerminalFontSizeValue", rounded));
        store.Edit<TerminalSettings>(SettingsKey, [rounded](TerminalSettings& s) { s.FontSize = rounded; });
    });
    auto* cursor = new Segmented(Labels<TerminalCursorShape>("TerminalCursor"), int(settings.CursorShape));
    cursor->OnSelectionChanged([&store](int index) {
        store.Edit<TerminalSettings>(
            SettingsKey, [index](TerminalSettings& s) { s.CursorShape = TerminalCursorShape(index); });
    });
    auto* blink = new MacSwitch(settings.CursorBlinks);
    blink->AccessibleName(Strings::Get("TerminalCursorBlink"));
    blink->OnToggled([&store](bool on) {
        store.Edit<TerminalSettings>(SettingsKey, [on](TerminalSettings& s) { s.CursorBlinks = on; });
    });
    Element* look = SettingsUI::Card(
        Strings::Get("TerminalLook"), std::nullopt,
        {SettingsUI::Row(Strings::Get("TerminalTheme"), Strings::Get("TerminalThemeInfo"), theme),
         SettingsUI::Row(Strings::Get("TerminalSize"), std::nullopt, size),
         SettingsUI::Row(Strings::Get("TerminalFontSize"), std::nullopt,
                         Horizontal(10, {fontSlider, fontValue})),
         SettingsUI::Row(Strings::Get("TerminalCursor"), std::nullopt,
                         Horizontal(10, {cursor,
                                         SettingsUI::Text(Strings::Get("TerminalCursorBlink"), 12, std::nullopt,
                                                          SettingsTheme::White(0.55)),
                                         blink}))});
    dependent.push_back(look);

    // The shell.
    TerminalSettings automatic = settings;
    // With the path cleared, Resolve names the shell that is picked automatically. It becomes the
    // placeholder, so an empty field still tells the user which shell will run.
    automatic.ShellPath.clear();
    auto* shell =
        Field(settings.ShellPath, TerminalShell::Resolve(automatic, TerminalShellEnvironment::Current()), 220,
              [&store](const QString& text) {
                  // An emptied field stores an empty path, which brings back the automatic choice.
                  // A running shell is not touched: the session reads the settings again at its
                  // next start.
                  store.Edit<TerminalSettings>(SettingsKey, [&](TerminalSettings& s) { s.ShellPath = text; });
              });
    shell->AccessibleName(Strings::Get("TerminalShell"));
    auto* folder = Field(settings.StartDirectory, QStringLiteral("~"), 180, [&store](const QString& text) {
        store.Edit<TerminalSettings>(SettingsKey, [&](TerminalSettings& s) { s.StartDirectory = text; });
    });
    folder->AccessibleName(Strings::Get("TerminalStartIn"));
    auto* choose = SettingsUI::Button(Strings::Get("TerminalChoose"), SettingsUI::ButtonKind::Secondary,
                                      [&store, folder] { ChooseFolder(store, *folder); });
    auto* keepRunning = new MacSwitch(settings.KeepRunningWhenClosed);
    keepRunning->OnToggled([&store](bool on) {
        store.Edit<TerminalSettings>(SettingsKey, [on](TerminalSettings& s) { s.KeepRunningWhenClosed = on; });
    });
    auto* altAsMeta = new MacSwitch(settings.OptionAsMeta);
    altAsMeta->OnToggled([&store](bool on) {
        store.Edit<TerminalSettings>(SettingsKey, [on](TerminalSettings& s) { s.OptionAsMeta = on; });
    });
    QStringList lines;
    // One label for each choice, in the same order, so that the picked index can be used directly
    // on ScrollbackChoices in the handler below.
    for (const int choice : TerminalSettings::ScrollbackChoices)
        lines << Strings::Format("TerminalScrollbackLines", QLocale().toString(choice));
    auto* scrollback = new PopupButton(lines, ScrollbackIndex(settings.EffectiveScrollback()));
    scrollback->OnSelectionChanged([&store](int index) {
        store.Edit<TerminalSettings>(SettingsKey, [index](TerminalSettings& s) {
            s.ScrollbackLines = TerminalSettings::ScrollbackChoices[index];
        });
    });
    // This is how a new shell path or start folder takes effect while a shell is running. The
    // session starts a new shell at once just when a view is visible and the terminal is on;
    // otherwise it stops the old one and waits for a view.
    auto* restart = SettingsUI::Button(Strings::Get("TerminalRestartShell"), SettingsUI::ButtonKind::Secondary,
                                       [] { TerminalSession::Instance().Restart(); });
    restart->SetHorizontalAlignment(HorizontalAlignment::Right);
    Element* shellCard = SettingsUI::Card(
        Strings::Get("TerminalShell"), std::nullopt,
        {SettingsUI::Row(Strings::Get("TerminalShell"), Strings::Get("TerminalShellInfo"), shell),
         SettingsUI::Row(Strings::Get("TerminalStartIn"), Strings::Get("TerminalStartInInfo"),
                         Horizontal(8, {folder, choose})),
         SettingsUI::Row(Strings::Get("TerminalKeepRunning"), Strings::Get("TerminalKeepRunningInfo"),
                         keepRunning),
         SettingsUI::Row(Strings::Get("TerminalAltAsMeta"), Strings::Get("TerminalAltAsMetaInfo"), altAsMeta),
         SettingsUI::Row(Strings::Get("TerminalScrollback"), std::nullopt, scrollback),
         SettingsUI::Block(restart)});
    dependent.push_back(shellCard);

    // Copies the list, as the switch's handler outlives this call. Anything added to the list
    // after this point would not be dimmed, so all cards must be built before it.
    const auto dim = [dependent](bool on) {
        for (Element* element : dependent) {
            element->SetOpacity(on ? 1 : 0.45);
            element->SetHitTestVisible(on);
        }
    };
    // Sets the first state by hand, because the handler below runs when the switch is toggled.
    dim(settings.Enabled);
    enable->OnToggled([&store, dim](bool on) {
        // Storing false also reaches the session, which watches this key and ends the shell when
        // it finds the terminal turned off.
        store.Edit<TerminalSettings>(SettingsKey, [on](TerminalSettings& s) { s.Enabled = on; });
        dim(on);
    });
    return {first, look, shellCard};
}

} // namespace VorleQuib::TerminalPane
