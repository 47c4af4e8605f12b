/*
 * Shows downloads in two stages: wings beside the pill while files are loading, and a card for the
 * result. Both presenters build their elements once and return an Update closure that reads the
 * service afresh on each run; the wings also read the style there, so a change of style needs no
 * new views. The progress fraction is optional: without it the text falls back to the number of
 * bytes, and rings and bar are handed the empty value. A click on the card either reveals the
 * result or dismisses it.
 */
#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadPresenters.h"

#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadProgress.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Downloads/DownloadsActivityLayout.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <cmath>

namespace VorleQuib {
namespace {

using namespace DownloadsActivityLayout;

/// The finished file's check mark.
Brush Green()
{
    return ActivityVisuals::Brush(ActivityVisuals::Green, 1);
}

} // namespace

QString DownloadingPresenter::Status(const DownloadsTracker& tracker)
{
    const auto fraction = tracker.Fraction();
    return fraction ? Percent(*fraction) : CompactByteCount(tracker.BytesSoFar());
}

// Each download has its own fraction or byte count, so one file of unknown size does not hide the
// percentages of the others. The last line is the overall speed, if there is one; with no
// downloads and no speed the text is empty.
QString DownloadingPresenter::Details(const DownloadsTracker& tracker)
{
    QStringList lines;
    for (const ActiveDownload& download : tracker.Downloads()) {
        const auto fraction = download.Fraction();
        lines << download.DestinationName() + QStringLiteral(" · ") +
                     (fraction ? Percent(*fraction) : ByteCount(download.Bytes));
    }
    if (const auto speed = tracker.BytesPerSecond())
        lines << ByteCount(std::int64_t(*speed)) + QStringLiteral("/s");
    return lines.join(u'\n');
}

ActivityFootprint DownloadingPresenter::Footprint(const ClosedPill&)
{
    // The width follows the style and whether a fraction is known, so it can change in the middle
    // of a download. Nothing is added below the row.
    return {WingWidth(settings_.Downloads().Style, service_.Tracker().Fraction().has_value()), 0};
}

std::unique_ptr<LiveActivityCompactView> DownloadingPresenter::CreateCompactView(double)
{
    auto view = std::make_unique<LiveActivityCompactView>();
    auto* ring = new DownloadRing(17, 2, false);
    view->View = ring;
    view->Refresh = [this, ring] { ring->SetProgress(service_.Tracker().Fraction()); };
    return view;
}

std::unique_ptr<LiveActivityViews> DownloadingPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();

    auto* left = new Grid;
    auto& glyph = left->Add<Grid>().Centered();
    // The pieces for all styles are stacked in this grid; Update leaves visible only those of the
    // chosen one.
    auto& ringA = glyph.Add<DownloadRing>(19, 2, true);
    auto& ringB = glyph.Add<DownloadRing>(24, 2.2, false);
    auto& smallDocument = glyph.Insert(*ActivityVisuals::Icon(Glyphs::Document, 11, Visuals::White(0.86)));
    auto& largeDocument = glyph.Insert(*ActivityVisuals::Icon(Glyphs::Document, 17, Visuals::White(0.86)));
    auto& badge = glyph.Add<Border>()
                      .Background(ActivityVisuals::Brush(ActivityVisuals::Blue, 1))
                      .CornerRadius(6)
                      .Padding({3, 0, 3, 0})
                      .Align(HorizontalAlignment::Right, VerticalAlignment::Top)
                      .Margin({0, -4, -6, 0})
                      .HitTestVisible(false);
    TextBlock* count = ActivityVisuals::Text({}, 8, QFont::Bold, Visuals::White(1));
    badge.SetChild(count);

    auto* right = new Grid;
    auto& stack = right->Add<StackPanel>()
                      .Spacing(3)
                      .Align(HorizontalAlignment::Right, VerticalAlignment::Center)
                      .Margin({0, 0, 8, 0});
    auto& status = stack.Insert(*ActivityVisuals::Text({}, 12, QFont::DemiBold, Visuals::White(0.86), true));
    status.SetHorizontalAlignment(HorizontalAlignment::Right);
    status.SetTextAlignment(TextAlignment::Right);
    auto& bar = stack.Add<DownloadBar>(46, 4);

