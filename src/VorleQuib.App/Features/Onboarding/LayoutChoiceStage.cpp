/*
 * Builds the row of tappable cards for the tour's two choice pages. BuildLayout and BuildOpening
 * turn a pair of enum values into options whose closures read and write the general settings, and
 * Build lays such a list out as cards with a preview, a radio mark and a name. The settings are
 * the one record of the choice: a tap writes them, and then the cards are restyled from what the
 * settings say. The tap handlers share one list of entries. The returned stop function holds plain
 * pointers to the previews, so it has to run while they still exist.
 */
#include "VorleQuib.App/Features/Onboarding/LayoutChoiceStage.h"

#include "VorleQuib.App/Features/Onboarding/LayoutPreviewView.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/PaneParts.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <memory>

namespace VorleQuib::LayoutChoiceStage {

namespace {

using Visuals::White;
using H = HorizontalAlignment;
using V = VerticalAlignment;

const QColor Accent = QColor::fromRgba(0xFF3D94FF);

/// A choice card; assistive technology reads "selected" as the value of the chosen one.
class ChoiceCard : public BorderOf<ChoiceCard> {
public:
    bool Selected = false;
    QString AccessibleValue() const override { return Selected ? QStringLiteral("selected") : QString(); }
};

// Ties an option to the elements that change with its selection. The pointers do not own; the
// elements live in the stage's tree.
struct Entry {
    Option Choice;
    ChoiceCard* Card;
    Border* Ring;
    Border* Dot;
};

// Asks each option afresh instead of being told which card was tapped, so the old choice loses its
// mark in the same pass in which the new one gains it.
void Mark(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        const bool selected = entry.Choice.Selected();
        entry.Card->Selected = selected;
        // The top byte is the alpha: 0x96 is 150 of 255, about 59 percent black behind the chosen
        // card, and 0x64 is 100, about 39 percent.
        entry.Card->BorderBrush(selected ? Brush(Accent) : White(0.12))
            .Background(QColor::fromRgba(selected ? 0x96000000 : 0x64000000));
        entry.Ring->BorderBrush(selected ? Brush(Accent) : White(0.4));
        // The dot is hidden by opacity and stays in the tree, so switching the choice rebuilds
        // nothing.
        entry.Dot->SetOpacity(selected ? 1 : 0);
    }
}

// Reads the store at each call, so a Selected closure sees changes made after it was built.
GeneralSettings General(SettingsStore& settings)
{
    return settings.Get<GeneralSettings>(SettingsPanes::GeneralKey);
}

} // namespace

LayoutPreviewOpening Opening(SettingsStore& settings)
{
    return General(settings).AlwaysOpenVorleOnHover ? LayoutPreviewOpening::Hover : LayoutPreviewOpening::Click;
}

Built BuildLayout(SettingsStore& settings)
{
    // Read once: both previews keep the gesture that was set when the page was built.
    const LayoutPreviewOpening opening = Opening(settings);
    std::vector<Option> options;
    for (const VorleLayoutStyle style : {VorleLayoutStyle::Pill, VorleLayoutStyle::Vorle}) {
        const bool pill = style == VorleLayoutStyle::Pill;
        // The closures hold the store by reference, so it must outlive the stage, but take the
        // loop's values by copy because those end with each pass.
        options.push_back({
            .Name = Strings::Get(pill ? "PillLayoutPill" : "Vorle"),
            .Preview = new LayoutPreviewView(style, opening, false),
            .Selected = [&settings, style] { return General(settings).LayoutStyle == style; },
            .Select =
                [&settings, style, pill] {
                    settings.Edit<GeneralSettings>(
                        SettingsPanes::GeneralKey,
                        [style](GeneralSettings& general) { general.LayoutStyle = style; });
                    Log::Info(QStringLiteral("onboarding: layout ") + (pill ? "Pill" : "Vorle"));
                },
        });
    }
    return Build(std::move(options));
}

Built BuildOpening(SettingsStore& settings)
{
    const VorleLayoutStyle style = General(settings).LayoutStyle;
    std::vector<Option> options;
    for (const LayoutPreviewOpening gesture : {LayoutPreviewOpening::Click, LayoutPreviewOpening::Hover}) {
        const bool hover = gesture == LayoutPreviewOpening::Hover;
        // Passing true keeps the two previews apart when animations are off: click then stops at
        // the hovered phase with a ring, while hover shows the open overlay.
        options.push_back({
            .Name = Strings::Get(hover ? "OnboardingOpenHover" : "OnboardingOpenClick"),
            .Preview = new LayoutPreviewView(style, gesture, true),
            .Selected = [&settings, gesture] { return Opening(settings) == gesture; },
            .Select =
                [&settings, hover] {
                    settings.Edit<GeneralSettings>(
                        SettingsPanes::GeneralKey,
                        [hover](GeneralSettings& general) { general.AlwaysOpenVorleOnHover = hover; });
                    Log::Info(QStringLiteral("onboarding: open on ") + (hover ? "Hover" : "Click"));
                },
        });
    }
    return Build(std::move(options));
}

Built Build(std::vector<Option> options)
{
    auto* stage = new Grid;
    stage->Height(430).VAlign(V::Top);
    auto& row =
        stage->Add<StackPanel>(Horizontal).Spacing(22).Align(H::Center, V::Center).Margin({0, 36, 0, 0});

    // Shared because the tap handlers outlive this call, and the first handler is made before the
    // list is full.
    auto entries = std::make_shared<std::vector<Entry>>();
    std::vector<LayoutPreviewView*> previews;
    for (Option& option : options) {
        auto* card = new ChoiceCard;
        card->Padding(Thickness(10)).CornerRadius(22).BorderThickness(2);
        card->SetAccessibleName(option.Name);
        card->SetAccessibleRole(AccessibleRole::ListItem);
        auto& content = card->Set<StackPanel>();
        content.Insert(*option.Preview);
        auto& label = content.Add<StackPanel>(Horizontal).Spacing(9).HAlign(H::Center).Margin({0, 12, 0, 4});
        auto& ring = label.Add<Border>().Size(18, 18).CornerRadius(9).BorderThickness(1.5).VAlign(V::Center);
        auto& dot = ring.Set<Border>().Size(9, 9).CornerRadius(4.5).Background(Accent).Centered();
        label.Add<TextBlock>(option.Name)
            .Family(SettingsTheme::TextFont)
            .Size(15)
            .Weight(QFont::DemiBold)
            .Foreground(White(1))
            .VAlign(V::Center)
            .MaxWidth(270)
            .Trimmed();
        // The size before the push is this card's index: 0 for the first, 1 for the second. An
        // index stays valid when a later push_back moves the entries, which a reference would not.
        const std::size_t index = entries->size();
        card->OnTap([entries, index] {
            const Entry& entry = (*entries)[index];
            // A tap on the chosen card makes no settings edit and no log line.
            if (!entry.Choice.Selected())
                entry.Choice.Select();
            Mark(*entries);
        });
        if (auto* preview = dynamic_cast<LayoutPreviewView*>(option.Preview))
            previews.push_back(preview);
        // The option is moved away here, so its name had to be read for the label and the
        // accessible name before this.
        entries->push_back({std::move(option), card, &ring, &dot});
        row.Insert(*card);
    }
    // The cards were built without border colour or background, so this first pass gives them
    // their look.
    Mark(*entries);

    // The previews belong to the stage, which the window clears before it calls this; the stop runs first.
    return {stage, [previews] {
                for (LayoutPreviewView* preview : previews)
                    preview->Stop();
            }};
}

} // namespace VorleQuib::LayoutChoiceStage
