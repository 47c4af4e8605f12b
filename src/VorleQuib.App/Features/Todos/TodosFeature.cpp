/*
 * Registers the to-do list widget with the host and builds the rows of its options card. Register
 * hands over a factory, a width function and a settings builder, which the host calls later. Both
 * the width and the rows start from Read, and the controls write back through Change, so values
 * are clamped on the way in and on the way out. The rows show a snapshot taken when they are
 * built, while a change is applied to the settings the store passes in.
 */
#include "VorleQuib.App/Features/Todos/TodosFeature.h"

#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Productivity/SettingsStepper.h"
#include "VorleQuib.App/Features/Todos/TodoWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Todos/TodoActivity.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <cmath>

namespace VorleQuib {

namespace {

// Clamped again on reading, so that a stored value outside the limits does not reach the layout or
// the controls.
TodoListWidgetSettings Read(SettingsStore& store)
{
    return store.Get<TodoListWidgetSettings>(TodoListWidgetSettings::Key).Clamped();
}

// The change edits the settings handed over by the store, so fields it does not touch keep their
// stored values. Clamping comes after it, which lets callers assign raw control values.
void Change(SettingsStore& store, const std::function<void(TodoListWidgetSettings&)>& change)
{
    store.Update<TodoListWidgetSettings>(TodoListWidgetSettings::Key, [&](TodoListWidgetSettings settings) {
        change(settings);
        return settings.Clamped();
    });
}

QString DaysLabel(int days)
{
    // Zero stands for no archiving and has a text without a number; 1 takes the singular text and
    // 5 the plural one with 5 filled in.
    if (days == 0)
        return Strings::Get("TodosNever");
    return Strings::Format(days == 1 ? "TodosOneDay" : "TodosManyDays", days);
}

} // namespace

void TodosFeature::Register(FeatureHost& host)
{
    ProductivityServices::Initialize(host.Settings);
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new TodoWidget(context); };
    // Reads the settings on each call rather than capturing them, so a changed width counts the
    // next time the host asks.
    widget.Width = [](const WidgetSizing& sizing) {
        return Read(sizing.Settings).LayoutWidth() * GridPoint::CellSize;
    };
    widget.SettingsKeys = {TodoListWidgetSettings::Key};
    host.Widgets[QuibWidgetId::TodoList] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::TodoList] = &TodosFeature::BuildSettings;
}

