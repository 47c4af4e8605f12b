/*
 * Builds the cards of the Displays page and turns their input into changes of the general settings
 * record. One Page object is shared by the card builders and holds the services, a single settings
 * snapshot for the starting values, and weak pointers to the controls it must update later. Input
 * goes through Write, which changes the stored record; the display cards are then rebuilt from
 * what the Displays service reports, while the full-screen cards are simply reselected. Toggle
 * works out a display choice without touching the store, and ToggleDisplay applies it.
 */
#include "VorleQuib.App/Settings/Displays/DisplaysPane.h"

#include "VorleQuib.App/Settings/Displays/ChoiceCard.h"
#include "VorleQuib.App/Settings/Displays/DisplayCard.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PaneParts.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include <QPointer>

namespace VorleQuib::DisplaysPane {
namespace {

using SettingsPanes::GeneralKey;

// Lets callers change fields in place, although the store's Update wants a function from the old
// record to the new one. The change works on the record handed in by the store, so fields it does
// not touch keep their stored values.
void Write(SettingsStore& store, const std::function<void(GeneralSettings&)>& change)
{
    store.Update<GeneralSettings>(GeneralKey, [&](GeneralSettings settings) {
        change(settings);
        return settings;
    });
}

/// What the cards of one page share. The controls' handlers keep it alive.
class Page : public std::enable_shared_from_this<Page> {
public:
    // Handlers hold the page through shared_from_this, while the page holds its controls only
    // through QPointer. Ownership thus runs one way, and a control that has been deleted reads as
    // null instead of dangling.
    explicit Page(Services services) : services_(std::move(services)) {}

    Element* DisplaysCard();
    Element* FullscreenCard();
    Element* HandleCard();

private:
    // Reads the store on the first call only. Later writes do not reach the snapshot, so it serves
    // for the starting values of controls and not for the settings in force. It is never reset, so
    // the returned reference stays valid as long as the page.
    const GeneralSettings& Snapshot()
    {
        if (!snapshot_)
            snapshot_ = services_.Store.Get<GeneralSettings>(GeneralKey);
        return *snapshot_;
    }

    void Refresh();
    void ChooseFullscreen(FullscreenOption option);

