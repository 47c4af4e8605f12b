/*
 * Draws the tray's two video cards: one for a download's status and one that offers a copied link.
 * The status card builds its controls once in the constructor and keeps pointers to those that
 * change; Apply then writes a whole status into them and passes the thumbnail and the buttons to
 * their own methods, which skip the work when nothing relevant has changed. Neither card changes
 * download state itself: the buttons call QuibVideoService. The prompt card borrows the status
 * card's Text and Button helpers.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoStatusCard.h"

#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/TrayWidget.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Net/HttpClient.h"
#include "VorleQuib.Core/Tray/QuibVideoText.h"
#include "VorleQuib.Core/Tray/TrayConversion.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace VorleQuib {

namespace {

// Twice the 96 units of the frame's width.
constexpr int ThumbnailPixels = 192;
constexpr double CardButton = 24;
constexpr double CardGlyph = 10;

// setAlpha changes the object it is called on, so the shared colour is copied first.
QColor Colour(const QColor& colour, int alpha)
{
    QColor copy = colour;
    copy.setAlpha(alpha);
    return copy;
}

QString Formatted(const char* key, const QString& value)
{
    return Format(Strings::Get(key), value);
}

} // namespace

// The progress track gets a fixed width here, which Apply needs to turn a fraction into a fill
// width. A card 420 wide has a track of 190; at 250 the difference would be 20, so the minimum of
// 40 applies.
QuibVideoStatusCard::QuibVideoStatusCard(double width) : width_(width), trackWidth_(std::max(40.0, width - 230))
{
    SetWidth(width);
    SetHeight(78);
    CornerRadius(18)
        .Background(Brush(QColor(0, 0, 0, 179)))
        .BorderBrush(Visuals::White(0.1))
        .BorderThickness(1);
    Padding({12, 0, 12, 0}).AccessibleName(Strings::Get("VideoCard"));
    auto& columns = Set<Grid>().Columns({96, Star, Auto});

    auto& frame = columns.Add<Border>()
                      .Size(96, 54)
                      .CornerRadius(10)
                      .Background(Visuals::White(0.08))
                      .BorderBrush(Visuals::White(0.08))
                      .BorderThickness(1)
                      .VAlign(VerticalAlignment::Center)
                      .ClipTo(Clip::Rounded(10));
    // Icon, thumbnail and overlay share the grid's single cell. The icon is what remains to be
    // seen when there is no picture.
    auto& layers = frame.Set<Grid>();
    layers.Add<FontIcon>(0xE714, 18).Foreground(Visuals::White(0.35)).Centered();
    thumbnail_ = &layers.Add<Image>();
    thumbnail_->SetStretch(Stretch::UniformToFill);
    overlay_ = &layers.Add<Grid>().Background(Brush(QColor(0, 0, 0, 89))).Collapsed(true);
    overlayGlyph_ = &overlay_->Add<FontIcon>(0xEC61, 20).Centered();

    auto& middle =
        columns.Add<StackPanel>().Column(1).Spacing(3).VAlign(VerticalAlignment::Center).Margin({12, 0, 12, 0});
    auto& titleRow = middle.Add<Grid>().Columns({Star, Auto});
    title_ = &titleRow.Insert(*Text(12.5, QFont::DemiBold, 1.0));
    percent_ = &titleRow.Insert(*Text(11, QFont::DemiBold, 0.7)).Column(1).Margin({6, 0, 0, 0});
    auto& statusRow = middle.Add<StackPanel>(Orientation::Horizontal).Spacing(6);
    detail_ = &statusRow.Insert(*Text(10.5, QFont::Medium, 0.5));
    waiting_ = &statusRow.Add<Border>()
                    .Padding({5, 1, 5, 2})
                    .CornerRadius(7)
                    .Background(Visuals::White(0.12))
                    .Collapsed(true);
    waitingText_ = Text(9, QFont::Bold, 0.78);
    waiting_->SetChild(waitingText_);
    track_ = &middle.Add<Grid>()
                  .Height(5)
                  .Width(trackWidth_)
                  .Background(Visuals::White(0.1))
                  .ClipTo(Clip::Rounded(2.5))
                  .Margin({0, 2, 0, 2})
                  .HAlign(HorizontalAlignment::Left);
    fill_ = &track_->Add<Border>().Height(5).CornerRadius(2.5).HAlign(HorizontalAlignment::Left);
    // Runs from left to right, from fully transparent over alpha 217 in the middle to the solid
    // accent colour at the leading end.
    fill_->SetBackground(LinearGradient{
        {0, 0.5}, {1, 0.5}, {{0, Colour(Accent, 0)}, {0.5, Colour(Accent, 217)}, {1, Colour(Accent, 255)}}});
    bottom_ = &middle.Insert(*Text(10, QFont::Medium, 0.42));

    buttons_ = &columns.Add<StackPanel>(Orientation::Horizontal)
                    .Column(2)
                    .Spacing(6)
                    .VAlign(VerticalAlignment::Center);
}

// The thumbnail's response handler captures this card, so a load still under way is told to stop.
QuibVideoStatusCard::~QuibVideoStatusCard()
{
    thumbnailLoad_.request_stop();
}

// Returns a new block without a parent; the caller has to put it into a panel. One line at most,
// trimmed when it does not fit.
TextBlock* QuibVideoStatusCard::Text(double size, QFont::Weight weight, double opacity)
{
    auto* text = new TextBlock;
    text->Family(Visuals::TextFont).Size(size).Weight(weight).Foreground(Visuals::White(opacity)).MaxLines(1);
    text->Trimmed();
    return text;
}

// Formats twice: the number goes into the text for its unit, and that result into the "time left"
// text, so both can be translated. Apply passes it to ProgressDetail as a plain function.
QString QuibVideoStatusCard::TimeLeft(double seconds)
{
    const ShortDuration duration = QuibVideoText::Short(seconds);
    const char* key = duration.Unit == DurationUnit::Seconds   ? "VideoSeconds"
                      : duration.Unit == DurationUnit::Minutes ? "VideoMinutes"
                                                               : "VideoHours";
    return Formatted("VideoTimeLeft", Format(Strings::Get(key), duration.Value));
}

// Builds a round button from a grid with a disc and a glyph, and returns it without a parent for
// the caller to insert. Disc and glyph take no hits, which leaves presses to the outer grid that
// carries the tap handler, the tip and the press effect. A radius of half the size makes the disc
// a circle: 12 for a size of 24.
Grid* QuibVideoStatusCard::Button(char32_t glyph, const QString& tip, std::function<void()> action,
                                  std::optional<QColor> tint, double size, double glyphSize)
{
    auto* button = new Grid;
    button->Size(size, size).Background(Visuals::Clear);
    button->Add<Border>()
        .CornerRadius(size / 2)
        .Background(tint ? Brush(*tint) : Visuals::White(0.1))
        .HitTestVisible(false);
    button->Add<FontIcon>(glyph, glyphSize)
        .Foreground(Visuals::White(0.85))
        .Weight(QFont::Bold)
        .Centered()
        .HitTestVisible(false);
    button->AccessibleName(tip);
    TrayTips::Attach(*button, tip);
    Visuals::ShrinkOnPress(*button, QSizeF(size, size), 0.92);
    button->OnTap(std::move(action));
    return button;
}

// Rewrites the changing parts from the status alone, whatever was shown before. Each branch must
// therefore also reset what another one sets, such as the colour and tooltip of the bottom line.
void QuibVideoStatusCard::Apply(const QuibVideoStatus& status)
{
    using Stage = QuibVideoStatusStage;
    const bool ended = status.Stage == Stage::Failed || status.Stage == Stage::Finished;
    // A fraction counts only while downloading. In the other stages an old value may still be in
    // the status, and showing it would look like live progress.
    const bool known = status.Stage == Stage::Downloading && status.Fraction;

    title_->SetText(status.Title);
    title_->SetToolTip(status.Title);
    percent_->SetText(known ? QuibVideoText::Percent(*status.Fraction) : QString());

    QString detail;
    switch (status.Stage) {
    case Stage::Preparing:
        detail = status.Preparation ? *status.Preparation : Formatted("VideoGetting", status.Site);
        break;
    case Stage::Converting: detail = Strings::Get("VideoFinishing"); break;
    case Stage::Cancelling: detail = Strings::Get("VideoCancelling"); break;
    // Downloading, failed and finished share this line. Empty parts are left out, so a missing
    // uploader leaves no separator hanging after the site.
    default: {
        QStringList parts;
        for (const QString& part : {status.Site, status.Uploader.value_or(QString())})
            if (!part.isEmpty())
                parts << part;
        detail = parts.join(QStringLiteral(" \u00b7 "));
    }
    }
    detail_->SetText(detail);

    waiting_->SetCollapsed(status.WaitingCount <= 0);
    if (status.WaitingCount > 0)
        waitingText_->SetText(Format(Strings::Get("VideoWaiting"), status.WaitingCount));

    track_->SetCollapsed(ended);
    // Without a known fraction the bar shows a stub of 8 percent. On a track of 190 that is 15.2;
    // a fraction of 0.5 gives 95, and 0.01 gives 1.9, which is raised to 5 so that the rounded end
    // stays visible.
    const double fraction = known ? std::clamp(*status.Fraction, 0.0, 1.0) : 0.08;
    fill_->SetWidth(std::max(5.0, fraction * trackWidth_));

    if (status.Stage == Stage::Failed) {
        // The line has room for the first line of the message only; the tooltip keeps the full
        // text. If no first line can be taken, the whole message is shown.
        bottom_->SetText(
            QuibVideoResultText::FirstLine(status.Failure).value_or(status.Failure.value_or(QString())));
        bottom_->SetForeground(Brush(Colour(Warning, 230)));
        bottom_->SetToolTip(status.Failure.value_or(QString()));
    } else if (status.Stage == Stage::Finished) {
        bottom_->SetText(QuibVideoResultText::Detail(
            Strings::Get("VideoSaved"),
            status.TotalBytes ? TrayConversion::FormatBytes(*status.TotalBytes) : QString(), status.FilePath));
        bottom_->SetForeground(Brush(Colour(Success, 217)));
        // Cleared because the same card may have shown a failure before, whose message would
        // otherwise remain as the tooltip.
        bottom_->SetToolTip({});
    } else {
        bottom_->SetText(QuibVideoText::ProgressDetail(
            status.DownloadedBytes, status.TotalBytes, status.BytesPerSecond, status.SecondsLeft, &TimeLeft,
            [](std::int64_t bytes) { return TrayConversion::FormatBytes(bytes); }));
        bottom_->SetForeground(Visuals::White(0.42));
        bottom_->SetToolTip({});
    }

    overlay_->SetCollapsed(!ended);
    overlayGlyph_->SetGlyph(status.Stage == Stage::Finished ? 0xEC61 : 0xE7BA);
    overlayGlyph_->SetForeground(Brush(status.Stage == Stage::Finished ? Success : Warning));

    ApplyThumbnail(status.ThumbnailUrl);
    ApplyButtons(status);
}

// Progress updates call this over and over with the same address, so an unchanged one returns at
// once. The address is stored before loading, which also means that a failed picture is not
// fetched again until the address changes.
void QuibVideoStatusCard::ApplyThumbnail(const std::optional<QUrl>& address)
{
    if (address == thumbnailAddress_)
        return;
    thumbnailAddress_ = address;
    // The earlier load is stopped and its picture removed before the new address is examined, so
    // the card does not keep showing another video's image when the new one is absent or not a web
    // address.
    thumbnailLoad_.request_stop();
    thumbnail_->ClearSource();
    if (!address || (address->scheme() != "https" && address->scheme() != "http"))
        return;
    HttpRequest request;
    request.Url = *address;
    // Limits the response to 8,388,608 bytes.
    request.MaxBytes = 8 * 1024 * 1024;
    thumbnailLoad_ = Http::Send(*this, request, [this](HttpResponse response) {
        if (response.Succeeded())
            thumbnail_->SetSourceBytes(std::move(response.Body), ThumbnailPixels);
    });
}

void QuibVideoStatusCard::ApplyButtons(const QuibVideoStatus& status)
{
    using Stage = QuibVideoStatusStage;
    // Sums up what the buttons depend on. Preparing, downloading and converting all give
    // "running:False", so progress does not replace a button while it is being pressed. A finished
    // key includes the path because the reveal button captures it; the failed buttons hold no data
    // of their own and need none.
    const QString key =
        status.Stage == Stage::Failed ? QStringLiteral("failed")
        : status.Stage == Stage::Finished
            ? "finished:" + status.FilePath.value_or(QString())
            : QStringLiteral("running:") + (status.Stage == Stage::Cancelling ? "True" : "False");
    if (key == buttonKey_)
        return;
    buttonKey_ = key;
    buttons_->Clear();
    if (status.Stage == Stage::Failed) {
        buttons_->Insert(*Button(0xE72C, Strings::Get("VideoRetry"), &QuibVideoService::RetryLastFailed, Accent,
                                 CardButton, CardGlyph));
        buttons_->Insert(*Button(0xE711, Strings::Get("VideoDismissError"), &QuibVideoService::DismissStatus,
                                 std::nullopt, CardButton, CardGlyph));
    } else if (status.Stage == Stage::Finished) {
        // The path is captured by value, so the button still works after the service has dropped
        // its finished status.
        buttons_->Insert(*Button(
            0xE8B7, Strings::Get("TrayShowInExplorer"),
            [path = status.FilePath] { QuibVideoService::Reveal(path); }, Accent, CardButton, CardGlyph));
        buttons_->Insert(*Button(0xE711, Strings::Get("VideoDismiss"), &QuibVideoService::DismissStatus,
                                 std::nullopt, CardButton, CardGlyph));
    } else {
        auto* cancel = Button(0xE711, Strings::Get("VideoCancel"), &QuibVideoService::CancelActive,
                              std::nullopt, CardButton, CardGlyph);
        const bool cancelling = status.Stage == Stage::Cancelling;
        // Once cancelling has begun the button stays in place, dimmed to 0.4, but takes no further
        // taps. The change of key from "False" to "True" is what brings the code here again.
        cancel->SetHitTestVisible(!cancelling);
        cancel->SetOpacity(cancelling ? 0.4 : 1);
        buttons_->Insert(*cancel);
    }
}

QString QuibVideoStatusCard::TitleText() const
{
    return title_->Text();
}

QString QuibVideoStatusCard::DetailText() const
{
    return detail_->Text();
}

QString QuibVideoStatusCard::BottomText() const
{
    return bottom_->Text();
}

// The width last set by Apply, at least 5 and otherwise in proportion to trackWidth_.
double QuibVideoStatusCard::FillWidth() const
{
    return fill_->Width();
}

bool QuibVideoStatusCard::WaitingShown() const
{
    return !waiting_->IsCollapsed();
}

// Builds the card with an empty link line, which Apply fills in. Both buttons act on the prompt
// the service holds when they are tapped, not on the link this view was last given.
QuibVideoPromptView::QuibVideoPromptView(double width)
{
    SetWidth(width);
    SetHeight(62);
    CornerRadius(18)
        .Background(Brush(QColor(0, 0, 0, 133)))
        .BorderBrush(Visuals::White(0.12))
        .BorderThickness(1);
    Padding({12, 0, 12, 0}).AccessibleName(Strings::Get("VideoLinkDetected"));
    auto& columns = Set<Grid>().Columns({42, Star, Auto});

    auto& circle = columns.Add<Grid>().Size(42, 42).VAlign(VerticalAlignment::Center);
    circle.Add<Border>().CornerRadius(21).Background(Brush(QColor(10, 132, 255, 71)));
    circle.Add<FontIcon>(0xE714, 18).Foreground(Brush(Qt::white)).Centered();

    auto& texts =
        columns.Add<StackPanel>().Column(1).Spacing(4).VAlign(VerticalAlignment::Center).Margin({12, 0, 8, 0});
    auto* heading = QuibVideoStatusCard::Text(13, QFont::DemiBold, 1);
    heading->SetText(Strings::Get("VideoLinkDetected"));
    texts.Insert(*heading);
    link_ = QuibVideoStatusCard::Text(11, QFont::Medium, 0.62);
    texts.Insert(*link_);

    auto& buttons =
        columns.Add<StackPanel>(Orientation::Horizontal).Column(2).Spacing(8).VAlign(VerticalAlignment::Center);
    buttons.Insert(*QuibVideoStatusCard::Button(
        0xE896, Strings::Get("VideoDownload"),
        [] {
            if (const auto& prompt = QuibVideoService::Prompt())
                QuibVideoService::Download(*prompt);
        },
        QColor(10, 132, 255), 28, 13));
    buttons.Insert(*QuibVideoStatusCard::Button(0xE711, Strings::Get("VideoDismiss"),
                                                &QuibVideoService::DismissPrompt, QColor(255, 255, 255, 41), 28,
                                                11));
}

// Shows just the host, which fits the line better than a long address. A link without a host falls
// back to the given text, so the line is not left blank.
void QuibVideoPromptView::Apply(const QUrl& link, const QString& text)
{
    const QString host = link.host();
    link_->SetText(host.isEmpty() ? text : host);
}

QString QuibVideoPromptView::LinkText() const
{
    return link_->Text();
}

} // namespace VorleQuib
