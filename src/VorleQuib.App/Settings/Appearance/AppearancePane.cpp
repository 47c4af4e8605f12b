/*
 * Builds the cards of the Appearance page and ties their controls to the general settings. Build
 * makes one shared Page, whose card builders create the controls on demand from a single snapshot
 * of the settings. After that, a control's handler goes through Write, which updates the store and
 * then runs a preview if it was given one. Restoring the defaults also runs the other way: it
 * writes, reads the store back and puts the values into those sliders, segments and switches that
 * still exist.
 */
#include "VorleQuib.App/Settings/Appearance/AppearancePane.h"

#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Settings/Appearance/AppearanceSlider.h"
#include "VorleQuib.App/Settings/Appearance/StyleOption.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PaneParts.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"

#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include <QPointer>

namespace VorleQuib::AppearancePane {
namespace {

using SettingsPanes::GeneralKey;

/// What the cards of one page share: the settings they start from and the controls that a choice or the reset
/// restyles. The controls' handlers keep it alive.
class Page : public std::enable_shared_from_this<Page> {
public:
    explicit Page(Services services) : services_(std::move(services)) {}

    Element* LayoutCard();
    Element* MenuCard();
    Element* InterfaceCard();

private:
    // Reads the store at the first call and keeps the result, so that the cards start from the
    // same settings whichever is built first. Only RestoreDefaults replaces it. The reference is
    // for use while a card is being built; handlers capture the page instead.
    const GeneralSettings& Snapshot()
    {
        if (!snapshot_)
            snapshot_ = services_.Store.Get<GeneralSettings>(GeneralKey);
        return *snapshot_;
    }

    /// Writes one change at once, then shows it with `preview` when there is one.
    void Write(const std::function<void(GeneralSettings&)>& change, const std::function<void()>& preview)
    {
        // The change is applied to the settings that Update hands over, not to the snapshot, so
        // only the field that `change` touches differs from them. The lambda holds `change` by
        // reference and therefore has to run before Update returns.
        services_.Store.Update<GeneralSettings>(GeneralKey, [&](GeneralSettings settings) {
            change(settings);
            return settings;
        });
        // Comes after the update, so that the preview shows the new value. An empty function is
        // normal here: there are no overlays, or the caller wants no preview. Calling it untested
        // would throw.
        if (preview)
            preview();
    }

    Element* LayoutStyleGroup();
    Element* SpeedGroup();
    Element* SizeGroup();
    Element* ResetGroup();

    void ChooseLayout(VorleLayoutStyle style);
    void RestoreDefaults();

