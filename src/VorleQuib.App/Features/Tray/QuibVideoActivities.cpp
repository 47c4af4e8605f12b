/*
 * Shows video downloads in the closed pill through two presenters, one for a running download and
 * one for its result. Neither keeps download state: their update and refresh callbacks read
 * QuibVideoService each time they run. Attach registers both and connects the service's signals. A
 * change in status goes through Sync, which sets which activities are active, while mere progress
 * just invalidates the hub.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoActivities.h"

#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadProgress.h"
#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Downloads/DownloadsActivityLayout.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Tray/QuibVideoText.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

namespace {

using namespace DownloadsActivityLayout;

// Read from the settings on every call, so a new style takes effect at the next update without
// building the views again.
DownloadsStyle Style()
{
    return LiveActivityCenter::Instance().Settings().Downloads().Style;
}

/// Known only while bytes arrive; preparing and converting spin.
std::optional<double> Fraction()
{
    // Outside the downloading stage any fraction in the status is ignored. The views take the
    // empty result as the sign to show a stage icon in place of a figure.
    const auto& status = QuibVideoService::ActiveStatus();
    if (status && status->Stage == QuibVideoStatusStage::Downloading)
        return status->Fraction;
    return std::nullopt;
}

void OpenTray(IVorleHost& window)
{
    window.Controller().Open(VorleMode::Tray, false);
}

class VideoDownloadingPresenter final : public ILiveActivityPresenter {
public:
    ActivityFootprint Footprint(const ClosedPill&) override
    {
        // The wing width depends on the style and on whether a fraction is known, so it can change
        // when a download moves from one stage to the next.
        return {WingWidth(Style(), Fraction().has_value()), 0};
    }

    bool HasCompactView() const override { return QuibVideoService::ActiveStatus().has_value(); }

    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double) override
    {
        auto view = std::make_unique<LiveActivityCompactView>();
        auto* ring = new DownloadRing(17, 2, false);
        view->View = ring;
        // The callback holds a bare pointer to the ring, so it may run only while the compact
        // view's element is alive.
        view->Refresh = [ring] { ring->SetProgress(Fraction()); };
        return view;
    }

    // The elements for all three styles are built once, and Update collapses those that do not
    // belong to the current one. Ring uses the first ring; FileIcon the larger ring around the
    // play icon; Bar the video icon on the left and a bar on the right. The callbacks hold
    // references into both wings and the presenter itself, so all of these must outlive them.
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill&) override
    {
        auto views = std::make_unique<LiveActivityViews>();
        auto* left = new Grid;
        left->Background(Visuals::Clear);
        auto& glyphs = left->Add<Grid>().Centered();
        auto& ringA = glyphs.Add<DownloadRing>(19, 2.2, true);
        auto& ringB = glyphs.Add<DownloadRing>(24, 2.2, false);
        auto& play = glyphs.Insert(*ActivityVisuals::Icon(Glyphs::Play, 9, Visuals::White(0.86)));
        auto& video = glyphs.Insert(*ActivityVisuals::Icon(Glyphs::Video, 17, Visuals::White(0.86)));

        auto* right = new Grid;
        right->Background(Visuals::Clear);
        auto& stack = right->Add<StackPanel>()
                          .Spacing(3)
                          .Align(HorizontalAlignment::Right, VerticalAlignment::Center)
                          .Margin({0, 0, 8, 0});
        auto& text = stack.Insert(*ActivityVisuals::Text({}, 12, QFont::DemiBold, Visuals::White(0.86), true));
        text.SetHorizontalAlignment(HorizontalAlignment::Right);
        text.SetTextAlignment(TextAlignment::Right);
        auto& stage = stack.Insert(*ActivityVisuals::Icon(Glyphs::More, 13, Visuals::White(0.7)));
        stage.SetHorizontalAlignment(HorizontalAlignment::Right);
        auto& bar = stack.Add<DownloadBar>(46, 4);

        views->LeftWing = left;
        views->RightWing = right;
        views->Update = [this, left, right, &ringA, &ringB, &play, &video, &text, &stage,
                         &bar](const ClosedPill& pill) {
            const DownloadsStyle style = Style();
            const auto fraction = Fraction();
            const auto& status = QuibVideoService::ActiveStatus();
            ringA.SetCollapsed(style != DownloadsStyle::Ring);
            ringB.SetCollapsed(style != DownloadsStyle::FileIcon);
            play.SetCollapsed(style != DownloadsStyle::FileIcon);
            video.SetCollapsed(style != DownloadsStyle::Bar);
            ringA.SetProgress(fraction);
            ringB.SetProgress(fraction);
            // The figure and the stage icon exclude each other: one of the two is visible at any
            // time, whatever the style.
            text.SetCollapsed(!fraction);
            stage.SetCollapsed(fraction.has_value());
            // The video icon stands for converting. Every other stage without a fraction, and a
            // missing status, gets the More icon.
            stage.SetGlyph(status && status->Stage == QuibVideoStatusStage::Converting ? Glyphs::Video
                                                                                       : Glyphs::More);
            // The bar needs both its style and a known fraction. While converting, the Bar style
            // is left with the video icon and the stage icon.
            bar.SetCollapsed(style != DownloadsStyle::Bar || !fraction);
            bar.SetProgress(fraction);
            if (fraction) {
                text.SetFontSize(style == DownloadsStyle::Bar ? 10.5 : 12);
                // FileIcon prefers the time left, but only when it is known and above zero. With 0
                // seconds left, or none reported, the text falls back to the percentage that the
                // other styles show.
                const bool timeLeft = style == DownloadsStyle::FileIcon && status && status->SecondsLeft &&
                                      *status->SecondsLeft > 0;
                text.SetText(timeLeft ? DownloadsActivityLayout::ShortDuration(*status->SecondsLeft)
                                      : Percent(*fraction));
                // The width follows the wing, less 16. A wing of 60 leaves 44 for the text, and
                // one narrower than 16 gives 0 instead of a negative width.
                text.SetWidth(std::max(0.0, Footprint(pill).Wing - 16));
            }
            // The status can be gone by the time an update runs, so the tooltip then falls back to
            // the card's general name.
            const QString tip = status ? status->Title + u'\n' + status->Site : Strings::Get("VideoCard");
            left->SetToolTip(tip);
            right->SetToolTip(tip);
            left->SetAccessibleName(Strings::Get("VideoCard") +
                                    (fraction ? QStringLiteral(", ") + Percent(*fraction) : QString()));
        };
        views->Open = &OpenTray;
        return views;
    }
};

class VideoDownloadResultPresenter final : public ILiveActivityPresenter {
public:
    ActivityFootprint Footprint(const ClosedPill&) override { return {112, 64}; }

    bool HasCompactView() const override { return QuibVideoService::Completion().has_value(); }

    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double) override
    {
        auto view = std::make_unique<LiveActivityCompactView>();
        // The check mark is a mere starting value; Refresh sets glyph and colour from the
        // completion, so both outcomes share one element.
        auto* icon =
            ActivityVisuals::Icon(Glyphs::CheckMark, 16, ActivityVisuals::Brush(ActivityVisuals::Green, 1));
        view->View = icon;
        view->Refresh = [icon] {
            const bool failed = Failed();
            icon->SetGlyph(failed ? Glyphs::Cancel : Glyphs::CheckMark);
            icon->SetForeground(
                ActivityVisuals::Brush(failed ? ActivityVisuals::Red : ActivityVisuals::Green, 1));
        };
        return view;
    }

    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill&) override
    {
        auto views = std::make_unique<LiveActivityViews>();
        auto* card = new Border;
        card->Background(Visuals::Clear).Padding({18, 0, 18, 4});
        auto& columns = card->Set<Grid>().Columns({Auto, Star}).ColumnSpacing(12);
        auto& badge = columns.Add<Grid>().Size(34, 34).VAlign(VerticalAlignment::Center);
        // A radius of 17 on a badge of 34 by 34 makes the background a full circle.
        auto& circle = badge.Add<Border>().CornerRadius(17);
        auto& mark = badge.Insert(*ActivityVisuals::Icon(Glyphs::CheckMark, 15, Visuals::White(1)));
        auto& texts = columns.Add<StackPanel>().Spacing(1).Column(1).VAlign(VerticalAlignment::Center);
        auto& title = texts.Insert(*ActivityVisuals::Text({}, 13, QFont::DemiBold, Visuals::White(1)));
        auto& subtitle = texts.Insert(*ActivityVisuals::Text({}, 10.5, QFont::Medium, Visuals::White(0.55)));

        views->Card = card;
        views->Update = [card, &circle, &mark, &title, &subtitle](const ClosedPill&) {
            // When the completion has been dismissed, the card keeps its last content instead of
            // going blank.
            const auto& completion = QuibVideoService::Completion();
            if (!completion)
                return;
            const bool failed = completion->Stage == QuibVideoStatusStage::Failed;
            const QColor colour = failed ? ActivityVisuals::Red : ActivityVisuals::Green;
            circle.Background(ActivityVisuals::Brush(colour, 0.22));
            mark.SetGlyph(failed ? Glyphs::Cancel : Glyphs::CheckMark);
            mark.SetForeground(ActivityVisuals::Brush(colour, 1));
            title.SetText(completion->Title);
            // A failure shows the first line of its message, or a general text when there is none.
            // A success shows a line made from the site, the size and the path, with an empty size
            // when the total was never known.
            const QString line =
                failed
                    ? QuibVideoResultText::FirstLine(completion->Failure).value_or(Strings::Get("VideoFailed"))
                    : QuibVideoResultText::Detail(completion->Site,
                                                  completion->TotalBytes ? ByteCount(*completion->TotalBytes)
                                                                         : QString(),
                                                  completion->FilePath);
            subtitle.SetText(line);
            // The tooltip holds what the subtitle shortens: the whole failure message, or the full
            // path of the file.
            card->SetToolTip(failed ? completion->Failure.value_or(QString())
                                    : completion->FilePath.value_or(QString()));
            card->SetAccessibleName(completion->Title + QStringLiteral(", ") + line);
        };
        // The outcome is read at the moment of the click. A success reveals the file and leaves
        // the tray closed; a failure is dismissed first, and then the tray opens.
        views->Open = [](IVorleHost& window) {
            if (!Failed()) {
                QuibVideoService::RevealCompletion();
                return;
            }
            QuibVideoService::DismissCompletion();
            OpenTray(window);
        };
        return views;
    }

private:
    static bool Failed()
    {
        // Without a completion this is false, so a missing result is treated like a success by the
        // icon and by Open.
        const auto& completion = QuibVideoService::Completion();
        return completion && completion->Stage == QuibVideoStatusStage::Failed;
    }
};

} // namespace

namespace QuibVideoActivities {

void Attach()
{
    // A second call would register the presenters again and double the signal connections, so the
    // flag turns it into a no-op.
    static bool attached = false;
    if (attached)
        return;
    attached = true;
    LiveActivityCenter& hub = LiveActivityCenter::Instance();
    hub.Register(LiveActivity::VideoDownloading, std::make_unique<VideoDownloadingPresenter>());
    hub.Invalidate();
    hub.Register(LiveActivity::VideoDownloadResult, std::make_unique<VideoDownloadResultPresenter>());
    hub.Invalidate();
    // The hub is the context object of both connections, so they end with it. The status signal
    // needs Sync because an activity may appear or vanish; progress leaves the active set as it is
    // and needs only a redraw.
    QObject::connect(&QuibVideoService::Events(), &QuibVideoEvents::Changed, &hub, &Sync);
    QObject::connect(&QuibVideoService::Events(), &QuibVideoEvents::ProgressChanged, &hub,
                     [] { LiveActivityCenter::Instance().Invalidate(); });
    // Picks up a download or result that was there before the signals were connected.
    Sync();
}

void Sync()
{
    LiveActivityCenter& hub = LiveActivityCenter::Instance();
    // The two flags are set independently, so a new download can be active while the last result
    // is still shown.
    hub.Active().Set(LiveActivity::VideoDownloading, QuibVideoService::ActiveStatus().has_value());
    hub.Active().Set(LiveActivity::VideoDownloadResult, QuibVideoService::Completion().has_value());
    hub.Invalidate();
}

} // namespace QuibVideoActivities
} // namespace VorleQuib
