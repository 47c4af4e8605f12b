// The focus-duration and task-timer buttons of the to-dos window.

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Todos/TodoWindow.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QLocale>

namespace VorleQuib {

namespace {

// The flyout lays these out in one row of six equal columns, so a change in their number needs the
// same change to the columns there. A value that ClampFocus would alter could never light up as
// chosen.
const std::vector<int> FocusPresets{10, 15, 25, 30, 45, 60};

} // namespace

// The button keeps no duration of its own: it reads through `get` and writes through `set`, so the
// same code serves a stored to-do or the detail sheet's unsaved edit. With 25 minutes, the row
// form reads "25m" and the other form uses the translated text.
Border* TodoWindow::DurationButton(std::function<int()> get, std::function<void(int)> set, bool rowForm)
{
    const double size = rowForm ? 11 : 10;
    TextBlock* label = ProductivityUI::Text({}, size, QFont::Medium, Visuals::White(0.82));
    label->TabularDigits();
    const auto refresh = [label, get, rowForm] {
        const int minutes = get();
        label->SetText(rowForm ? QString::number(minutes) + "m" : Strings::Format("PomodoroMinutes", minutes));
    };
    refresh();
    auto* button = new Border();
    button->Height(rowForm ? 28 : 25)
        .CornerRadius(7)
        .Background(Visuals::White(0.09))
        .Padding({rowForm ? 8.0 : 7.0, 0, rowForm ? 8.0 : 7.0, 0})
        .ToolTip(Strings::Get("TodosSetFocusDuration"))
        .AccessibleName(Strings::Get("TodosSetFocusDuration"))
        .Role(AccessibleRole::Button);
    auto& content = button->Set<StackPanel>(Horizontal).Spacing(4);
    content.Insert(*ProductivityUI::Icon(Glyphs::Recent, size, Visuals::White(0.82)))
        .VAlign(VerticalAlignment::Center);
    content.Insert(*label);
    QPointer<TextBlock> guard(label);
    ProductivityUI::Clickable(
        *button, 0, 0,
        [this, button, get, set, refresh, guard] {
            OpenDurationFlyout(*button, get, [set, refresh, guard](int minutes) {
                set(minutes);
                // `set` may redraw the rows and destroy this button with its label. `refresh`
                // holds the label as a plain pointer, so the guard has to be checked after the
                // write, not before.
                if (guard)
                    refresh();
            });
        },
        false);
    return button;
}

// Each change, by stepper or by preset, goes through `apply`, which clamps the value, hands it to
// `set`, and then updates the large number and the chips. Replacing `flyout_` destroys the flyout
// opened before, so there is one at a time.
void TodoWindow::OpenDurationFlyout(Element& anchor, std::function<int()> get, std::function<void(int)> set)
{
    flyout_ = std::make_unique<Flyout>();
    auto& content = flyout_->SetContent<StackPanel>().Spacing(12).Width(234);
    auto& top = content.Add<Grid>();
    auto& value = top.Add<StackPanel>().Spacing(1).Centered();
    auto& number = value.Add<TextBlock>()
                       .Size(31)
                       .Bold()
                       .Family(ProductivityUI::DisplayFont)
                       .TabularDigits()
                       .HAlign(HorizontalAlignment::Center);
    number.SetAccessibleName(Strings::Get("TodosFocusDuration"));
    value.Insert(*ProductivityUI::Text(Strings::Get("TodosMin"), 9, QFont::Medium, Visuals::White(0.55)))
        .HAlign(HorizontalAlignment::Center);

    struct Chip {
        Border* Box;
        TextBlock* Text;
        int Minutes;
    };
    // Shared and still empty when `apply` captures it. The loop over the presets fills it before
    // `apply` first runs at the end, so that first run already finds the chips to highlight.
    auto chips = std::make_shared<std::vector<Chip>>();
    auto apply = std::make_shared<std::function<void(int)>>();
    *apply = [get, set, &number, chips](int requested) {
        // Clamped before anything else uses it, so the stored value, the number and the highlight
        // agree. A step beyond a limit writes the limit again.
        const int minutes = TodoItem::ClampFocus(requested);
        set(minutes);
        number.SetText(QLocale().toString(minutes));
        for (const Chip& chip : *chips) {
            // A duration between presets leaves all chips plain: going from 25 to 26 dims the 25
            // chip and lights none, until 30 is reached.
            const bool chosen = chip.Minutes == minutes;
            chip.Box->SetBackground(Visuals::White(chosen ? 0.22 : 0.08));
            chip.Text->SetForeground(Visuals::White(chosen ? 1 : 0.65));
        }
    };
    const auto stepper = [&top, get, apply](char32_t glyph, int delta, const char* key,
                                            HorizontalAlignment side) {
        auto& button =
            top.Add<Grid>().Size(29, 29).CornerRadius(8).Background(Visuals::White(0.10)).HAlign(side);
        button.VAlign(VerticalAlignment::Center)
            .ToolTip(Strings::Get(key))
            .AccessibleName(Strings::Get(key))
            .Role(AccessibleRole::Button);
        button.Insert(*ProductivityUI::Icon(glyph, 12, Visuals::White(0.85))).Centered();
        // The current value is read at the click, not when the stepper is built, so clicks add up:
        // 25, 26, 27.
        ProductivityUI::Clickable(
            button, 29, 29, [get, apply, delta] { (*apply)(get() + delta); }, true);
    };
    stepper(Glyphs::Remove, -1, "TodosDecreaseDuration", HorizontalAlignment::Left);
    stepper(Glyphs::Add, 1, "TodosIncreaseDuration", HorizontalAlignment::Right);

    auto& presets = content.Add<Grid>().Columns({Star, Star, Star, Star, Star, Star}).ColumnSpacing(5);
    for (std::size_t i = 0; i < FocusPresets.size(); ++i) {
        const int minutes = FocusPresets[i];
        auto& chip =
            presets.Add<Border>().Height(26).CornerRadius(6).Background(Visuals::White(0.08)).Column(int(i));
        TextBlock* text =
            ProductivityUI::Text(QString::number(minutes), 10, QFont::Medium, Visuals::White(0.65));
        text->HAlign(HorizontalAlignment::Center);
        chip.SetChild(text);
        chip.AccessibleName(Strings::Format("PomodoroMinutes", minutes)).Role(AccessibleRole::Button);
        ProductivityUI::Clickable(
            chip, 0, 0, [apply, minutes] { (*apply)(minutes); }, false);
        chips->push_back({&chip, text, minutes});
    }
    // Shown before the first write, which draws the rows, and with them this button, anew.
    flyout_->SetPlacement(PopupPlacement::Below);
    flyout_->ShowAt(anchor);
    (*apply)(get());
}

// Draws the timer's state as it is now; the button does not follow later changes by itself. A
// running timer gives the pause glyph in orange, an expired one the refresh glyph, and a paused
// one or none at all the play glyph, the last three in blue.
Grid* TodoWindow::TimerButton(const TodoItem& item, bool rowForm)
{
    TodoTimers* timers = todos_.Timers();
    // Without a timer service the to-do counts as having no timer, and the button offers to start
    // one.
    const std::optional<TodoTimerStatus> timer = timers ? timers->TodoTimer(item.Id) : std::nullopt;
    const bool running = timer && timer->State == TimerState::Running;
    const bool expired = timer && timer->State == TimerState::Expired;
    const double side = rowForm ? 28 : 25;
    auto* button = new Grid();
    button->Size(side, side).CornerRadius(7).Background(Visuals::White(0.09)).Role(AccessibleRole::Button);
    const QString name = Strings::Get(running ? "TodosPauseTaskTimer" : "TodosStartTaskTimer");
    button->ToolTip(name).AccessibleName(name);
    button
        ->Insert(*ProductivityUI::Icon(running   ? Glyphs::Pause
                                       : expired ? Glyphs::Refresh
                                                 : Glyphs::Play,
                                       rowForm ? 11 : 10, running ? TimerOrange : AccentBlue))
        .Centered();
    // A completed to-do gets a dimmed button with no click handler, so its timer cannot be toggled
    // from here.
    if (item.IsCompleted) {
        button->SetOpacity(0.38);
    } else {
        ProductivityUI::Clickable(
            *button, 0, 0,
            [this, item] { Act("starting the to-do's timer", [&] { todos_.ToggleTimer(item); }); }, false);
    }
    return button;
}

} // namespace VorleQuib
