#include "VorleQuib.App/Settings/Kit/MacSlider.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PaneParts.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Diagnostics/FrameClock.h"
#include "VorleQuib.Ui/Animation/Animator.h"

#include "VorleQuib.Ui/Fixtures.h"

#include <QMenu>

namespace VorleQuib {
namespace {

using Testing::Window;

void Tap(Window& window, const Element& element)
{
    window.Click(element.RootBounds().center());
}

bool SettleSprings()
{
    std::int64_t now = FrameClock::Now();
    for (int i = 0; i < 600 && Animator::IsRunning(); ++i)
        Animator::OnFrame(now += 166'667);
    return !Animator::IsRunning();
}

int Dividers(const StackPanel& card)
{
    auto* container = static_cast<Border*>(card.Children().back());
    int count = 0;
    for (Element* child : container->Child()->Children())
        count += child->Height() == 1 ? 1 : 0;
    return count;
}

TEST(PaneParts, APageThatFailsPartWayLeavesNoCardBehind)
{
    std::vector<QPointer<Element>> built;
    const auto card = [&] {
        auto* made = new Border;
        built.emplace_back(made);
        return made;
    };
    const SettingsPanes::CardBuilders page = {card, card,
                                              [&]() -> Element* { throw std::runtime_error("no data"); }, card};
    EXPECT_THROW(SettingsPanes::BuildAll(page), std::runtime_error);
    ASSERT_EQ(built.size(), 2u);
    for (const QPointer<Element>& made : built)
        EXPECT_TRUE(made.isNull()) << "a card made before the failure is deleted";

    const std::vector<Element*> whole = SettingsPanes::BuildAll({card, card});
    EXPECT_EQ(whole.size(), 2u);
    for (Element* made : whole)
        delete made;
}

TEST(SettingsUI, CardsPutOneHairlineBetweenEachTwoRows)
{
    StackPanel* empty = SettingsUI::Card(QStringLiteral("Caption"), std::nullopt, {});
    ASSERT_EQ(empty->Children().size(), 2u) << "caption and container";
    EXPECT_EQ(Dividers(*empty), 0);

    std::vector<Element*> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(SettingsUI::Row(QString("Row %1").arg(i), std::nullopt, new MacSwitch));
    StackPanel* card = SettingsUI::Card(std::nullopt, QStringLiteral("ignored"), rows);
    ASSERT_EQ(card->Children().size(), 1u) << "no caption without a title";
    EXPECT_EQ(Dividers(*card), 2);
    auto* list = static_cast<Border*>(card->Children().back())->Child();
    EXPECT_EQ(list->Children().front(), rows[0]) << "no hairline above the first row";
    EXPECT_EQ(list->Children().back(), rows[2]) << "none below the last";
    delete empty;
    delete card;
}

TEST(SettingsUI, LabelShowsTheInfoGlyphOnlyWhenGivenAndItsTipOnlyWithText)
{
    const struct {
        std::optional<QString> Info;
        std::size_t Children;
        QString Tip;
    } cases[] = {{std::nullopt, 1, {}}, {QString(""), 2, {}}, {QString("More"), 2, "More"}};
    for (const auto& [info, children, tip] : cases) {
        std::unique_ptr<StackPanel> label(SettingsUI::Label("Title", info, 13));
        ASSERT_EQ(label->Children().size(), children);
        if (children == 2) {
            EXPECT_EQ(label->Children()[1]->ToolTipText(), tip);
            if (!tip.isEmpty()) {
                EXPECT_EQ(label->Children()[1]->ToolTipMaxWidth(), 260);
            }
        }
    }
}

TEST(SettingsUI, AButtonKeepsItsTapFromTheRowAndALinkPassesItOn)
{
    Window window(400, 200);
    QStringList ran;
    auto& row = window.Root.Add<StackPanel>().Background(Brush::Transparent());
    row.OnTap([&](TapArgs&) { ran << "row"; });
    Border* button =
        SettingsUI::Button("Delete", SettingsUI::ButtonKind::Destructive, [&] { ran << "button"; });
    button->HAlign(HorizontalAlignment::Left);
    row.Insert(*button);
    TextBlock* link = SettingsUI::Link("Learn more", [&] { ran << "link"; });
    link->HAlign(HorizontalAlignment::Left);
    row.Insert(*link);
    window.Layout();

    EXPECT_EQ(*button->Background().Color(), SettingsTheme::WithAlpha(SettingsTheme::Destructive, 0.13));
    window.Move(button->RootBounds().center());
    EXPECT_EQ(*button->Background().Color(), SettingsTheme::WithAlpha(SettingsTheme::Destructive, 0.20));
    window.Press(button->RootBounds().center());
    EXPECT_DOUBLE_EQ(button->Opacity(), 0.78);
    window.Release(button->RootBounds().center());
    EXPECT_DOUBLE_EQ(button->Opacity(), 1);
    Tap(window, *link);
    EXPECT_EQ(ran, QStringList({"button", "link", "row"}));
    window.Move({390, 190});
    EXPECT_EQ(*button->Background().Color(), SettingsTheme::WithAlpha(SettingsTheme::Destructive, 0.13));
}

TEST(SettingsUI, ALongRowTitleIsCutAndKeepsTheControlInView)
{
    Window window(240, 80);
    auto* control = new MacSwitch;
    window.Root.Insert(*SettingsUI::Row(QString("A very long title ").repeated(6), std::nullopt, control));
    window.Layout();
    EXPECT_EQ(control->ActualWidth(), 36);
    EXPECT_LE(control->RootBounds().right(), 240);
}

TEST(MacSwitch, StartsWithoutMotionAndRaisesToggledOnlyForTaps)
{
    Window window(200, 100);
    auto& toggle = window.Root.Add<MacSwitch>(true);
    toggle.Centered();
    EXPECT_EQ(toggle.Knob().TranslationX(), 16);
    EXPECT_EQ(toggle.Fill().Opacity(), 1);
    EXPECT_FALSE(Animator::IsRunning());

    std::vector<bool> toggled;
    toggle.OnToggled([&](bool on) {
        toggled.push_back(on);
        EXPECT_TRUE(Animator::IsAnimating(toggle.Knob(), Animator::Property::TranslationX));
    });
    window.Layout();
    Tap(window, toggle);
    EXPECT_EQ(toggled, std::vector<bool>{false});
    ASSERT_TRUE(SettleSprings());
    EXPECT_EQ(toggle.Knob().TranslationX(), 0);
    EXPECT_EQ(toggle.Fill().Opacity(), 0);

    toggle.Set(true);
    EXPECT_EQ(toggled.size(), 1u);
    EXPECT_TRUE(toggle.IsOn());
}

TEST(MacSlider, DrawsADotUnderEveryStepForTwoToFiftyNineSteps)
{
    const struct {
        double Minimum, Maximum, Step;
        int Dots;
    } cases[] = {{8, 24, 1, 17}, {0, 100, 1, 0}, {5, 50, 5, 10},   {0, 2, 1, 3},
                 {0, 1, 1, 0},   {0, 32, 0, 0},  {30, 250, 16, 15}};
    for (const auto& [minimum, maximum, step, dots] : cases) {
        Testing::Room room({220, 26});
        auto& slider = room.Root->Add<MacSlider>(minimum, maximum, step, minimum, true);
        room.Layout();
        EXPECT_EQ(slider.TickCount(), dots) << minimum << ".." << maximum << " by " << step;
        if (dots > 0) {
            EXPECT_DOUBLE_EQ(slider.TickCentres().front().x(), 9);
            EXPECT_DOUBLE_EQ(slider.TickCentres().back().x(), 211);
            EXPECT_DOUBLE_EQ(slider.TickCentres().front().y(), 26 * 0.5 + 6);
        }
    }
    Testing::Room room({220, 26});
    EXPECT_EQ(room.Root->Add<MacSlider>(8, 24, 1, 8, false).TickCount(), 0) << "without tick marks";
    EXPECT_THROW(MacSlider(5, 4, 1, 4, false), std::invalid_argument);
}

TEST(MacSlider, PointerPicksSnappedValuesWithinTheRange)
{
    Window window(300, 120);
    auto& slider = window.Root.Add<MacSlider>(30, 250, 16, 30, true);
    slider.Width(220).Centered();
    window.Layout();
    std::vector<double> changes;
    slider.OnValueChanged([&](double value) { changes.push_back(value); });
    const QRectF box = slider.RootBounds();
    const double y = box.center().y();

    window.Press({box.right() - 1, y});
    window.Move({box.right() + 50, y}, Qt::LeftButton);
    window.Release({box.right() + 50, y});
    window.Press({box.left() + 1, y});
    window.Move({box.left() - 40, y}, Qt::LeftButton);
    window.Move({box.left() + 9 + 202 * 0.05, y}, Qt::LeftButton);
    window.Move({box.left() + 9 + 202 * 0.02, y}, Qt::LeftButton);
    window.Release({box.left(), y});
    EXPECT_EQ(changes, (std::vector<double>{250, 30, 46, 30})) << "the end is reachable off the step grid";
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_FALSE(slider.HasKeyboardFocus()) << "a press leaves the keyboard where it was";

    auto& empty = window.Root.Add<MacSlider>(5, 5, 1, 5, true);
    empty.Width(200).VAlign(VerticalAlignment::Top);
    window.Layout();
    EXPECT_EQ(empty.Thumb().RootBounds().left(), empty.RootBounds().left());
    bool raised = false;
    empty.OnValueChanged([&](double) { raised = true; });
    Tap(window, empty);
    EXPECT_FALSE(raised);
}

TEST(SliderWithValue, FormatsWholeNumbersRoundedHalfToEven)
{
    const struct {
        double Value;
        const char* Text;
    } cases[] = {{12.0, "12"}, {12.5, "12"}, {13.5, "14"}, {-6, "-6"}, {12345, "12345"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(SliderWithValue::Format(value), text) << value;
}

TEST(SliderWithValue, CommitsATypedValueClampedButNotSnapped)
{
    Window window(400, 120);
    std::vector<double> committed;
    auto& control = window.Root.Add<SliderWithValue>(8, 24, 1, 12, [&](double v) { committed.push_back(v); });
    control.Centered();
    window.Layout();
    EXPECT_EQ(control.Slider().TickCount(), 17);
    EXPECT_EQ(control.ValueBox().Text(), "12");

    const struct {
        const char* Typed;
        std::optional<double> Committed;
        double Value;
        const char* Shown;
    } cases[] = {
        {"12,5", std::nullopt, 12, "12"},
        {"word", std::nullopt, 12, "12"},
        {"", std::nullopt, 12, "12"},
        {" 1e1 ", 10, 10, "10"},
        {"999", 24, 24, "24"},
        {"12.4", 12.4, 12.4, "12"},
        {"-3", 8, 8, "8"},
    };
    for (const auto& [typed, expected, value, shown] : cases) {
        committed.clear();
        control.ValueBox().SetText(typed);
        control.ValueBox().Focus();
        window.Key(Qt::Key_Return);
        EXPECT_EQ(committed, expected ? std::vector<double>{*expected} : std::vector<double>{}) << typed;
        EXPECT_DOUBLE_EQ(control.Slider().Value(), value) << typed;
        EXPECT_EQ(control.ValueBox().Text(), shown) << typed;
    }

    committed.clear();
    const QRectF track = control.Slider().RootBounds();
    window.Click({track.right() - 1, track.center().y()});
    // Leaving the box commits its text once more, then the press on the track picks the end.
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(committed.back(), 24) << "a drag goes to the callback too";
    EXPECT_EQ(control.ValueBox().Text(), "24");
}

TEST(Segmented, SelectsOnTapAlsoTheSelectedOneAndSizesSegmentsToTheirTexts)
{
    Window window(500, 120);
    auto& choice = window.Root.Add<Segmented>(QStringList{"Compact", "Wide", "A much longer one"}, -1);
    choice.Centered();
    window.Layout();
    for (Border* segment : choice.Segments())
        EXPECT_TRUE(segment->Background().IsInvisible());

    std::vector<int> changes;
    choice.OnSelectionChanged([&](int index) { changes.push_back(index); });
    Tap(window, *choice.Segments()[1]);
    Tap(window, *choice.Segments()[1]);
    EXPECT_EQ(changes, (std::vector<int>{1, 1}));
    EXPECT_EQ(*choice.Segments()[1]->Background().Color(), SettingsTheme::Accent);
    EXPECT_TRUE(choice.Segments()[0]->Background().IsInvisible());

    choice.Select(0);
    EXPECT_EQ(changes.size(), 2u);
    for (Border* segment : choice.Segments()) {
        auto* text = static_cast<TextBlock*>(segment->Child());
        EXPECT_NEAR(segment->ActualWidth(), text->DesiredSize().width() + 24, 0.01);
    }
    EXPECT_GT(choice.Segments()[2]->ActualWidth(), choice.Segments()[1]->ActualWidth() + 40);
}

TEST(PopupButton, MenuChecksTheChosenLabelAndAChoiceShowsIt)
{
    Window window(400, 300);
    auto& button = window.Root.Add<PopupButton>(QStringList{"First", "Second", "Third"}, 0);
    button.Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    window.Layout();
    EXPECT_GE(button.ActualWidth(), 120);
    std::vector<int> changes;
    button.OnSelectionChanged([&](int index) { changes.push_back(index); });

    auto checks = [&] {
        QStringList checked;
        for (QAction* action : button.Menu()->NativeMenu()->actions())
            checked << QString(action->isChecked() ? "x" : "-");
        return checked.join("");
    };
    Tap(window, button);
    ASSERT_TRUE(button.Menu() && button.Menu()->IsOpen());
    EXPECT_EQ(checks(), "x--");
    QMenu& menu = *button.Menu()->NativeMenu();
    menu.setActiveAction(menu.actions()[2]);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, {});
    QCoreApplication::sendEvent(&menu, &enter);
    ASSERT_TRUE(WaitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(button.LabelElement().Text(), "Third");

    Tap(window, button);
    ASSERT_TRUE(button.Menu()->IsOpen());
    EXPECT_EQ(checks(), "--x");
    button.Menu()->Hide();
}

TEST(PopupButton, CutsALongLabelBeforeTheChevrons)
{
    Window window(200, 120);
    auto& button = window.Root.Add<PopupButton>(QStringList{QString("Very long choice ").repeated(5)}, 0);
    button.Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    button.Width(150);
    window.Layout();
    EXPECT_TRUE(button.LabelElement().IsTrimmed());
    EXPECT_LE(button.LabelElement().RootBounds().right(), button.RootBounds().right() - 8 - 12);
}

} // namespace
} // namespace VorleQuib
