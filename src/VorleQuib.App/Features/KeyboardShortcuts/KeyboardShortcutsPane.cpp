/*
 * Builds the settings elements for the workspace shortcuts and keeps them in step with
 * HotkeyService. Build makes a general card, up to two cards of destination rows and a restore
 * button, and gathers the parts that change in a shared PaneState. The switch, the modifier choice
 * and the restore buttons only call the service; when it raises Changed, PaneState::Refresh dims
 * or wakes the cards and has each row read its chord and status again. A row also opens its own
 * recorder in a flyout, around which BeginCapture and EndCapture must stay paired.
 */
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsPane.h"

#include "VorleQuib.App/Features/KeyboardShortcuts/HotkeyService.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/ShortcutRecorder.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Shortcuts/ShortcutTexts.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib::KeyboardShortcutsPane {
namespace {

const QColor Problem{0xFF, 0x9F, 0x0A};
const QColor ControlFill{0x32, 0x2F, 0x37};
// Serves both as the opacity of whole cards while the shortcuts are off and as the alpha of
// secondary text, so a change here moves both.
constexpr double DimmedOpacity = 0.55;

/// What the pane holds while its elements live.
struct PaneState {
    HotkeyService& Service;
    // Plain pointers into the element tree, which the state does not own: it may only be refreshed
    // while the pane's elements exist.
    std::vector<DestinationRow*> Rows;
    std::vector<Element*> GroupCards;
    // Set by GeneralCard. Refresh uses it without a check, so that card must be built before the
    // first Refresh.
    Element* ModifierRow = nullptr;

    void Refresh()
    {
        const bool on = Service.Settings().IsEnabled;
        std::vector<Element*> dimmed = GroupCards;
        // The master switch's own row is left out, so that it can still be used to turn the
        // shortcuts on again.
        dimmed.push_back(ModifierRow);
        for (Element* element : dimmed) {
            element->SetOpacity(on ? 1 : DimmedOpacity);
            element->SetHitTestVisible(on);
        }
        for (DestinationRow* row : Rows)
            row->Refresh();
    }
};

// The position of a modifier set among the offered choices. A set that matches none of them gives
// 0, so the segmented control starts with a valid selection.
int ModifierIndex(std::uint32_t modifiers)
{
    const auto& choices = ShortcutModifiers::Choices;
    const auto found = std::find(std::begin(choices), std::end(choices), modifiers);
    return found == std::end(choices) ? 0 : int(found - std::begin(choices));
}

Element* GeneralCard(PaneState& state)
{
    HotkeyService& service = state.Service;
    auto* master = new MacSwitch(service.Settings().IsEnabled);
    master->AccessibleName(Strings::Get("KeyboardShortcutsTitle"));
    master->OnToggled([&service](bool on) { service.SetEnabled(on); });

    QStringList labels;
    for (const std::uint32_t choice : ShortcutModifiers::Choices)
        labels << ShortcutModifiers::Label(choice);
    auto* modifiers = new Segmented(labels, ModifierIndex(service.Settings().ResolvedDefaultModifiers()));
    modifiers->AccessibleName(Strings::Get("ShortcutModifierKeys"));
    modifiers->OnSelectionChanged([&service](int index) {
        // Checked before it indexes the array, so an index such as -1 leaves the service's setting
        // as it is.
        if (index >= 0 && index < int(std::size(ShortcutModifiers::Choices)))
            service.SetDefaultModifiers(ShortcutModifiers::Choices[index]);
    });

    Element* masterRow =
        SettingsUI::Row(Strings::Get("KeyboardShortcutsTitle"), Strings::Get("KeyboardShortcutsInfo"), master);
    state.ModifierRow = SettingsUI::Row(Strings::Get("ShortcutModifierKeys"),
                                        Strings::Get("ShortcutModifierKeysInfo"), modifiers);
    return SettingsUI::Card(std::nullopt, std::nullopt, {masterRow, state.ModifierRow});
}

Element* GroupCard(PaneState& state, const QString& title, std::span<const ShortcutDestination> destinations)
{
    std::vector<Element*> rows;
    // Each row goes into two lists: the state's, typed as a row so that Refresh can reach it, and
    // the card's, which takes plain elements.
    for (const ShortcutDestination destination : destinations) {
        auto* row = new DestinationRow(state.Service, destination);
        state.Rows.push_back(row);
        rows.push_back(row);
    }
    Element* card = SettingsUI::Card(title, std::nullopt, rows);
    state.GroupCards.push_back(card);
    return card;
}

} // namespace

std::vector<Element*> Build(const SettingsContext&)
{
    return Build(HotkeyService::Instance());
}

