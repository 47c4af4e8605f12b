#include "VorleQuib.App/Features/Media/MediaProgressBar.h"

#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Media/MediaProgress.h"
#include "VorleQuib.Core/Media/MusicLayout.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

constexpr int HoldMilliseconds = 650;

} // namespace

MediaProgressBar::MediaProgressBar(MediaService& service, bool compact) : service_(service), compact_(compact)
{
    const double labelWidth = compact ? 30 : 34;
    SetHeight(compact ? 12 : 14);
    Columns({labelWidth, Star, labelWidth}).ColumnSpacing(compact ? 6 : 10);

    elapsed_ = Label(TextAlignment::Left, 0);
    hitArea_ = &Add<Grid>().Background(Visuals::Clear).Column(1);
    hitArea_->SetAccessibleName(Strings::Get("MediaPosition"));
    rail_ = &hitArea_->Add<Grid>().Columns({Star, Star}).HitTestVisible(false);
    rail_->SetVerticalAlignment(VerticalAlignment::Center);
    railBase_ = &rail_->Add<Border>();
    railBase_->SetGridSpan(1, 2);
    fill_ = &rail_->Add<Border>();
    remaining_ = Label(TextAlignment::Right, 2);

    hitArea_->PointerPressed.Add([this](PointerArgs& args) { OnPressed(args); });
    hitArea_->PointerMoved.Add([this](PointerArgs& args) { OnMoved(args); });
    hitArea_->PointerReleased.Add([this](PointerArgs& args) { OnReleased(args); });
    hitArea_->PointerEntered.Add([this](PointerArgs&) {
        hovered_ = true;
        Render();
    });
    hitArea_->PointerExited.Add([this](PointerArgs&) {
        hovered_ = false;
        Render();
    });
    hitArea_->PointerCanceled.Add([this](PointerArgs&) { ResetInteraction(); });
    hitArea_->PointerCaptureLost.Add([this](PointerArgs&) {
        if (pressed_)
            ResetInteraction();
    });
    // Seeking goes through press, move and release; a tap must not reach the panel or activity behind.
    hitArea_->Tapped.Add([](TapArgs& tap) { tap.Handled = true; });
}

TextBlock* MediaProgressBar::Label(TextAlignment alignment, int column)
{
    const auto label = WidgetParts::Text({}, compact_ ? 10 : 11, Visuals::White(0.48), false, QFont::Medium);
    label->SetTextAlignment(alignment);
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

void MediaProgressBar::Render()
{
    const PlaybackPosition position = service_.Position();
    const double now = service_.Clock();
    const double elapsed =
        dragging_ && position.Duration ? dragFraction_ * *position.Duration : position.At(now);
    const double progress = dragging_ ? dragFraction_ : position.ProgressAt(now);

    elapsed_->SetText(MediaProgress::Format(elapsed));
    remaining_->SetText(MediaProgress::Remaining(elapsed, position.Duration));
    const Brush labels = Visuals::White(dragging_ ? 0.92 : 0.48);
    elapsed_->SetForeground(labels);
    remaining_->SetForeground(labels);

    const double height = MusicLayout::ProgressBarHeight(compact_, dragging_);
    rail_->SetHeight(height);
    railBase_->SetCornerRadius(VorleQuib::CornerRadius(height / 2));
    fill_->SetCornerRadius(VorleQuib::CornerRadius(height / 2));
    railBase_->SetBackground(Visuals::White(hovered_ ? 0.18 : 0.13));
    fill_->SetBackground(Visuals::White(dragging_ ? 0.94 : 0.48));
    fillShare_ = progress;
    rail_->SetColumns({Stars(progress), Stars(1 - progress)});
}

double MediaProgressBar::PointerFraction(const PointerArgs& args) const
{
    return MediaProgress::ProgressAtPointer(args.PositionIn(*hitArea_).x(), hitArea_->ActualWidth());
}

void MediaProgressBar::OnPressed(PointerArgs& args)
{
    args.Handled = true;
    if (!CanSeek())
        return;
    if (holdTimer_)
        holdTimer_->stop();
    pressed_ = hitArea_->CapturePointer();
    dragging_ = true;
    dragFraction_ = PointerFraction(args);
    Render();
}

void MediaProgressBar::OnMoved(PointerArgs& args)
{
    if (!pressed_)
        return;
    dragging_ = true;
    dragFraction_ = PointerFraction(args);
    Render();
}

void MediaProgressBar::OnReleased(PointerArgs& args)
{
    if (!pressed_)
        return;
    args.Handled = true;
    pressed_ = false;
    hitArea_->ReleasePointerCapture();
    const PlaybackPosition position = service_.Position();
    if (!CanSeek() || !position.Duration) {
        ResetInteraction();
        return;
    }
    dragging_ = true;
    dragFraction_ = PointerFraction(args);
    service_.Seek(dragFraction_ * *position.Duration);
    Render();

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
    if (pressed_)
        return;
    dragging_ = false;
    dragFraction_ = 0;
    Render();
}

void MediaProgressBar::ResetInteraction()
{
    if (holdTimer_)
        holdTimer_->stop();
    pressed_ = false;
    dragging_ = false;
    dragFraction_ = 0;
    Render();
}

void MediaProgressBar::OnMediaChanged()
{
    const QString key = service_.Track().Key();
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