    Services services_;
    std::optional<GeneralSettings> snapshot_;
    // These pointers do not own the controls. Each is null until its card is built and again once
    // the control is destroyed, so every use tests it first. Because the handlers own the page,
    // owning pointers here would close a cycle that keeps both alive.
    QPointer<StyleOption> cutOut_, pill_;
    QPointer<AppearanceSlider> width_, height_;
    QPointer<Segmented> speed_, dockStyle_;
    QPointer<MacSwitch> labels_;
    QPointer<SliderWithValue> padding_;
};

Element* Page::LayoutCard()
{
    auto* groups = SettingsPanes::Stack(18, {LayoutStyleGroup(), SpeedGroup(), SizeGroup(), ResetGroup()});
    groups->Margin({0, 6, 0, 6});
    return SettingsUI::Card(Strings::Get("PillLayoutCard"), Strings::Get("VorleStyleInfo"),
                            {SettingsUI::Block(groups)});
}

// Any style other than Pill marks the first option as selected, here as in ChooseLayout, so
// exactly one of the two is marked.
Element* Page::LayoutStyleGroup()
{
    const bool pill = Snapshot().LayoutStyle == VorleLayoutStyle::Pill;
    auto* options = new Grid;
    options->Columns({Star, Star}).ColumnSpacing(12);
    // shared_from_this works only because Build creates the page with make_shared; a Page made on
    // the stack would throw here.
    cutOut_ = &options->Add<StyleOption>(
        Strings::Get("Vorle"), StyleOption::MiniIsland(false), !pill,
        [page = shared_from_this()] { page->ChooseLayout(VorleLayoutStyle::Vorle); });
    pill_ =
        &options->Add<StyleOption>(Strings::Get("PillLayoutPill"), StyleOption::MiniIsland(true), pill,
                                   [page = shared_from_this()] { page->ChooseLayout(VorleLayoutStyle::Pill); });
    pill_->SetGridCell(0, 1);
    return SettingsPanes::Stack(8, {options, SettingsPanes::Caption(Strings::Get("PillLayoutInfo"))});
}

// The segment's index is the number of the enum value, so the order of the three labels must match
// the numbering of VorleOpenSpeed. Picking the third segment stores VorleOpenSpeed(2), and a page
// built later selects segment 2 from it. The handler uses PreviewOpening, since the speed shows
// only in the motion of opening.
Element* Page::SpeedGroup()
{
    auto* row = new Grid;
    row->Columns({Star, Auto});
    row->Insert(*SettingsUI::Text(Strings::Get("AnimationSpeed"), 13, QFont::DemiBold));
    speed_ = &row->Add<Segmented>(QStringList{Strings::Get("SpeedDefault"), Strings::Get("SpeedSlower"),
                                              Strings::Get("SpeedSlowest")},
                                  int(Snapshot().VorleOpenSpeed))
                  .Column(1)
                  .OnSelectionChanged([page = shared_from_this()](int index) {
                      page->Write([&](GeneralSettings& s) { s.VorleOpenSpeed = VorleOpenSpeed(index); },
                                  page->services_.PreviewOpening);
                  });
    return SettingsPanes::Stack(8, {row, SettingsPanes::Caption(Strings::Get("AnimationSpeedCaption"))});
}

Element* Page::SizeGroup()
{
    const GeneralSettings& settings = Snapshot();
    auto* sliders = new Grid;
    sliders->Columns({Star, Star}).ColumnSpacing(24);
    // The value is an offset with 0 as its standard: this slider goes from 24 below to 80 above,
    // in steps of 1. At 0 the badge shows the standard word, and a tap on the badge comes back to
    // 0 through the same handler.
    width_ = &sliders->Add<AppearanceSlider>(
        AppearanceSlider::Labels{Strings::Get("IslandWidth"), Strings::Get("Compact"), Strings::Get("Wide")},
        AppearanceSlider::Range{-24, 80, 1}, settings.IslandWidthOffset, 0,
        [page = shared_from_this()](double value) {
            page->Write([&](GeneralSettings& s) { s.IslandWidthOffset = value; }, page->services_.Preview);
        });
    height_ = &sliders->Add<AppearanceSlider>(
        AppearanceSlider::Labels{Strings::Get("IslandHeight"), Strings::Get("Compact"), Strings::Get("Tall")},
        AppearanceSlider::Range{-12, 24, 1}, settings.IslandHeightOffset, 0,
        [page = shared_from_this()](double value) {
            page->Write([&](GeneralSettings& s) { s.IslandHeightOffset = value; }, page->services_.Preview);
        });
    height_->SetGridCell(0, 1);
    return SettingsPanes::Stack(12, {SettingsUI::Text(Strings::Get("Size"), 13, QFont::DemiBold), sliders,
                                     SettingsPanes::Caption(Strings::Get("SizeCaption"))});
}

Element* Page::ResetGroup()
{
    auto* row = new StackPanel(Horizontal);
    row->Spacing(12);
    row->Insert(*SettingsUI::Button(Strings::Get("RestoreDefaults"), SettingsUI::ButtonKind::Secondary,
                                    [page = shared_from_this()] { page->RestoreDefaults(); }));
    row->Insert(
        SettingsPanes::Caption(Strings::Get("RestoreDefaultsCaption"))->VAlign(VerticalAlignment::Center));
    return row;
}

// As with the speed, the order of the four dock labels must match the numbering of
// NavigationDockStyle, because the index is cast straight to the enum and back. A label inserted
// in the middle would shift the meaning of stored choices.
Element* Page::MenuCard()
{
    const GeneralSettings& settings = Snapshot();
    auto* dockStyle = new Segmented({Strings::Get("MenuStyleCompact"), Strings::Get("MenuStyleIcons"),
                                     Strings::Get("MenuStyleInVorle"), Strings::Get("MenuStyleDots")},
                                    int(settings.NavigationDockStyle));
    dockStyle->HAlign(HorizontalAlignment::Left).OnSelectionChanged([page = shared_from_this()](int index) {
        page->Write([&](GeneralSettings& s) { s.NavigationDockStyle = NavigationDockStyle(index); },
                    page->services_.Preview);
    });
    dockStyle_ = dockStyle;

    auto* labels = new MacSwitch(settings.ShowFloatingMenuLabels);
    labels->AccessibleName(Strings::Get("ShowLabelInFloatingMenu"))
        .OnToggled([page = shared_from_this()](bool on) {
            page->Write([&](GeneralSettings& s) { s.ShowFloatingMenuLabels = on; }, page->services_.Preview);
        });
    labels_ = labels;

    return SettingsUI::Card(
        Strings::Get("MenuStyle"), Strings::Get("MenuStyleInfo"),
        {SettingsUI::Block(dockStyle), SettingsUI::Row(Strings::Get("ShowLabelInFloatingMenu"),
                                                       Strings::Get("ShowLabelInFloatingMenuInfo"), labels)});
}

Element* Page::InterfaceCard()
{
    auto* padding = new SliderWithValue(
        0, 32, 1, Snapshot().ContentPadding,
        [page = shared_from_this()](double value) {
            page->Write([&](GeneralSettings& s) { s.ContentPadding = value; }, page->services_.Preview);
        },
        220);
    // The row's title is a text of its own, so the slider and the value box each need the name for
    // assistive technology.
    padding->Slider().AccessibleName(Strings::Get("ContentPadding"));
    padding->ValueBox().AccessibleName(Strings::Get("ContentPadding"));
    padding_ = padding;
    return SettingsUI::Card(
        Strings::Get("Interface"), std::nullopt,
        {SettingsUI::Row(Strings::Get("ContentPadding"), Strings::Get("ContentPaddingDescription"), padding)});
}

// Stores the style without a preview, then sets both options, since choosing one has to clear the
// other: Pill gives false to `cutOut_` and true to `pill_`. The page can outlive its controls,
// hence the two tests.
void Page::ChooseLayout(VorleLayoutStyle style)
{
    Write([&](GeneralSettings& s) { s.LayoutStyle = style; }, {});
    if (cutOut_)
        cutOut_->SetSelected(style != VorleLayoutStyle::Pill);
    if (pill_)
        pill_->SetSelected(style == VorleLayoutStyle::Pill);
}

// The order matters: the defaults are written first, then the snapshot is read again, and the
// controls are filled from it. Controls whose card is not built yet are skipped and pick up the
// new snapshot when they are made.
void Page::RestoreDefaults()
{
    Write([](GeneralSettings& s) { s = s.WithDefaultAppearance(); }, {});
    // Every control shows what is now in force, and so do the cards built later.
    const GeneralSettings& now = *(snapshot_ = services_.Store.Get<GeneralSettings>(GeneralKey));
    for (const auto& [slider, value] :
         {std::pair{width_, now.IslandWidthOffset}, {height_, now.IslandHeightOffset}}) {
        if (!slider)
            continue;
        MacSlider& inner = slider->Slider();
        // A value outside the slider's range is shown at the nearest end, while the store keeps it
        // as it is: a width offset of 100 would show as 80. SetValue raises nothing, so the
        // clamped value is not written back, and the badge has to be refreshed after it.
        inner.SetValue(std::clamp(value, inner.Minimum(), inner.Maximum()));
        slider->UpdateBadge();
    }
    if (speed_)
        speed_->Select(int(now.VorleOpenSpeed));
    if (dockStyle_)
        dockStyle_->Select(int(now.NavigationDockStyle));
    if (labels_)
        labels_->Set(now.ShowFloatingMenuLabels, true);
    if (padding_)
        padding_->SetValue(now.ContentPadding);
    // One preview for the whole reset, run once the controls are up to date; the write above was
    // given none.
    if (services_.Preview)
        services_.Preview();
}

} // namespace

// Nothing is read or created until a builder runs. Each builder shares ownership of the page, and
// so do the handlers of the controls it makes, so the page lasts as long as any of them. A builder
// that runs again makes a new card, and the page's pointers then follow the newest controls.
CardBuilders Build(Services services)
{
    auto page = std::make_shared<Page>(std::move(services));
    return {[page] { return page->LayoutCard(); }, [page] { return page->MenuCard(); },
            [page] { return page->InterfaceCard(); }};
}

// Without overlays both preview functions stay empty, which Write and RestoreDefaults test for.
// The lambdas hold the bare pointer and Services holds a reference to the store, so both objects
// must outlive the page and its controls.
CardBuilders Build(const SettingsContext& context)
{
    OverlayManager* overlays = context.Overlays;
    Services services{.Store = context.Store};
    if (overlays) {
        services.Preview = [overlays] { overlays->Preview(); };
        services.PreviewOpening = [overlays] { overlays->PreviewOpening(); };
    }
    return Build(std::move(services));
}

} // namespace VorleQuib::AppearancePane

namespace VorleQuib {

std::vector<Element*> SettingsPanes::Appearance(const SettingsContext& context)
{
    return BuildAll(AppearancePane::Build(context));
}

} // namespace VorleQuib
