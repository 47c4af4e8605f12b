/*
 * Runs a tour one page at a time in a window laid out at a fixed design size. The constructor
 * builds the lasting layers once; after that, Render refills the stage host and the text panel
 * from index_ at each change of page. The back button, dots, skip link, primary button and arrow
 * keys all move through Go, which rejects targets outside the tour. A page's stage may come with a
 * stop callback, kept in stageStop_ and run before the next stage replaces it, on closing and on
 * destruction. Finish ends the tour and queues the close.
 */
#include "VorleQuib.App/Features/Onboarding/OnboardingWindow.h"

#include "VorleQuib.App/Features/Onboarding/LayoutChoiceStage.h"
#include "VorleQuib.App/Features/Onboarding/OnboardingStages.h"
#include "VorleQuib.App/Features/Productivity/PanelWindow.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Updates/InstalledCopy.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Layout/ViewBox.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

using Visuals::White;
using H = HorizontalAlignment;
using V = VerticalAlignment;

/// The wallpaper is decoded for the page at twice its width, the sharpest it is shown.
constexpr int WallpaperPixelWidth = 1640;

// Takes 0xAARRGGBB. fromRgba keeps the alpha byte, which QColor's own constructor from a QRgb
// ignores: 0x59000000 is black at 89/255, about 35 %, and would come out opaque there.
QColor Argb(quint32 argb)
{
    return QColor::fromRgba(argb);
}

/// A top-to-bottom black gradient with one stop per (opacity, offset).
Element* Shade(std::initializer_list<std::pair<double, double>> stops)
{
    // Runs from the top edge to the bottom one. Callers give the opacity first, while a stop
    // stores its offset first, so the pair is swapped below; an opacity of 0.72 becomes alpha 184.
    LinearGradient gradient{{0, 0}, {0, 1}, {}};
    for (const auto& [opacity, offset] : stops)
        gradient.Stops.push_back(
            {offset, QColor(0, 0, 0, std::clamp(int(std::nearbyint(opacity * 255)), 0, 255))});
    auto* shade = new Border;
    shade->Background(std::move(gradient)).HitTestVisible(false);
    return shade;
}

// Centred text that wraps at maxWidth. The line height follows the font size and is rounded to a
// whole unit: 14.5 gives 21.025, so 21.
TextBlock* Paragraph(const QString& text, double size, double opacity, double maxWidth)
{
    auto* paragraph = new TextBlock(text);
    paragraph->Family(Fonts::TextFamily)
        .Size(size)
        .LineHeight(std::nearbyint(size * 1.45))
        .Foreground(White(opacity))
        .TextAlign(TextAlignment::Center)
        .Wrap()
        .MaxWidth(maxWidth)
        .HAlign(H::Center);
    return paragraph;
}

// The width is fixed, so a long translation is trimmed inside the button instead of widening it.
Border* PrimaryButton(const QString& label, std::function<void()> action)
{
    auto* button = new Border;
    button->Size(230, 42)
        .CornerRadius(21)
        .Background(LinearGradient{{0, 0}, {0, 1}, {{0, Argb(0xFF3D94FF)}, {1, Argb(0xFF0A6BFA)}}})
        .BorderBrush(White(0.18))
        .BorderThickness(1)
        .HAlign(H::Center)
        .Margin({0, 28, 0, 0})
        .AccessibleName(label)
        .Role(AccessibleRole::Button);
    button->Set<TextBlock>(label)
        .Family(Fonts::TextFamily)
        .Size(15)
        .Weight(QFont::DemiBold)
        .Foreground(White(1))
        .Centered()
        .Trimmed()
        .Margin({12, 0, 12, 1});
    Visuals::OnHover(*button, [button](bool hovered) { button->SetOpacity(hovered ? 0.92 : 1); });
    // Given the same 230 by 42 as the button's size above; a change to one belongs in both.
    Visuals::ShrinkOnPress(*button, {230, 42}, 0.96);
    button->OnTap(std::move(action));
    return button;
}