std::vector<Element*> Build(HotkeyService& service)
{
    // Shared, because the Changed handler below outlives this call and needs the rows and cards
    // gathered here.
    auto state = std::make_shared<PaneState>(PaneState{.Service = service});
    std::vector<Element*> elements;
    Element* general = GeneralCard(*state);
    elements.push_back(general);

    std::vector<ShortcutDestination> workspaces;
    // The order of this list is the order of the rows on screen.
    for (const ShortcutDestination destination :
         {ShortcutDestination::Quib, ShortcutDestination::Music, ShortcutDestination::Calendar,
          ShortcutDestination::Tray, ShortcutDestination::Clipboard, ShortcutDestination::Agents}) {
        if (service.IsInThisBuild(destination))
            workspaces.push_back(destination);
    }
    // A program without any of these features shows no empty card.
    if (!workspaces.empty())
        elements.push_back(GroupCard(*state, Strings::Get("GroupWorkspaces"), workspaces));
    // The terminal has a card of its own and is tested with IsAvailable, not IsInThisBuild as
    // above. The answer is taken once, when the pane is built.
    if (service.IsAvailable(ShortcutDestination::Terminal)) {
        const ShortcutDestination terminal[] = {ShortcutDestination::Terminal};
        elements.push_back(GroupCard(*state, Strings::Get("SectionTerminal"), terminal));
    }

    Border* restoreAll =
        SettingsUI::Button(Strings::Get("ShortcutRestoreAll"), SettingsUI::ButtonKind::Secondary,
                           [&service] { service.RestoreAllDefaults(); });
    restoreAll->HAlign(HorizontalAlignment::Right);
    elements.push_back(restoreAll);

    // The subscription only reports later changes, so this first call fills in the chords, status
    // lines and dimming.
    state->Refresh();
    // The pane follows every change while it is on screen, and holds no subscription when it is not.
    ConnectWhileLoaded(*general, service, &HotkeyService::Changed, [state] { state->Refresh(); });
    return elements;
}

QString Title(ShortcutDestination destination)
{
    return ShortcutTexts::Title(destination);
}

QString Summary(ShortcutDestination destination)
{
    return ShortcutTexts::Summary(destination);
}

// Terminal has no case of its own and takes the default, as in Tint. A new destination would get
// the terminal's section, and so its glyph, until it has a case here.
SettingsSection Section(ShortcutDestination destination)
{
    switch (destination) {
    case ShortcutDestination::Quib: return SettingsSection::Quib;
    case ShortcutDestination::Tray: return SettingsSection::Tray;
    case ShortcutDestination::Clipboard: return SettingsSection::Clipboard;
    case ShortcutDestination::Music: return SettingsSection::Music;
    case ShortcutDestination::Calendar: return SettingsSection::Calendar;
    case ShortcutDestination::Agents: return SettingsSection::Agents;
    default: return SettingsSection::Terminal;
    }
}

QColor Tint(ShortcutDestination destination)
{
    switch (destination) {
    case ShortcutDestination::Quib: return SettingsTheme::Cyan;
    case ShortcutDestination::Tray: return SettingsTheme::Indigo;
    case ShortcutDestination::Clipboard: return SettingsTheme::Teal;
    case ShortcutDestination::Music: return SettingsTheme::Pink;
    case ShortcutDestination::Calendar: return SettingsTheme::Red;
    case ShortcutDestination::Agents: return SettingsTheme::Purple;
    default: return SettingsTheme::Gray;
    }
}