// The callbacks below keep a reference to the store and run long after this returns, so the store
// must outlive the rows.
void TodosFeature::BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    SettingsStore& store = context.Store;
    const TodoListWidgetSettings settings = Read(store);

    add(SettingsUI::Row(Strings::Get("TodosWidth"), std::nullopt,
                        new SliderWithValue(3, 16, 1, settings.Size.Width.Value, [&store](double value) {
                            // The slider reports a double; it is rounded to the nearest whole
                            // width, so 7.6 is stored as 8.
                            Change(store, [value](auto& s) { s.Size.Width.Value = int(std::lround(value)); });
                        })));
    add(SettingsUI::Row(Strings::Get("TodosShowCompleted"), std::nullopt,
                        &(new MacSwitch(settings.ShowCompleted))->OnToggled([&store](bool on) {
                            Change(store, [on](auto& s) { s.ShowCompleted = on; });
                        })));

    QStringList blocks;
    // Must stay in step with the labels below: the selected segment's index is looked up here in
    // both directions. Medium, for example, is found at position 1, and a tap on segment 1 stores
    // Medium.
    const std::vector<TodoActivityBlockSize> order{TodoActivityBlockSize::Small, TodoActivityBlockSize::Medium,
                                                   TodoActivityBlockSize::Large};
    blocks << Strings::Get("TodosBlockSmall") << Strings::Get("TodosBlockMedium")
           << Strings::Get("TodosBlockLarge");
    const int selected = int(std::find(order.begin(), order.end(), settings.ActivityBlockSize) - order.begin());
    // Made before the activity switch, although added after it, because the switch's callback
    // needs both rows to hide or show them. The callback takes a copy of the order, which is a
    // local here.
    Grid* blockRow =
        SettingsUI::Row(Strings::Get("TodosActivityBlockSize"), std::nullopt,
                        &(new Segmented(blocks, selected))->OnSelectionChanged([&store, order](int index) {
                            Change(store, [&](auto& s) { s.ActivityBlockSize = order[std::size_t(index)]; });
                        }));
    Grid* colorRow = SettingsUI::Row(
        Strings::Get("TodosCompletionColor"), std::nullopt,
        new ColorSwatches(settings.ActivityCompletionColor, [&store](TodoActivityCompletionColor color) {
            Change(store, [color](auto& s) { s.ActivityCompletionColor = color; });
        }));
    blockRow->SetCollapsed(!settings.ShowActivity);
    colorRow->SetCollapsed(!settings.ShowActivity);
    // Guarded pointers, since the switch's callback must not touch a row that has already been
    // deleted. The setting is written in either case.
    QPointer<Grid> blockGuard(blockRow), colorGuard(colorRow);
    add(SettingsUI::Row(
        Strings::Get("TodosShowActivity"), std::nullopt,
        &(new MacSwitch(settings.ShowActivity))->OnToggled([&store, blockGuard, colorGuard](bool on) {
            if (blockGuard)
                blockGuard->SetCollapsed(!on);
            if (colorGuard)
                colorGuard->SetCollapsed(!on);
            Change(store, [on](auto& s) { s.ShowActivity = on; });
        })));
    add(blockRow);
    add(colorRow);
    add(SettingsUI::Row(
        Strings::Get("TodosAutoArchive"), Strings::Get("TodosAutoArchiveInfo"),
        new SettingsStepper(settings.AutoArchiveCompletedAfterDays, 0, 365, 1, &DaysLabel, [&store](int days) {
            Change(store, [days](auto& s) { s.AutoArchiveCompletedAfterDays = days; });
        })));
}

ColorSwatches::ColorSwatches(TodoActivityCompletionColor selected,
                             std::function<void(TodoActivityCompletionColor)> changed)
    : StackPanel(Horizontal), selected_(selected), changed_(std::move(changed))
{
    Spacing(8);
    Build();
}

// Runs from the constructor and again after each tap, so it empties the panel first. The check and
// ring follow selected_, which must therefore be set before the call.
void ColorSwatches::Build()
{
    Clear();
    for (TodoActivityCompletionColor color : EnumValues<TodoActivityCompletionColor>()) {
        const bool chosen = color == selected_;
        auto& cell = Add<Grid>().Size(21, 21).Background(Visuals::Clear);
        // Saturation and brightness are fixed, so the swatches differ in hue alone.
        const QColor fill = TodoActivityColors::ToColor(
            TodoActivityColors::HsbToRgb(TodoActivityColors::Hue(color), 0.66, 0.92));
        cell.Add<Ellipse>().Fill(fill).Stroke(SettingsTheme::White(chosen ? 0.95 : 0.2), chosen ? 2 : 1);
        if (chosen) {
            // Not hit-testable, so that a tap on the check mark still reaches the cell beneath it.
            cell.Add<FontIcon>(Glyphs::CheckMark, 9)
                .Family(SettingsTheme::IconFont)
                .Bold()
                .Foreground(QColor(0, 0, 0, 0xCC))
                .Centered()
                .HitTestVisible(false);
        }
        // Looked up on each build, as the pane's other texts are, so that a change of language reaches them.
        const QStringList names{Strings::Get("TodosColorGreen"), Strings::Get("TodosColorBlue"),
                                Strings::Get("TodosColorPurple"), Strings::Get("TodosColorOrange"),
                                Strings::Get("TodosColorPink")};
        // The enumerator's number is the index, so the names must follow the enum's order. A
        // number past the end gives an empty name rather than a failed access.
        const QString name = names.value(int(color));
        cell.ToolTip(name).AccessibleName(name).Role(AccessibleRole::Button);
        cell.OnTap([this, color] {
            selected_ = color;
            // Called without a check, so the constructor needs a non-empty callback. Tapping the
            // colour already chosen reports it again.
            changed_(color);
            // Rebuilding takes the tapped cell out; it goes on a later turn.
            Build();
        });
    }
}

} // namespace VorleQuib