// The glyph alone says nothing to a screen reader, so the label serves as accessible name as well
// as tooltip.
Border* CircleButton(char32_t glyph, const QString& label, std::function<void()> action)
{
    auto* button = new Border;
    button->Size(30, 30)
        .CornerRadius(15)
        .Background(Argb(0x59000000))
        .BorderBrush(White(0.12))
        .BorderThickness(1)
        .VAlign(V::Center)
        .AccessibleName(label)
        .ToolTip(label)
        .Role(AccessibleRole::Button);
    button->SetChild(OnboardingStages::Icon(glyph, 12, White(0.85)));
    Visuals::OnHover(
        *button, [button](bool hovered) { button->SetBackground(Argb(hovered ? 0x80000000 : 0x59000000)); });
    Visuals::ShrinkOnPress(*button, {30, 30}, 0.9);
    button->OnTap(std::move(action));
    return button;
}

Element* Hint(char32_t glyph, const QString& text)
{
    auto* hint = new StackPanel(Horizontal);
    hint->Spacing(7).HAlign(H::Center).Margin({40, 14, 40, 0});
    hint->Insert(*OnboardingStages::Icon(glyph, 12, White(0.55)));
    hint->Add<TextBlock>(text)
        .Family(Fonts::TextFamily)
        .Size(12)
        .Weight(QFont::Medium)
        .Foreground(White(0.55))
        .Wrap()
        .MaxWidth(640)
        .VAlign(V::Center);
    return hint;
}

} // namespace

// Build has to come before Render, which writes through the element pointers that Build sets. The
// first page is drawn without animation, so the direction passed here has no effect. pages_ is a
// reference: the vector behind it must outlive the window.
OnboardingWindow::OnboardingWindow(SettingsStore& settings, std::shared_ptr<StartupRegistration> startup)
    : settings_(settings), startup_(std::move(startup)), pages_(OnboardingTour::Pages())
{
    // LaunchAtLoginRow uses startup_ without a null check, so an omitted one is replaced before
    // any page is drawn.
    if (!startup_)
        startup_ = StartupRegistration::Create(InstalledCopy::StartingProgram());
    PanelWindow::DressFrame(*this, QStringLiteral("VorleQuib Pro"), "onboarding window icon");
    SetBackground(Argb(0xFF0E0C14));
    Build();
    PlaceOnActiveDisplay();
    Render(true, false);
}

// Covers a window destroyed without an accepted close. After a close this does nothing, as the
// callback has already been taken.
OnboardingWindow::~OnboardingWindow()
{
    StopStage();
}

// The layers share one grid cell and are added from back to front: wallpaper, two shades, stage,
// text, title bar. Moving one changes what it covers.
void OnboardingWindow::Build()
{
    root_ = &SetClient<ViewBox>().Set<Grid>().Size(DesignWidth, DesignHeight).Background(Argb(0xFF0E0C14));
    Grid& root = *root_;
    auto& wallpaper = root.Add<Image>().Stretch(Stretch::UniformToFill).Centered().HitTestVisible(false);
    wallpaper.SetSource(AppPaths::Asset("wallpaper.jpg"), WallpaperPixelWidth);
    // The first shade darkens the whole wallpaper. The second starts clear at 42 % of the height,
    // about 286 of 680, and deepens downwards to keep the white text at the bottom readable.
    root.Insert(*Shade({{0.55, 0}, {0.35, 0.35}, {0.5, 0.7}, {0.7, 1}}));
    root.Insert(*Shade({{0, 0.42}, {0.72, 0.68}, {0.88, 1}}));
    // Starts out closed to the pointer; Render opens it for pages whose stage takes input.
    stageHost_ = &root.Add<Grid>().HitTestVisible(false);
    // Anchored to the bottom, so a page with more text grows upwards over the stage.
    textPanel_ = &root.Add<StackPanel>().MaxWidth(820).Align(H::Center, V::Bottom);

    auto& titleBar = root.Add<Grid>().Height(48).VAlign(V::Top).Columns({Auto, Star});
    // index_ is read when the button is tapped, not now, so one handler serves every page.
    backButton_ = CircleButton(0xE76B, Strings::Get("OnboardingBack"), [this] { Go(index_ - 1); });
    backButton_->SetMargin({16, 0, 8, 0});
    titleBar.Insert(*backButton_);
    // Fills the title bar beside the back button. Handing just this strip to ExtendIntoTitleBar
    // keeps the button out of the drag area.
    auto& dragStrip = titleBar.Add<Border>().Background(Visuals::Clear).Column(1);

    // An element without size that takes the focus on loading, so key presses reach the handler on
    // the root before anything has been clicked.
    focusTarget_ = &root.Add<Border>().Size(0, 0).Focusable(true);
    root.OnKeyDown([this](KeyArgs& args) { OnKey(args); });
    root.OnLoaded([this] { focusTarget_->Focus(); });
    ExtendIntoTitleBar(dragStrip);
}

