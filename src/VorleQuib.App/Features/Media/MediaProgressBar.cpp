/*
 * Shows a media timeline as two time labels around a seekable track, and turns releases on that
 * track into seeks. Service changes, the one-second ticker, hovering and dragging lead to Render,
 * which recomputes the picture from the service's position and the interaction state. That state
 * is either a drag, kept by the track, or a short hold after a seek, kept here; during both the
 * user's place is drawn instead of the played one. OnLoaded connects the service and starts the
 * ticker, and OnUnloaded undoes both.
 */
#include "VorleQuib.App/Features/Media/MediaProgressBar.h"

#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Kit/SeekTrack.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Media/MediaProgress.h"
#include "VorleQuib.Core/Media/MusicLayout.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

// How long after a seek the released place stays drawn before the timer hands the bar back to the
// service's position.
constexpr int HoldMilliseconds = 650;

} // namespace

MediaProgressBar::MediaProgressBar(MediaService& service, bool compact) : service_(service), compact_(compact)
{
    const double labelWidth = compact ? 30 : 34;
    SetHeight(compact ? 12 : 14);
    // Equal label columns on both sides keep the track centred; the star column takes the width
    // that is left.
    Columns({labelWidth, Star, labelWidth}).ColumnSpacing(compact ? 6 : 10);

    elapsed_ = Label(TextAlignment::Left, 0);
    track_ = &Add<SeekTrack>().Column(1);
    track_->SetAccessibleName(Strings::Get("MediaPosition"));
    remaining_ = Label(TextAlignment::Right, 2);

    track_->CanSeek = [this] { return CanSeek(); };
    track_->DragChanged.Add([this] { OnDragChanged(); });
    track_->Seeked.Add([this](double fraction) { OnSeeked(fraction); });
    track_->PointerEntered.Add([this](PointerArgs&) {
        hovered_ = true;
        Render();
    });
    track_->PointerExited.Add([this](PointerArgs&) {
        hovered_ = false;
        Render();
    });
}

TextBlock* MediaProgressBar::Label(TextAlignment alignment, int column)
{
    const auto label = WidgetParts::Text({}, compact_ ? 10 : 11, Visuals::White(0.48), false, QFont::Medium);
    label->SetTextAlignment(alignment);
    // Digits of equal width keep the text from shifting as the seconds change.
    label->SetTabularDigits(true);
    label->SetHitTestVisible(false);
    label->SetGridCell(0, column);
    Insert(*label);
    return label.Get();
}

bool MediaProgressBar::CanSeek() const
{
    return service_.Position().CanSeek() && service_.Capabilities().CanSeek;
}

bool MediaProgressBar::IsDragging() const
{
    return track_->IsDragging() || holding_;
}

double MediaProgressBar::DragFraction() const
{
    // A live drag wins over a held place. The 0 stands for neither, so it cannot be told from a
    // drag at the start without asking IsDragging.
    return track_->IsDragging() ? track_->DragFraction() : holding_ ? heldFraction_ : 0;
}

Element& MediaProgressBar::HitArea() const
{
    return *track_;
}

void MediaProgressBar::Render()
{
    const PlaybackPosition position = service_.Position();
    const double now = service_.Clock();
    const bool dragging = IsDragging();
    // The labels follow the user's place too: with a Duration of 200 and a fraction of 0.25, both
    // are worked out from 50. Without a duration a fraction gives no time, so the labels stay on
    // the clock while the fill still follows the drag.
    const double elapsed =
        dragging && position.Duration ? DragFraction() * *position.Duration : position.At(now);
    const double progress = dragging ? DragFraction() : position.ProgressAt(now);

    elapsed_->SetText(MediaProgress::Format(elapsed));
    remaining_->SetText(MediaProgress::Remaining(elapsed, position.Duration));
    const Brush labels = Visuals::White(dragging ? 0.92 : 0.48);
    elapsed_->SetForeground(labels);
    remaining_->SetForeground(labels);

    const double height = MusicLayout::ProgressBarHeight(compact_, dragging);
    track_->Rail().SetHeight(height);
    // Half the height rounds the ends fully, and it must be set again here because the height
    // depends on dragging.
    track_->Base().SetCornerRadius(VorleQuib::CornerRadius(height / 2));
    track_->Fill().SetCornerRadius(VorleQuib::CornerRadius(height / 2));
    track_->Base().SetBackground(Visuals::White(hovered_ ? 0.18 : 0.13));
    track_->Fill().SetBackground(Visuals::White(dragging ? 0.94 : 0.48));
    fillShare_ = progress;
    track_->SetShare(progress);
}

void MediaProgressBar::OnDragChanged()
{
    if (track_->IsDragging()) {
        // A new press takes over from a place still held.
        if (holdTimer_)
            holdTimer_->stop();
        holding_ = false;
    }
    Render();
}

void MediaProgressBar::OnSeeked(double fraction)
{
    const PlaybackPosition position = service_.Position();
    // Asked again at the release, since the track or its capabilities may have changed during the
    // drag. Refusing drops the drag and the hold, so the bar returns to the played position.
    if (!CanSeek() || !position.Duration) {
        ResetInteraction();
        return;
    }
    service_.Seek(fraction * *position.Duration);
    holding_ = true;
    heldFraction_ = fraction;
    // Created at the first seek and then reused. Starting a timer that already runs restarts it,
    // so a second seek gets the full hold.
    if (!holdTimer_) {
        holdTimer_ = std::make_unique<QTimer>();
        holdTimer_->setSingleShot(true);
        holdTimer_->setInterval(HoldMilliseconds);
        QObject::connect(holdTimer_.get(), &QTimer::timeout, this, [this] { OnHoldElapsed(); });
    }
    holdTimer_->start();
}

void MediaProgressBar::OnHoldElapsed()
{
    if (track_->IsDragging())
        return;
    holding_ = false;
    heldFraction_ = 0;
    Render();
}

void MediaProgressBar::ResetInteraction()
{
    if (holdTimer_)
        holdTimer_->stop();
    holding_ = false;
    heldFraction_ = 0;
    track_->CancelDrag();
    Render();
}

void MediaProgressBar::OnMediaChanged()
{
    const QString key = service_.Track().Key();
    // Changed also arrives for the same track, and a drag or hold must survive that. For another
    // track the old fraction means nothing, so the interaction is dropped.
    if (key == trackKey_) {
        Render();
        return;
    }
    trackKey_ = key;
    ResetInteraction();
}

void MediaProgressBar::OnLoaded()
{
    subscriptions_ = {
        connect(&service_, &MediaService::Changed, this, [this] { OnMediaChanged(); }),
        connect(&service_, &MediaService::TimelineChanged, this, [this] { Render(); }),
    };
    ticker_ = std::make_unique<QTimer>();
    ticker_->setInterval(1000);
    QObject::connect(ticker_.get(), &QTimer::timeout, this, [this] { Render(); });
    ticker_->start();
    // Catches up with a track change that came while nothing was connected.
    OnMediaChanged();
}

void MediaProgressBar::OnUnloaded()
{
    for (const auto& subscription : subscriptions_)
        disconnect(subscription);
    subscriptions_.clear();
    ticker_.reset();
    if (holdTimer_)
        holdTimer_->stop();
}

} // namespace VorleQuib