    views->LeftWing = left;
    views->RightWing = right;
    views->Update = [this, left, right, &ringA, &ringB, &smallDocument, &largeDocument, &badge, count, &status,
                     &bar](const ClosedPill& pill) {
        const DownloadsStyle style = settings_.Downloads().Style;
        const DownloadsTracker& tracker = service_.Tracker();
        const auto fraction = tracker.Fraction();
        // Ring shows the 19 ring alone, FileIcon the 24 ring with the small document, and Bar the
        // large document with the bar on the right wing. Progress goes to all three indicators,
        // visible or not.
        ringA.SetCollapsed(style != DownloadsStyle::Ring);
        ringB.SetCollapsed(style != DownloadsStyle::FileIcon);
        smallDocument.SetCollapsed(style != DownloadsStyle::FileIcon);
        largeDocument.SetCollapsed(style != DownloadsStyle::Bar);
        bar.SetCollapsed(style != DownloadsStyle::Bar);
        bar.SetProgress(fraction);
        ringB.SetProgress(fraction);
        ringA.SetProgress(fraction);

        const QString text = Status(tracker);
        const auto secondsLeft = tracker.SecondsLeft();
        status.SetFontSize(style == DownloadsStyle::Bar ? 10.5 : 12);
        // Only FileIcon swaps the text for the time left, and only when there is an estimate. The
        // accessible name keeps the percentage or byte count in each style.
        status.SetText(style == DownloadsStyle::FileIcon && secondsLeft ? ShortDuration(*secondsLeft) : text);
        // 16 of the wing's width is kept free, 8 of it the stack's right margin: a wing of 60
        // leaves 44. The floor at 0 covers wings narrower than 16.
        status.SetWidth(std::max(0.0, Footprint(pill).Wing - 16));

        const auto downloads = tracker.Downloads().size();
        badge.SetCollapsed(downloads < 2);
        count->SetText(QString::number(downloads));

        const QString details = Details(tracker);
        left->SetToolTip(details);
        right->SetToolTip(details);
        left->SetAccessibleName(Strings::Get("DownloadsDownloading") + QStringLiteral(", ") + text);
    };
    return views;
}

// Gives how many characters of a file name fit the card, never fewer than 8. A pill of 200 gives
// (200 + 224 - 82) / 6.4 = 53.4, so 53. The 36, 34 and 12 repeat the padding, mark size and column
// spacing set in CreateViews and have to change with them.
int DownloadResultPresenter::NameLength(double pillWidth)
{
    // The card's width less its padding, the icon and the gap, at about 6.4 DIP a character.
    const int length = int(std::floor((pillWidth + 224 - 36 - 34 - 12) / 6.4));
    return length < 9 ? 8 : length;
}

std::unique_ptr<LiveActivityCompactView> DownloadResultPresenter::CreateCompactView(double)
{
    auto view = std::make_unique<LiveActivityCompactView>();
    view->View = ActivityVisuals::Icon(Glyphs::CheckMark, 16, Green());
    return view;
}

std::unique_ptr<LiveActivityViews> DownloadResultPresenter::CreateViews(const ClosedPill&)
{
    auto views = std::make_unique<LiveActivityViews>();
    auto* card = new Border;
    card->Background(Visuals::Clear).Padding({18, 0, 18, 4});
    auto& columns = card->Set<Grid>().Columns({Auto, Star}).ColumnSpacing(12);
    auto& mark = columns.Add<Grid>().Size(34, 34).VAlign(VerticalAlignment::Center);
    mark.Add<Border>().CornerRadius(17).Background(ActivityVisuals::Brush(ActivityVisuals::Green, 0.22));
    mark.Insert(*ActivityVisuals::Icon(Glyphs::CheckMark, 15, Green()));
    auto& texts = columns.Add<StackPanel>().Column(1).VAlign(VerticalAlignment::Center);
    auto& title = texts.Insert(*ActivityVisuals::Text({}, 13, QFont::DemiBold, Visuals::White(1)));
    auto& name = texts.Insert(*ActivityVisuals::Text({}, 11.5, QFont::Medium, Visuals::White(0.82)));
    auto& detail = texts.Insert(*ActivityVisuals::Text({}, 10.5, QFont::Medium, Visuals::White(0.55)));

    views->Card = card;
    views->Update = [this, card, &title, &name, &detail](const ClosedPill& pill) {
        const auto& result = service_.Result();
        if (!result)
            return;
        const QString heading = result->Count < 2
                                    ? Strings::Get("DownloadsComplete")
                                    : Format(Strings::Get("DownloadsCompleteMany"), result->Count);
        title.SetText(heading);
        // Only the drawn name is shortened; tooltip and accessible name carry it whole. The length
        // depends on the pill's width, so a new width needs another run.
        name.SetText(MiddleEllipsis(result->FileName, NameLength(pill.Width)));
        detail.SetText(ByteCount(result->Size) + QStringLiteral(" · ") + result->FolderName);
        card->SetToolTip(result->FileName);
        card->SetAccessibleName(heading + QStringLiteral(", ") + result->FileName);
    };
    // The setting is read at the click, so a change applies to a card already shown.
    views->Click = [this] {
        if (settings_.Downloads().ClickCardToReveal)
            service_.RevealResult();
        else
            service_.DismissResult();
    };
    return views;
}

} // namespace VorleQuib