// Works in physical pixels throughout. For a work area of 1920 × 1040 at scale 1.5 the design
// needs 1230 × 1020; the height allows a factor of 977.6 / 1020 = 0.958, which gives 1179 × 978 at
// left 370, top 31. The 1.0 in the minimum keeps the page from growing past its design size on a
// large display.
PixelRect OnboardingWindow::Placement(const PixelRect& workArea, double scale)
{
    const double width = workArea.Width();
    const double height = workArea.Height();
    const double f =
        std::min({1.0, 0.94 * width / (scale * DesignWidth), 0.94 * height / (scale * DesignHeight)});
    const int w = int(std::nearbyint(f * scale * DesignWidth));
    const int h = int(std::nearbyint(f * scale * DesignHeight));
    const int left = workArea.Left + (workArea.Width() - w) / 2;
    const int top = workArea.Top + (workArea.Height() - h) / 2;
    return {left, top, left + w, top + h};
}

// Picks the display under the pointer, else the primary one. With no display at all the window
// keeps the geometry it has.
void OnboardingWindow::PlaceOnActiveDisplay()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setScreen(screen);
    // Qt places windows in device-independent pixels; the rule is one of the display's own pixels.
    const double ratio = screen->devicePixelRatio();
    const QRect area = screen->availableGeometry();
    // The far edges are computed as left + width because QRect::right() is one less than that.
    // Edges, not sizes, are rounded.
    const PixelRect work{int(std::lround(area.left() * ratio)), int(std::lround(area.top() * ratio)),
                         int(std::lround((area.left() + area.width()) * ratio)),
                         int(std::lround((area.top() + area.height()) * ratio))};
    const PixelRect placed = Placement(work, ratio);
    // Back to device-independent pixels with the same ratio: 1179 physical pixels at 1.5 become
    // 786.
    resize(int(std::lround(placed.Width() / ratio)), int(std::lround(placed.Height() / ratio)));
    move(int(std::lround(placed.Left / ratio)), int(std::lround(placed.Top / ratio)));
}

// Callers pass index_ - 1 or index_ + 1 unchecked and rely on this guard at both ends. Asking for
// the current page is dropped too, so its stage is not rebuilt.
void OnboardingWindow::Go(int index)
{
    if (index < 0 || index >= int(pages_.size()) || index == index_)
        return;
    // Taken before index_ is overwritten; Render needs it to choose the side the heading enters
    // from.
    const bool forward = index_ < index;
    index_ = index;
    Render(forward, true);
}

void OnboardingWindow::Primary()
{
    if (Page().Stage == OnboardingStage::AllSet)
        Finish();
    else
        Go(index_ + 1);
}