// The texts take the star column and so absorb the spare width, while the tile, the restore button
// and the key box keep theirs. No chord or status is read here, so the row needs a Refresh after
// it is built.
DestinationRow::DestinationRow(HotkeyService& service, ShortcutDestination destination)
    : service_(service), destination_(destination)
{
    SetColumns({Auto, Star, Auto, Auto});
    SetColumnSpacing(12);
    SetMargin({0, 8, 0, 8});

    auto& tile = Add<Border>()
                     .Size(34, 34)
                     .CornerRadius(9)
                     .Background(Tint(destination))
                     .VAlign(VerticalAlignment::Center);
    // The glyph arrives as text. toUcs4 yields whole code points, so one stored as a surrogate
    // pair still becomes a single value; empty text gives 0.
    tile.Set<FontIcon>()
        .Glyph(SettingsSections::Glyph(Section(destination)).toUcs4().value(0))
        .Family(SettingsTheme::IconFont)
        .Size(15)
        .Foreground(Qt::white)
        .Centered();

    auto& texts = Add<StackPanel>().Spacing(2).Column(1).VAlign(VerticalAlignment::Center);
    texts.Insert(*SettingsUI::Text(Strings::Format("ShortcutOpen", Title(destination)), 13, QFont::DemiBold));
    summary_ = SettingsUI::Text(Summary(destination), 11, std::nullopt, SettingsTheme::White(DimmedOpacity));
    summary_->Wrap();
    texts.Insert(*summary_);

    auto& restore = Add<Border>()
                        .Size(24, 24)
                        .Column(2)
                        .Background(Brush::Transparent())
                        .VAlign(VerticalAlignment::Center)
                        .ToolTip(Strings::Get("ShortcutRestoreDefault"))
                        .AccessibleName(Strings::Format("ShortcutRestoreFor", Title(destination)))
                        .Role(AccessibleRole::Button)
                        .Cursor(Qt::PointingHandCursor);
    restore.Set<FontIcon>(Glyphs::Refresh, 11)
        .Family(SettingsTheme::IconFont)
        .Foreground(SettingsTheme::White(DimmedOpacity))
        .Centered();
    restore.OnTap([this] { service_.RestoreDefault(destination_); });

    // The outline exists from the start in a transparent brush, so that showing a problem or a
    // recording only swaps the brush.
    keyBox_ = &Add<Border>()
                   .Size(180, 28)
                   .Column(3)
                   .CornerRadius(7)
                   .Background(ControlFill)
                   .Outline(Brush::Transparent(), 1.5)
                   .VAlign(VerticalAlignment::Center)
                   .AccessibleName(Strings::Format("ShortcutChangeFor", Title(destination)))
                   .Role(AccessibleRole::Button)
                   .Cursor(Qt::PointingHandCursor);
    chord_ = SettingsUI::Text({}, 13, QFont::DemiBold);
    chord_->HAlign(HorizontalAlignment::Center);
    keyBox_->SetChild(chord_);
    keyBox_->OnTap([this] { Record(); });
}

DestinationRow::~DestinationRow()
{
    // The shortcuts must not stay paused because the page went while a chord was being recorded. The recorder
    // goes first, while the row is whole: it raises Closed as it goes.
    if (std::exchange(recording_, false))
        service_.EndCapture();
    // Closed runs EndRecording, which finds recording_ already false and so does not end the
    // capture a second time.
    flyout_.reset();
}

// Two switches play a part: the destination's own IsEnabled chooses between its chord and the
// prompt to record one, while the master's decides whether the status is put into words at all.
void DestinationRow::Refresh()
{
    const NavigationShortcutsSettings settings = service_.Settings();
    if (settings[destination_].IsEnabled)
        chord_->Text(service_.ChordFor(destination_).DisplayText())
            .Size(13)
            .Foreground(SettingsTheme::White(0.9));
    else
        chord_->Text(Strings::Get("ShortcutRecord")).Size(12).Foreground(SettingsTheme::White(DimmedOpacity));

    const ShortcutPlanEntry status = service_.Status(destination_);
    // With the master switch off there is no message, so the line falls back to the plain summary
    // and nothing is coloured as a problem.
    const std::optional<QString> message =
        settings.IsEnabled ? ShortcutTexts::Describe(status, service_.ChordFor(destination_).KeyLabel)
                           : std::nullopt;
    summary_->Text(message.value_or(Summary(destination_)));

    // A message alone is not a problem: it keeps the dimmed colour unless IsProblem agrees.
    const bool problem = message && ShortcutTexts::IsProblem(status);
    summary_->Foreground(problem ? Brush(Problem) : SettingsTheme::White(DimmedOpacity));
    keyBox_->BorderBrush(problem ? Brush(Problem) : Brush::Transparent());
}

// The flyout is made on the first call and kept, so its handlers are added once. The recorder
// inside is new for each call and starts without the keys or message of the last one.
void DestinationRow::Record()
{
    if (!flyout_) {
        flyout_ = std::make_unique<Flyout>();
        flyout_->SetPlacement(PopupPlacement::Below);
        // The capture begins when the flyout opens. The exchange lets BeginCapture run only as
        // recording_ turns from false to true, so that one EndCapture matches it.
        flyout_->Opened.Add([this] {
            if (!std::exchange(recording_, true))
                service_.BeginCapture();
            keyBox_->BorderBrush(SettingsTheme::WithAlpha(SettingsTheme::Accent, 0.8));
            // The key handlers sit on the recorder, so it needs the focus for the keys to reach
            // it.
            if (Element* recorder = flyout_->Content())
                recorder->Focus();
        });
        flyout_->Closed.Add([this] { EndRecording(); });
    }
    flyout_->SetContent<ShortcutRecorder>(service_, destination_, [this] { flyout_->Hide(); });
    flyout_->ShowAt(*keyBox_);
}

// Runs for each close, whether or not a chord was saved. Refresh comes last, since it puts back
// the problem outline that the first step clears.
void DestinationRow::EndRecording()
{
    keyBox_->BorderBrush(Brush::Transparent());
    if (std::exchange(recording_, false))
        service_.EndCapture();
    Refresh();
}

} // namespace VorleQuib::KeyboardShortcutsPane