    Services services_;
    std::optional<GeneralSettings> snapshot_;
    QPointer<StackPanel> cards_;
    QPointer<TextBlock> count_;
    QPointer<ChoiceCard> fullscreenAll_, fullscreenNever_;
};

Element* Page::DisplaysCard()
{
    // The result is not needed here. The call fixes the shared snapshot before this card's
    // controls can write anything, so cards built later start from the same record.
    Snapshot();
    auto* scroller = new ScrollViewer;
    scroller->HorizontalScrolling(true).VerticalScrolling(false);
    cards_ = &scroller->Set<StackPanel>(Horizontal).Spacing(12);

    auto* footer = new Grid;
    footer->Margin({0, 10, 0, 0});
    count_ = SettingsUI::Text({}, 11, QFont::Normal, SettingsTheme::White(0.55));
    footer->Insert(*count_);
    auto* all = SettingsUI::Link(Strings::Get("AllDisplays"), [page = shared_from_this()] {
        // The mode and the list change in one write, so the store never pairs All with a leftover
        // list of displays.
        Write(page->services_.Store, [](GeneralSettings& s) {
            s.DisplaySelection = DisplaySelection::All;
            s.SelectedDisplays.clear();
        });
        page->Refresh();
    });
    all->SetHorizontalAlignment(HorizontalAlignment::Right);
    footer->Insert(*all);

    // Needs cards_ and count_ to be set already; otherwise it would return early and leave the
    // card empty.
    Refresh();
    return SettingsUI::Card(Strings::Get("ShowVorleQuibOn"), Strings::Get("ShowVorleQuibOnInfo"),
                            {SettingsUI::Block(SettingsPanes::Stack(0, {scroller, footer}))});
}

// Replaces every display card and the count line. The list is fetched once, so the cards and the
// numbers describe the same moment: with three displays, two of them on, the text gets 2 and 3.
void Page::Refresh()
{
    // The page can outlive its controls, since builders and other cards' handlers also hold it.
    if (!cards_ || !count_)
        return;
    cards_->Clear();
    const auto displays = services_.Displays();
    for (const auto& display : displays)
        cards_->Add<DisplayCard>(
            display, [page = shared_from_this(), id = display.Id] { ToggleDisplay(page->services_, id); },
            [page = shared_from_this()] { page->Refresh(); });
    const auto on = std::ranges::count_if(displays, &OverlayManager::DisplayInfo::IsOn);
    count_->Text(Strings::FormatCount("OnXOfYDisplays", displays.size(), int(on), int(displays.size())));
}

Element* Page::FullscreenCard()
{
    // Any option other than AllMonitors counts as never, both here and in ChooseFullscreen, so
    // exactly one of the two cards is selected.
    const bool all = Snapshot().ShowInFullscreen == FullscreenOption::AllMonitors;
    auto* choices = new Grid;
    choices->Columns({Star, Star}).ColumnSpacing(10);
    fullscreenAll_ = &choices->Add<ChoiceCard>(
        Glyphs::TVMonitor, Strings::Get("AllDisplays"), Strings::Get("FullscreenAllDescription"), all,
        [page = shared_from_this()] { page->ChooseFullscreen(FullscreenOption::AllMonitors); });
    fullscreenNever_ = &choices->Add<ChoiceCard>(
        Glyphs::Hide, Strings::Get("Never"), Strings::Get("HideInFullscreen"), !all,
        [page = shared_from_this()] { page->ChooseFullscreen(FullscreenOption::Never); });
    // Moves the second card into the second column; the first keeps the default cell.
    fullscreenNever_->SetGridCell(0, 1);
    return SettingsUI::Card(Strings::Get("Fullscreen"), Strings::Get("FullscreenInfo"),
                            {SettingsUI::Block(choices)});
}

// The cards do not select themselves on a tap, so both are set here after the write. Each is
// checked on its own because either may be gone.
void Page::ChooseFullscreen(FullscreenOption option)
{
    Write(services_.Store, [&](GeneralSettings& s) { s.ShowInFullscreen = option; });
    if (fullscreenAll_)
        fullscreenAll_->SetSelected(option == FullscreenOption::AllMonitors);
    if (fullscreenNever_)
        fullscreenNever_->SetSelected(option != FullscreenOption::AllMonitors);
}

Element* Page::HandleCard()
{
    const GeneralSettings& settings = Snapshot();
    // The handlers below capture the store by reference and not the page, so the store must
    // outlive these controls.
    SettingsStore& store = services_.Store;
    // Each size reads the record anew, so that a width change keeps the height in force and the reverse.
    auto* width = new SliderWithValue(
        30, 250, 16, settings.HandleSize.Width,
        [&store](double value) { Write(store, [&](GeneralSettings& s) { s.HandleSize.Width = value; }); }, 220);
    auto* height = new SliderWithValue(
        1, 32, 1, settings.HandleSize.Height,
        [&store](double value) { Write(store, [&](GeneralSettings& s) { s.HandleSize.Height = value; }); },
        220);
    auto* transparent = new MacSwitch(settings.TransparentHandle);
    transparent->Toggled.Add(
        [&store](bool on) { Write(store, [&](GeneralSettings& s) { s.TransparentHandle = on; }); });

    // A slider and its value box share one name. It starts with the card's title, because the bare
    // word for width or height would not say what is being measured.
    const QString widthName = Strings::Get("HandleCard") + " " + Strings::Get("Width");
    const QString heightName = Strings::Get("HandleCard") + " " + Strings::Get("Height");
    width->Slider().AccessibleName(widthName);
    width->ValueBox().AccessibleName(widthName);
    height->Slider().AccessibleName(heightName);
    height->ValueBox().AccessibleName(heightName);
    transparent->AccessibleName(Strings::Get("TransparentHandler"));

    return SettingsUI::Card(Strings::Get("HandleCard"), Strings::Get("ScreensWithoutVorleInfo"),
                            {SettingsUI::Row(Strings::Get("Width"), Strings::Get("WidthDescription"), width),
                             SettingsUI::Row(Strings::Get("Height"), Strings::Get("HeightDescription"), height),
                             SettingsUI::Row(Strings::Get("TransparentHandler"),
                                             Strings::Get("TransparentHandlerDescription"), transparent)});
}

} // namespace

// Example with A and B on and C off: switching A gives Custom with B alone, while switching C puts
// all three on and gives All with an empty list. With only A on, switching A empties the list and
// gives nothing.
std::optional<DisplayChoice> Toggle(std::span<const OverlayManager::DisplayInfo> displays, const QString& id)
{
    QStringList on;
    // The list is rebuilt from the connected displays that are on, not from the stored selection.
    // Identifiers that occur twice are kept once.
    for (const auto& display : displays)
        if (display.IsOn && !on.contains(display.Id))
            on.append(display.Id);
    if (on.contains(id))
        on.removeAll(id);
    else
        on.append(id);
    if (on.isEmpty())
        return std::nullopt;
    // A full set is stored as All rather than as a list that happens to name every display.
    const bool all =
        std::ranges::all_of(displays, [&](const auto& display) { return on.contains(display.Id); });
    if (all)
        return DisplayChoice{.Selection = DisplaySelection::All};
    return DisplayChoice{.Selection = DisplaySelection::Custom, .Selected = on};
}

void ToggleDisplay(const Services& services, const QString& id)
{
    const auto displays = services.Displays();
    // No value means that this would switch off the last display; the settings then stay as they
    // are.
    const auto choice = Toggle(displays, id);
    if (!choice)
        return;
    Write(services.Store, [&](GeneralSettings& s) {
        s.EnableOnNonVorleScreens = true;
        s.DisplaySelection = choice->Selection;
        s.SelectedDisplays = choice->Selected;
    });
}

CardBuilders Build(Services services)
{
    // shared_from_this in the card methods works only for an object owned by a shared_ptr, hence
    // make_shared. Each builder keeps a copy, so the page lives until the last builder and the
    // last handler holding it are gone.
    auto page = std::make_shared<Page>(std::move(services));
    return {[page] { return page->DisplaysCard(); }, [page] { return page->FullscreenCard(); },
            [page] { return page->HandleCard(); }};
}

CardBuilders Build(const SettingsContext& context)
{
    // Only the pointer is captured, not the context, which may be gone when a card asks for the
    // displays. The overlay manager, when there is one, must outlive the page.
    OverlayManager* overlays = context.Overlays;
    return Build(Services{.Store = context.Store, .Displays = [overlays] {
                              return overlays ? overlays->Displays()
                                              : std::vector<OverlayManager::DisplayInfo>{};
                          }});
}

} // namespace VorleQuib::DisplaysPane

namespace VorleQuib {

// The temporary builders are destroyed on return; from then on the handlers inside the cards keep
// the page alive.
std::vector<Element*> SettingsPanes::Displays(const SettingsContext& context)
{
    return BuildAll(DisplaysPane::Build(context));
}

} // namespace VorleQuib
