/*
 * Holds the result of the latest capture in one shared state and draws it as a card in the closed
 * overlay. Start has to run first: it makes the clock and registers the presenter, and Show does
 * nothing before it. Show stores the result, raises the activity and starts the clock; the clock's
 * Gone phase, a button or a click on the card leads to Dismiss, which clears the result again. The
 * presenter keeps no copy of the result, so its views read the shared state whenever they are made
 * or updated.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenshotActivity.h"

#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotParts.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

namespace {

// Clock is null until Start has run and then stays. An empty Current means that no card is up,
// while a Current without a Path means a failed capture.
struct State {
    bool Started = false;
    std::unique_ptr<PhaseClock> Clock;
    std::optional<CaptureResult> Current;
};

State& Shared()
{
    // Built at the first call, so nothing here depends on the order in which the program's globals
    // are set up.
    static State state;
    return state;
}

/// The current file as a screenshot, when it is still there.
std::optional<Screenshot> CurrentFile()
{
    // A failed capture has no path, and the user may have moved or deleted a saved file while its
    // card was still up.
    const auto& current = Shared().Current;
    if (!current || !current->Path || !QFileInfo::exists(*current->Path))
        return std::nullopt;
    // The time is that of this call, not the one at which the file was written.
    return Screenshot{*current->Path, QDateTime::currentDateTime()};
}

// The text starts empty; the card's Update fills it from the current result.
TextBlock* Line(double size, QFont::Weight weight, double opacity)
{
    return ActivityVisuals::Text({}, size, weight, Visuals::White(opacity));
}

// The caller puts the pill into a parent and gives it its tap handler. A radius of 12 on a height
// of 24 makes the ends half circles.
Border* Pill(const QString& text, char32_t glyph)
{
    auto* pill = new Border;
    pill->Height(24).CornerRadius(12).Padding({10, 0, 11, 0}).Background(Visuals::White(0.12));
    // The handlers live on the pill itself, so the pointer they capture is valid whenever they
    // run.
    pill->OnPointerEntered([pill](PointerArgs&) { pill->SetBackground(Visuals::White(0.22)); });
    pill->OnPointerExited([pill](PointerArgs&) { pill->SetBackground(Visuals::White(0.12)); });
    auto& row = pill->Set<StackPanel>(Orientation::Horizontal).Spacing(5).VAlign(VerticalAlignment::Center);
    row.Insert(*ActivityVisuals::Icon(glyph, 11, Visuals::White(0.9)));
    row.Insert(*ActivityVisuals::Text(text, 11, QFont::DemiBold, Visuals::White(0.92)));
    pill->AccessibleName(text);
    return pill;
}

} // namespace

const std::optional<CaptureResult>& ScreenshotActivity::Current()
{
    return Shared().Current;
}

Seconds ScreenshotActivity::ShownFor()
{
    const State& state = Shared();
    // Both are checked because the clock outlives each result: after a Dismiss it is still there,
    // but no time is reported.
    return state.Current && state.Clock ? state.Clock->Elapsed() : Seconds{};
}

void ScreenshotActivity::Start()
{
    State& state = Shared();
    // A second call leaves at once; otherwise it would replace the clock and register another
    // presenter.
    if (state.Started)
        return;
    state.Started = true;
    state.Clock = std::make_unique<PhaseClock>();
    // The clock is the receiver as well as the sender, so the connection ends with it. When the
    // timeline has run out, the same Dismiss clears the result as for a tap.
    QObject::connect(state.Clock.get(), &PhaseClock::PhaseChanged, state.Clock.get(), [] {
        if (Shared().Clock->Phase() == ActivityPhase::Gone)
            Dismiss();
    });
    LiveActivityCenter::Instance().Register(LiveActivity::ScreenshotResult,
                                            std::make_unique<ScreenshotResultPresenter>());
    LiveActivityCenter::Instance().Invalidate();
}

void ScreenshotActivity::Show(const CaptureResult& result)
{
    State& state = Shared();
    // Without Start there is no clock to end the card, so the result is dropped and not even
    // stored.
    if (!state.Started)
        return;
    // Set before the activity is shown and the overlay invalidated, because the presenter's views
    // read it from here.
    state.Current = result;
    LiveActivityCenter& center = LiveActivityCenter::Instance();
    center.Active().ReleaseHeldBack();
    center.Active().Show(LiveActivity::ScreenshotResult);
    state.Clock->Start(Timeline);
    center.Invalidate();
}

void ScreenshotActivity::Dismiss()
{
    State& state = Shared();
    // The clock is missing when Dismiss comes before Start. It is cancelled first so that a
    // timeline still running cannot end a later card early.
    if (state.Clock)
        state.Clock->Cancel();
    // With no result there is nothing to hide, so a repeated call, such as the one at the
    // program's stop, leaves the activity center alone.
    if (!state.Current)
        return;
    state.Current.reset();
    LiveActivityCenter::Instance().Active().Hide(LiveActivity::ScreenshotResult);
    LiveActivityCenter::Instance().Invalidate();
}

void ScreenshotActivity::Open()
{
    // When the file is gone nothing is opened, but the card still closes.
    if (const auto file = CurrentFile())
        ScreenshotParts::Open(*file);
    Dismiss();
}

void ScreenshotActivity::Reveal()
{
    // Falls back to closing the card alone in the same way as Open.
    if (const auto file = CurrentFile())
        ScreenshotParts::Reveal(*file);
    Dismiss();
}

ActivityFootprint ScreenshotResultPresenter::Footprint(const ClosedPill&)
{
    return {Wing, CardHeight};
}

// The answer follows the shared result, so it turns false as soon as Dismiss has cleared it.
bool ScreenshotResultPresenter::HasCompactView() const
{
    return Shared().Current.has_value();
}

std::unique_ptr<LiveActivityCompactView> ScreenshotResultPresenter::CreateCompactView(double)
{
    auto view = std::make_unique<LiveActivityCompactView>();
    const auto& current = Shared().Current;
    // The colour is chosen once, here. A missing result counts as not saved and gives the red
    // icon, like a failed capture.
    const bool saved = current && current->Path;
    view->View = ActivityVisuals::Icon(
        Glyphs::Camera, 15, ActivityVisuals::Brush(saved ? ActivityVisuals::Green : ActivityVisuals::Red, 1));
    return view;
}

// With Wing at 150 the sum comes to the pill's width plus 118: a pill of 200 gives 200 + 300 - 32
// - 136 - 14 = 318. The 32 is the left and right padding of 16 each in CreateViews, so a change to
// the columns or the padding there must be made here too.
double ScreenshotResultPresenter::TextWidth(const ClosedPill& pill)
{
    // The card is the pill and its two wings, less its padding, the thumbnail and the gap.
    return std::max(0.0, pill.Width + 2 * Wing - 32 - 136 - 14);
}

// Builds the card once, with empty texts, and leaves everything that depends on the result to
// Update. Update holds references to elements inside the card, so it may only run while the card
// exists.
std::unique_ptr<LiveActivityViews> ScreenshotResultPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();
    auto* card = new Grid;
    card->Columns({136, Star}).ColumnSpacing(14).Background(Visuals::Clear);
    auto* padded = new Border;
    padded->Padding({16, 6, 16, 16}).Background(Visuals::Clear);
    padded->SetChild(card);

    // 136 by 76.5 is a 16:9 frame. The picture and the failure panel share its one cell, and
    // Update collapses whichever does not apply.
    auto& frame = card->Add<Grid>().Size(136, 76.5).VAlign(VerticalAlignment::Top);
    auto& thumbnail =
        frame.Add<Border>().CornerRadius(10).Background(Visuals::White(0.06)).Outline(Visuals::White(0.28), 1);
    auto& image = thumbnail.Set<Image>().Stretch(Stretch::UniformToFill).Centered();
    auto& failure =
        frame.Add<Border>().CornerRadius(10).Background(ActivityVisuals::Brush(ActivityVisuals::Red, 0.12));
    failure.SetChild(
        ActivityVisuals::Icon(Glyphs::Warning, 26, ActivityVisuals::Brush(ActivityVisuals::Red, 1)));

    auto& texts = card->Add<StackPanel>().Column(1).Spacing(1).VAlign(VerticalAlignment::Center);
    auto& titleRow = texts.Add<StackPanel>(Orientation::Horizontal).Spacing(7);
    auto& badge = titleRow.Add<Grid>().Size(18, 18).VAlign(VerticalAlignment::Center);
    badge.Add<Ellipse>().Fill(ActivityVisuals::Brush(ActivityVisuals::Green, 1));
    badge.Insert(*ActivityVisuals::Icon(Glyphs::CheckMark, 10, Brush(QColor(0, 0, 0))));
    TextBlock& title = titleRow.Insert(*Line(14, QFont::DemiBold, 1));
    TextBlock& subtitle = texts.Insert(*Line(12, QFont::Medium, 0.78));
    TextBlock& detail = texts.Insert(*Line(11, QFont::Normal, 0.5));
    auto& actions = texts.Add<StackPanel>(Orientation::Horizontal).Spacing(6).Margin({0, 6, 0, 0});
    Border& open = actions.Insert(*Pill(Strings::Get("TrayOpen"), Glyphs::OpenInNewWindow));
    Border& reveal = actions.Insert(*Pill(Strings::Get("ScreenshotReveal"), Glyphs::FolderOpen));
    // The tap is marked as handled so that it does not count as a click on the card as well, which
    // would open the file a second time.
    open.OnTap([](TapArgs& args) {
        args.Handled = true;
        ScreenshotActivity::Open();
    });
    reveal.OnTap([](TapArgs& args) {
        args.Handled = true;
        ScreenshotActivity::Reveal();
    });

    // The path whose picture was asked for last. It is shared, like the stop source, so that every
    // copy of the Update function sees the same value.
    auto loaded = std::make_shared<QString>();
    // The decoding of the picture shown last: a slow one of an earlier capture must not land on a later card.
    auto loading = std::make_shared<std::stop_source>();
    views->Card = padded;
    views->Controls = {&open, &reveal};
    views->Click = [] { ScreenshotActivity::Open(); };
    views->Update = [padded, &image, &failure, &badge, &actions, &title, &subtitle, &detail, loaded,
                     loading](const ClosedPill& pill) {
        // After Dismiss an update leaves the card as it was, so it keeps its last content rather
        // than turning blank.
        const auto& current = Shared().Current;
        if (!current)
            return;
        const double width = TextWidth(pill);
        subtitle.SetMaxWidth(width);
        detail.SetMaxWidth(width);
        // The title shares its row with the badge of 18 and a gap of 7, so it gets 25 less: 293 of
        // a column of 318.
        title.SetMaxWidth(std::max(0.0, width - 25));
        const bool saved = current->Path.has_value();
        failure.SetCollapsed(saved);
        image.SetCollapsed(!saved);
        badge.SetCollapsed(!saved);
        actions.SetCollapsed(!saved);
        if (saved) {
            title.SetText(Strings::Get(current->Kind == CaptureKind::Window ? "ScreenshotDoneWindow"
                                                                            : "ScreenshotDoneScreen"));
            title.SetForeground(Visuals::White(1));
            // Trimmed only to find out whether the title is blank; a title with visible text is
            // shown as it came.
            const QString windowTitle = current->WindowTitle.value_or(QString()).trimmed();
            subtitle.SetText(
                current->Kind == CaptureKind::Window
                    ? (windowTitle.isEmpty() ? Strings::Get("ScreenshotWindow") : *current->WindowTitle)
                : current->Kind == CaptureKind::WindowFellBackToScreen
                    ? Strings::Get("ScreenshotDoneNoWindow")
                    : Strings::Get("ScreenshotDoneWholeScreen"));
            // The folder's own name without the path before it: a file in
            // "/home/me/Pictures/Screenshots" gives "Screenshots".
            const QString folder = QFileInfo(QFileInfo(*current->Path).absolutePath()).fileName();
            detail.SetText(
                Strings::Format(current->Copied ? "ScreenshotDoneCopied" : "ScreenshotDoneSaved", folder));
            // Update can run many times for one result, so the picture is loaded only when the
            // path differs from the last one.
            if (*loaded != *current->Path) {
                *loaded = *current->Path;
                // The old picture goes first, or it would stand beside the new capture's texts
                // until the new one is decoded.
                image.ClearSource();
                loading->request_stop();
                *loading = ScreenshotParts::LoadAsync(*current->Path, image, 272,
                                                      QStringLiteral("screenshots: no card preview for "));
            }
            padded->SetToolTip(QDir::toNativeSeparators(*current->Path) + u'\n' +
                               Strings::Get("ScreenshotDoneClick"));
        } else {
            title.SetText(Strings::Get("ScreenshotDoneFailed"));
            title.SetForeground(ActivityVisuals::Brush(ActivityVisuals::Red, 1));
            subtitle.SetText(Strings::Get("ScreenshotDoneFailedInfo"));
            detail.SetText({});
            // Clearing the remembered path along with the picture lets a later saved capture load
            // afresh, even one with the same path.
            loading->request_stop();
            image.ClearSource();
            loaded->clear();
            padded->SetToolTip({});
        }
        // Put together from the labels themselves, so it has to come after both branches have set
        // them.
        padded->SetAccessibleName(title.Text() + QStringLiteral(", ") + subtitle.Text() + QStringLiteral(", ") +
                                  detail.Text());
    };
    return views;
}

} // namespace VorleQuib