void OnboardingWindow::Finish()
{
    if (finished_)
        return;
    // Set before the event is raised, so a handler that calls Finish again returns at the check
    // above.
    finished_ = true;
    Finished.Raise();
    // Queued because the caller may be a tap or key handler of an element inside this window; the
    // close runs once control is back in the event loop.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void OnboardingWindow::StopStage()
{
    // The member is emptied before the callback runs, so each callback runs once, even if it leads
    // back here.
    if (auto stop = std::exchange(stageStop_, nullptr))
        stop();
}

// Everything in the stage host and text panel is made anew, so references to their children do not
// outlast a change of page.
void OnboardingWindow::Render(bool forward, bool animate)
{
    const OnboardingPage& page = Page();
    const bool allSet = page.Stage == OnboardingStage::AllSet;
    backButton_->SetCollapsed(index_ == 0 || allSet);
    stageHost_->SetHitTestVisible(page.HasInteractiveStage());

    // Must precede the Clear below: the old stage is stopped while its elements are still in
    // place.
    StopStage();
    Element* stage = nullptr;
    if (page.Stage == OnboardingStage::OpenChoice || page.Stage == OnboardingStage::LayoutChoice) {
        auto built = page.Stage == OnboardingStage::OpenChoice ? LayoutChoiceStage::BuildOpening(settings_)
                                                               : LayoutChoiceStage::BuildLayout(settings_);
        // The two choice pages bring a stop callback along with the element; the still
        // illustrations in the other branch have none, which leaves stageStop_ empty.
        stage = built.Stage;
        stageStop_ = std::move(built.Stop);
    } else {
        stage = OnboardingStages::Build(page.Stage);
    }
    stageHost_->Clear();
    stageHost_->Insert(*stage);

    textPanel_->Clear();
    if (!allSet)
        textPanel_->Insert(*Dots());
    // Title and paragraph share one panel so that they slide and fade as a unit.
    auto& heading = textPanel_->Add<StackPanel>().Spacing(10).Margin({48, 22, 48, 0});
    heading.Add<TextBlock>(Strings::Get(page.TitleKey))
        .Family(Fonts::DisplayFamily)
        .Size(27)
        .Weight(QFont::Bold)
        .LetterSpacing(-11)
        .Foreground(White(1))
        .TextAlign(TextAlignment::Center)
        .Wrap()
        .HAlign(H::Center);
    heading.Insert(*Paragraph(Strings::Get(page.DescriptionKey), 14.5, 0.78, 600));
    if (page.Stage == OnboardingStage::LaunchAtLogin)
        textPanel_->Insert(*LaunchAtLoginRow());
    const QString label = Strings::Get(index_ == 0 ? "OnboardingTakeTour"
                                       : allSet    ? "OnboardingStart"
                                                   : "OnboardingContinue");
    textPanel_->Insert(*PrimaryButton(label, [this] { Primary(); }));
    if (index_ == 0) {
        auto& skip = textPanel_->Add<TextBlock>(Strings::Get("OnboardingSkipTour"))
                         .Family(Fonts::TextFamily)
                         .Size(12.5)
                         .Weight(QFont::Medium)
                         .Foreground(White(0.55))
                         .HAlign(H::Center)
                         .Margin({0, 12, 0, 0})
                         .Role(AccessibleRole::Link);
        Visuals::OnHover(skip, [&skip](bool hovered) { skip.SetForeground(White(hovered ? 0.85 : 0.55)); });
        // Skips ahead to the layout choice, not to the end, so that page and those after it are
        // still shown.
        skip.OnTap([this] { Go(OnboardingTour::LayoutChoiceIndex()); });
    }
    if (allSet) {
        textPanel_->Insert(*Hint(0xE7F4, Strings::Get("OnboardingBackgroundHint")));
        textPanel_->Insert(*Hint(0xE72C, Strings::Get("OnboardingReplayHint")));
    }
    // The first and closing pages carry extra lines below the button, so they sit closer to the
    // bottom edge.
    textPanel_->SetMargin({0, 0, 0, index_ == 0 || allSet ? 26.0 : 40.0});

    // Without animation nothing needs setting, as the new elements already stand in their final
    // state.
    if (animate && !ProductivityUI::ReduceMotion()) {
        stage->SetOpacity(0);
        Visuals::FadeTo(*stage, 1, 0.35);
        // Going forward, the heading starts 28 to the right and settles at 0; going back, it
        // starts 28 to the left.
        Animator::Set(heading, AnimatedProperty::TranslationX, forward ? 28 : -28);
        Animator::Spring(heading, AnimatedProperty::TranslationX, 0, SpringMotion{0.6, 0.88});
        heading.SetOpacity(0);
        Visuals::FadeTo(heading, 1, 0.3);
    }
}

Element* OnboardingWindow::Dots()
{
    auto* dots = new StackPanel(Horizontal);
    dots->Spacing(6).HAlign(H::Center);
    for (const int page : OnboardingTour::IndicatorPages()) {
        const bool current = page == index_;
        // The padding enlarges the tap area: the dot is 6 high, its target 14.
        auto& dot = dots->Add<Border>().Padding({0, 4, 0, 4}).Background(Visuals::Clear);
        dot.Set<Border>().Size(current ? 22 : 6, 6).CornerRadius(3).Background(White(current ? 0.95 : 0.3));
        dot.OnTap([this, page] { Go(page); });
    }
    return dots;
}

Element* OnboardingWindow::LaunchAtLoginRow()
{
    auto* row = new Border;
    row->Width(560)
        .Margin({0, 24, 0, 12})
        .Padding({16, 12, 16, 12})
        .CornerRadius(12)
        .Background(Argb(0x6E000000))
        .BorderBrush(White(0.1))
        .BorderThickness(1)
        .HAlign(H::Center);
    auto& grid = row->Set<Grid>().ColumnSpacing(14).Columns({Auto, Star, Auto});
    grid.Insert(*OnboardingStages::Icon(0xE7E8, 15, White(0.9)));
    grid.Add<TextBlock>(Strings::Get("LaunchAtLogin"))
        .Family(Fonts::TextFamily)
        .Size(14)
        .Weight(QFont::DemiBold)
        .Foreground(White(1))
        .VAlign(V::Center)
        .Trimmed()
        .Column(1);
    // Read at each showing of the page, so a change made elsewhere meanwhile is picked up. A
    // failed reading is logged and the switch still appears.
    const StartupRegistration::Reading state = startup_->Read();
    if (!state.Error.isEmpty())
        Log::Info("onboarding: launch at login unreadable: " + state.Error);
    auto& toggle = grid.Add<MacSwitch>(state.Enabled);
    toggle.AccessibleName(Strings::Get("LaunchAtLogin")).Column(2).VAlign(V::Center);
    toggle.OnToggled([this, &toggle](bool on) {
        if (startup_->SetEnabled(on))
            return;
        Log::Info("onboarding: launch at login not changed: " + startup_->LastError());
        // The switch shows what the system holds, not what was asked for.
        toggle.Set(startup_->IsEnabled(), true);
    });
    return row;
}

// Keys not listed return before Handled is set and stay free for others. Left on the first page
// counts as handled although Go refuses the move.
void OnboardingWindow::OnKey(KeyArgs& args)
{
    const bool allSet = Page().Stage == OnboardingStage::AllSet;
    switch (args.Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Primary(); break;
    case Qt::Key_Escape: Finish(); break;
    case Qt::Key_Left: Go(index_ - 1); break;
    case Qt::Key_Right:
        // Right does not end the tour: on the closing page it is left unhandled, while Return and
        // Enter finish.
        if (allSet)
            return;
        Go(index_ + 1);
        break;
    default: return;
    }
    args.Handled = true;
}

void OnboardingWindow::closeEvent(QCloseEvent* event)
{
    // The base class decides first. If it refuses the close, the window stays and its stage must
    // keep running.
    TitleBarWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The stage stays in the tree, which goes with the window: taken out now, it would wait for a later turn
    // that a closing program never has.
    StopStage();
    Closed.Raise();
}

} // namespace VorleQuib
