/*
 * Builds the option cards of the shortcuts widget and writes each change back to the settings
 * store. The cards take their starting values from Read, and their handlers go through Update,
 * which hands them the settings stored at that moment rather than the ones the card was built
 * from. The tile list is the one part redrawn in place: removing or adding a tile stores the
 * change first and then runs RefreshList. Handlers keep a reference to the store, so it must
 * outlive the controls.
 */
#include "VorleQuib.App/Features/Shortcuts/ShortcutsSettingsPane.h"

#include "VorleQuib.App/Features/Shortcuts/ShortcutRunner.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Shortcuts/ShortcutTarget.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <cmath>

namespace VorleQuib::ShortcutsSettingsPane {

namespace {

using SettingsUI::ButtonKind;

// Ties go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Rounded(double value)
{
    return int(std::nearbyint(value));
}

Element* SizeCard(SettingsStore& store)
{
    const ShortcutsWidgetSettings s = Read(store);
    auto* width = new SliderWithValue(2, 16, 1, s.Size.Width.Value, [&store](double value) {
        Update(store, [value](ShortcutsWidgetSettings settings) {
            settings.Size.Width.Value = Rounded(value);
            return settings;
        });
    });
    // Columns are not stored; they follow from widget width over button width, rounded down: 8
    // over 2 shows 4, and 7 over 2 shows 3. The floor of 1 covers a button wider than the widget.
    const int columns = std::max(1, s.Size.Width.Value / s.ShortcutButtonWidth.Value);
    auto* columnSlider = new SliderWithValue(1, 8, 1, columns, [&store](double value) {
        Update(store, [value](ShortcutsWidgetSettings settings) {
            const int k = std::max(1, Rounded(value));
            // The way back to a button width: 8 wide in 4 columns gives 2. More columns than width
            // units would give 0, so 4 wide in 8 columns is held at 1.
            settings.ShortcutButtonWidth.Value = std::max(1, settings.Size.Width.Value / k);
            return settings;
        });
    });
    return SettingsUI::Card(
        Strings::Get("ShortcutsSize"), std::nullopt,
        {SettingsUI::Row(Strings::Get("ShortcutsWidth"), Strings::Get("ShortcutsWidthInfo"), width),
         SettingsUI::Row(Strings::Get("ShortcutsColumns"), std::nullopt, columnSlider)});
}

Element* QuickCard(SettingsStore& store)
{
    const ShortcutsWidgetSettings s = Read(store);
    std::vector<Element*> rows;
    for (const QuickAction action : QuickActions::All()) {
        const bool on = std::ranges::find(s.QuickActions->Items, action) != s.QuickActions->Items.end();
        auto* toggle = new MacSwitch(on);
        // The state passed in is ignored; TogglingQuick works from the action and the settings
        // stored at that moment.
        toggle->OnToggled([&store, action](bool) {
            Update(store,
                   [action](ShortcutsWidgetSettings settings) { return settings.TogglingQuick(action); });
        });
        rows.push_back(SettingsUI::Row(Strings::Get(QuickActions::NameKey(action)), std::nullopt, toggle));
    }
    return SettingsUI::Card(Strings::Get("QuickControls"), Strings::Get("QuickControlsInfo"), rows);
}

// Empties the list and builds each row anew from the store, so call it after Update, not before.
// With no tiles, a single line of text takes the place of the rows.
void RefreshList(SettingsStore& store, StackPanel& list)
{
    list.Clear();
    const ShortcutsWidgetSettings s = Read(store);
    if (s.Actions.empty()) {
        list.Insert(*SettingsUI::Block(
            SettingsUI::Text(Strings::Get("ShortcutsNone"), 12, std::nullopt, SettingsTheme::White(0.55))));
        return;
    }
    // Watched rather than owned: the remove handler checks that the list still exists before it
    // redraws it.
    QPointer<StackPanel> target(&list);
    for (const ShortcutAction& action : s.Actions) {
        auto* buttons = new StackPanel(Orientation::Horizontal);
        buttons->Spacing(10);
        buttons->Insert(*SettingsUI::Button(Strings::Get("ShortcutsRun"), ButtonKind::Secondary,
                                            [action] { ShortcutRunner::Run(action); }));
        // The handler copies the name, because the action belongs to the local settings and is
        // gone when this method returns.
        buttons->Insert(*SettingsUI::Button(
            Strings::Get("ShortcutsRemove"), ButtonKind::Destructive, [&store, target, name = action.Name] {
                Update(store, [&](ShortcutsWidgetSettings settings) { return settings.Removing(name); });
                if (target)
                    RefreshList(store, *target);
            }));
        auto* shown = new MacSwitch(s.ShortcutsToDisplay.contains(action.Name));
        shown->OnToggled([&store, name = action.Name](bool) {
            Update(store, [&](ShortcutsWidgetSettings settings) { return settings.Toggling(name); });
        });
        shown->AccessibleName(Strings::Format("ShortcutsShowTile", action.Name));
        buttons->Insert(*shown);
        const QString description =
            action.Arguments.isEmpty() ? action.Target : action.Target + u' ' + action.Arguments;
        list.Insert(*SettingsUI::Row(action.Name, description, buttons));
    }
}

// Opens the file dialog without blocking and answers through done: with a path when a file is
// chosen, with nothing when the dialog closes otherwise.
void PickFile(TextBox& anchor, std::function<void(std::optional<QString>)> done)
{
    auto* dialog =
        new QFileDialog(WindowOf(anchor), Strings::Get("ShortcutsBrowse"),
                        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QStringLiteral("*"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    // open() returns at once, so the dialog has to free itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared by both handlers, which outlive this call; it keeps finished from reporting a cancel
    // after a file was reported.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& file) {
        *answered = true;
        // Qt hands out forward slashes; on Windows C:/Tools/a.exe becomes C:\Tools\a.exe here.
        done(QDir::toNativeSeparators(file));
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered] {
        if (!*answered)
            done(std::nullopt);
    });
    dialog->open();
}

Element* NewTileCard(SettingsStore& store, StackPanel& list)
{
    TextBox* target = Field(Strings::Get("ShortcutsTargetPlaceholder"));
    TextBox* name = Field(Strings::Get("ShortcutsNamePlaceholder"));
    TextBox* arguments = Field(Strings::Get("ShortcutsArgumentsPlaceholder"));
    target->AccessibleName(Strings::Get("ShortcutsTargetField"));
    name->AccessibleName(Strings::Get("ShortcutsNameField"));
    arguments->AccessibleName(Strings::Get("ShortcutsArgumentsField"));

    auto* targetRow = new StackPanel(Orientation::Horizontal);
    targetRow->Spacing(8);
    targetRow->Insert(*target);
    QPointer<TextBox> targetField(target), nameField(name), argumentsField(arguments);
    targetRow->Insert(
        *SettingsUI::Button(Strings::Get("ShortcutsBrowse"), ButtonKind::Secondary, [targetField, nameField] {
            if (!targetField)
                return;
            // The answer can come long after the click, so the fields are checked again then.
            PickFile(*targetField, [targetField, nameField](std::optional<QString> path) {
                if (!path || !targetField)
                    return;
                targetField->SetText(*path);
                // A name the user has typed is kept; only a blank one is filled from the path.
                if (nameField && nameField->Text().trimmed().isEmpty())
                    nameField->SetText(ShortcutTarget::DefaultName(*path));
            });
        }));

    QPointer<StackPanel> listPanel(&list);
    auto* add = SettingsUI::Button(
        Strings::Get("ShortcutsAdd"), ButtonKind::Primary,
        [&store, targetField, nameField, argumentsField, listPanel] {
            if (!targetField || !nameField || !argumentsField)
                return;
            // A target classified as None stops the add, and the fields keep their text.
            if (ShortcutTarget::Classify(targetField->Text()) == ShortcutTargetKind::None)
                return;
            const ShortcutAction action{nameField->Text().trimmed(),
                                        ShortcutTarget::Unquote(targetField->Text()),
                                        argumentsField->Text().trimmed()};
            Update(store, [&](ShortcutsWidgetSettings settings) { return settings.Adding(action); });
            argumentsField->SetText({});
            targetField->SetText({});
            nameField->SetText({});
            if (listPanel)
                RefreshList(store, *listPanel);
        });
    add->HAlign(HorizontalAlignment::Right);
    return SettingsUI::Card(
        Strings::Get("ShortcutsNew"), Strings::Get("ShortcutsNewInfo"),
        {SettingsUI::Row(Strings::Get("ShortcutsTarget"), Strings::Get("ShortcutsTargetInfo"), targetRow),
         SettingsUI::Row(Strings::Get("ShortcutsName"), std::nullopt, name),
         SettingsUI::Row(Strings::Get("ShortcutsArguments"), Strings::Get("ShortcutsArgumentsInfo"), arguments),
         SettingsUI::Block(add)});
}

} // namespace

// Clamps a copy and leaves the store as it is, so the cards start from clamped values.
ShortcutsWidgetSettings Read(SettingsStore& store)
{
    return store.Get<ShortcutsWidgetSettings>(ShortcutsWidgetSettings::Key).Clamped();
}

// Clamps on both sides of the change: before, so the change starts from values in range, and
// after, so its result is stored in range as well. The change returns the whole settings, not a
// difference.
void Update(SettingsStore& store, const std::function<ShortcutsWidgetSettings(ShortcutsWidgetSettings)>& change)
{
    store.Update<ShortcutsWidgetSettings>(
        ShortcutsWidgetSettings::Key,
        [&](const ShortcutsWidgetSettings& stored) { return change(stored.Clamped()).Clamped(); });
}

TextBox* Field(const QString& placeholder)
{
    auto* field = new TextBox();
    field->Placeholder(placeholder).Family(Fonts::TextFamily).Size(12).Padding({8, 4, 8, 4});
    field->SetWidth(260);
    field->SetMinHeight(26);
    field->SetBackground(SettingsTheme::White(0.06));
    field->SetCornerRadius(6);
    return field;
}

// The list is filled before its card exists and then passed to the form, which is how a tile added
// below shows up in the list above.
void Build(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    SettingsStore& store = context.Store;
    add(SizeCard(store));
    add(QuickCard(store));
    auto* list = new StackPanel(Orientation::Vertical);
    RefreshList(store, *list);
    add(SettingsUI::Card(Strings::Get("ShortcutsInUse"), Strings::Get("ShortcutsInUseInfo"), {list}));
    add(NewTileCard(store, *list));
}

} // namespace VorleQuib::ShortcutsSettingsPane
