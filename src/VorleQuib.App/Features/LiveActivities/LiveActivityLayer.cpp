/*
 * Lays out what one overlay window shows around its closed shape and answers the window's
 * questions about keyboard, hover and clicks. Arrange, SetIsland, the hub's Changed and the
 * indicator's Changed lead into Refresh, which runs one pass at a time and picks the indicator
 * when it has a current value, else the staged activity. A pass builds views when what is shown
 * has changed, computes footprint_, sizes the layer from it and places the children, then raises
 * FootprintChanged if the footprint differs. A presenter that throws is skipped in the hub, and
 * the layout runs again without it. The answers to the window read the state that the last pass
 * left behind.
 */
#include "VorleQuib.App/Features/LiveActivities/LiveActivityLayer.h"

#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

// A closed shape lower than this still gets a row of 32 for activities and the inline indicator.
constexpr double MinimumRow = 32;
/// The row of a card that stands alone under the capsule.
constexpr double AloneRow = 8;
constexpr double FadeIn = 0.2;
constexpr double HudFadeIn = 0.15;

// NaN differs from itself under ==, so without the second test an unset size would count as a
// change on every Arrange.
bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

QString Boolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void FadeInto(Element& element, double seconds)
{
    // Starts from zero, so the element is not seen at full strength before the fade begins.
    element.SetOpacity(0);
    Visuals::FadeTo(element, 1, seconds);
}

} // namespace

LiveActivityLayer::LiveActivityLayer(LiveActivityCenter& center, IVorleHost& host)
    : center_(center), host_(host), bubble_(MakePinned<Grid>()), hwnd_(host.Hwnd())
{
    // The bubble is no child of this layer: the window fetches it through BubbleView, and
    // ClearChildren leaves it alone. It takes no pointer input and stays collapsed until
    // ShowBubble has content for it.
    bubble_->SetHorizontalAlignment(HorizontalAlignment::Left);
    bubble_->SetVerticalAlignment(VerticalAlignment::Top);
    bubble_->SetHitTestVisible(false);
    bubble_->SetCollapsed(true);
    bubble_->SetBackground(QColor(Qt::black));
    SetAccessibleName(Strings::Get("LaLayerName"));
    connect(&center_, &LiveActivityCenter::Changed, this, &LiveActivityLayer::Refresh);
    connect(&hud_, &HudIndicatorState::Changed, this, &LiveActivityLayer::Refresh);
    Tapped.Add([this](TapArgs& args) { OnTapped(args); });
}

LiveActivityLayer::~LiveActivityLayer()
{
    // The window may let the layer go without the hub being told.
    if (attached_)
        center_.RemoveLayer(*this);
}

// --- What the window asks

void LiveActivityLayer::SetIsland(bool island)
{
    if (island == island_)
        return;
    island_ = island;
    // Everything built for the old shape goes, because views and compact views are made from
    // values that depend on island_. Resetting primary_ and hudView_ as well makes the next pass
    // build afresh even when the same activity or indicator is shown.
    bubbleActivity_.reset();
    compact_.reset();
    bubble_->Clear();
    bubble_->SetBackground(island ? Brush() : Brush(QColor(Qt::black)));
    ClearChildren();
    DropViews();
    hudView_ = nullptr;
    primary_.reset();
    Refresh();
}

void LiveActivityLayer::SetFullscreen(bool fullscreen)
{
    // Only stored: the next layout passes it to Stage, and this call starts none itself.
    fullscreen_ = fullscreen;
}

void LiveActivityLayer::Arrange(double width, double height)
{
    if (Same(width, width_) && Same(height, height_))
        return;
    width_ = width;
    height_ = height;
    Refresh();
}

ClosedPill LiveActivityLayer::Row() const
{
    // With a height of 24 the row is 32; with 40 it is 40. A NaN height also gives 32, because
    // std::max keeps its first argument when the comparison is false.
    return {.Width = width_, .RowHeight = std::max(MinimumRow, height_), .Island = island_};
}

std::optional<LiveActivity> LiveActivityLayer::Primary() const
{
    return HudShown() ? std::nullopt : primary_;
}

ILiveActivityPresenter* LiveActivityLayer::PrimaryPresenter() const
{
    return primary_ ? center_.Presenter(*primary_) : nullptr;
}

ILiveActivityPresenter* LiveActivityLayer::InteractivePresenter() const
{
    // Hover questions go through here and get no presenter while the indicator shows or
    // interaction is turned off. WantsKeyboard uses PrimaryPresenter instead, so the Interactive
    // setting does not affect it.
    if (HudShown() || !center_.Settings().LiveActivities().Interactive)
        return nullptr;
    return PrimaryPresenter();
}

// The presenter must be that of primary_, since a failure is charged to that activity. A false can
// mean no presenter, a plain no or a failure; a caller that must tell them apart asks the hub's
// IsSkipped afterwards.
template <class Answer>
bool LiveActivityLayer::Ask(ILiveActivityPresenter* presenter, const char* what, Answer answer) const
{
    try {
        return presenter && answer(*presenter);
    } catch (const std::exception& error) {
        center_.Skip(*primary_, what, error);
        return false;
    }
}

bool LiveActivityLayer::WantsKeyboard() const
{
    return !HudShown() && Ask(PrimaryPresenter(), "WantsKeyboard", [](auto& p) { return p.WantsKeyboard(); });
}

bool LiveActivityLayer::OwnsHover() const
{
    return Ask(InteractivePresenter(), "OwnsHover", [](auto& p) { return p.OwnsHover(); });
}

bool LiveActivityLayer::ClaimHover()
{
    return Ask(InteractivePresenter(), "ClaimHover", [](auto& p) { return p.ClaimHover(); });
}

bool LiveActivityLayer::PointerOverControl() const
{
    if (HudShown())
        return false;
    if (!hoveredControls_.empty())
        return true;
    // With HoverIsControl the whole activity counts as a control as long as the layer is hovered.
    return hovered_ && views_ && views_->HoverIsControl;
}

void LiveActivityLayer::SetHovered(bool hovered)
{
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    // Presenters that widen while hovered read it through the hub, on every layer's next layout.
    if (views_ && views_->HoverIsControl)
        center_.Invalidate();
}

bool LiveActivityLayer::ClaimsClick() const
{
    if (HudShown() || !center_.Settings().LiveActivities().Interactive || !views_)
        return false;
    // A hovered control claims the click too, even when the views have neither Click nor Open.
    return !hoveredControls_.empty() || views_->Click || views_->Open;
}

void LiveActivityLayer::OnTapped(TapArgs& args)
{
    if (HudShown() || !views_ || !center_.Settings().LiveActivities().Interactive)
        return;
    // Copied: the action may change the set, and the layer drops these views on its next layout.
    const LiveActivity activity = *primary_;
    try {
        // Open wins when both actions are set. Handled is set before the action runs, so the tap
        // stays handled even if the action throws. A failure here is only logged; the activity
        // keeps its place.
        if (auto open = views_->Open) {
            args.Handled = true;
            open(host_);
        } else if (auto click = views_->Click) {
            args.Handled = true;
            click();
        }
    } catch (const std::exception& error) {
        LiveActivityCenter::LogFailure(activity, "its tap", error);
    }
}

bool LiveActivityLayer::ContainsPointer() const
{
    return PointerWithin(Desktop::TryCursorPosition(), host_.Display().Bounds);
}

bool LiveActivityLayer::PointerWithin(std::optional<PixelPoint> pointer, const PixelRect& bounds)
{
    // Right and bottom edges are outside: with bounds from 0 to 1920, x 1919 is inside and 1920
    // belongs to a display that starts there. Two adjoining displays thus never both contain the
    // pointer.
    return pointer && pointer->X >= bounds.Left && pointer->X < bounds.Right && pointer->Y >= bounds.Top &&
           pointer->Y < bounds.Bottom;
}

void LiveActivityLayer::Detach()
{
    // Cleared so that the destructor does not call RemoveLayer for a detached layer. The
    // indicator's state stays connected, but Refresh returns at once from now on.
    attached_ = false;
    hudTimer_.Stop();
    disconnect(&center_, &LiveActivityCenter::Changed, this, &LiveActivityLayer::Refresh);
}

// --- The indicator

void LiveActivityLayer::ShowHud(const HudIndicator& indicator)
{
    // Compared before Show, which may change the current indicator.
    const bool same = hud_.Current() && *hud_.Current() == indicator;
    hud_.Show(indicator, center_.Clock());
    // The added millisecond carries the time past the mark when the timer fires right on the
    // second.
    hudTimer_.Start(1s, [this] { hud_.Advance(center_.Clock() + 0.001); });
    // A repeat of the indicator already showing is handed straight to the view with true as the
    // last argument, where LayoutHud passes false.
    if (same && hudView_)
        hudView_->Update(indicator, {.Width = width_, .RowHeight = height_},
                         center_.Settings().LiveActivities().DisableColorsOnAudioHUDReplacement, true);
}

void LiveActivityLayer::ClearHud()
{
    hudTimer_.Stop();
    hud_.Clear();
}

// --- Layout

void LiveActivityLayer::Refresh()
{
    if (!attached_)
        return;
    // Taking views out unloads them, and a view may ask for a new layout as it goes: that one runs after this
    // pass, so that nothing is built twice.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    // Requests made during a pass set one flag, so any number of them costs one more pass. A layer
    // detached during the pass stops here.
    do {
        refreshAgain_ = false;
        RefreshOnce();
    } while (refreshAgain_ && attached_);
    refreshing_ = false;
}

void LiveActivityLayer::RefreshOnce()
{
    // A window may be given its native handle after its layer was made; the indicator asks for it.
    if (host_.Hwnd() != hwnd_) {
        // Stored before publishing, so the new handle is published once and not on every pass.
        hwnd_ = host_.Hwnd();
        center_.PublishHosts();
    }
    const ClosedFootprint before = footprint_;
    if (hud_.Current())
        LayoutHud(*hud_.Current());
    else
        LayoutActivity();
    if (!(footprint_ == before))
        FootprintChanged.Raise();
}

void LiveActivityLayer::LayoutActivity()
{
    // LayoutHud dropped the activity's views and reset primary_, so with the indicator gone the
    // code below builds them anew.
    if (hudView_) {
        ClearChildren();
        hudView_ = nullptr;
    }
    const LiveActivityStage stage = center_.Stage(fullscreen_);
    ILiveActivityPresenter* presenter = stage.Primary ? center_.Presenter(*stage.Primary) : nullptr;

    // The second test builds views when the activity is unchanged but has none yet, for instance
    // because its presenter was registered later or CreateViews returned nothing.
    if (stage.Primary != primary_ || (!views_ && presenter)) {
        // Children are taken out before the views that point to them are destroyed.
        ClearChildren();
        DropViews();
        primary_ = stage.Primary;
        std::vector<LiveActivity> up(center_.Active().Active().begin(), center_.Active().Active().end());
        Log::Info("live activity on {0}: {1} (up: {2}; presenter: {3}; fullscreen: {4})",
                  QString::number(host_.Hwnd(), 16).toUpper(),
                  primary_ ? NameOf(*primary_) : QStringLiteral("none"), JoinNames(up), Boolean(presenter),
                  Boolean(fullscreen_));
        if (presenter) {
            try {
                views_ = presenter->CreateViews(Row(), host_);
            } catch (const std::exception& error) {
                center_.Skip(*primary_, "CreateViews", error);
                // Staged again without it, so the next activity takes its place.
                LayoutActivity();
                return;
            }
        }
        TrackControls();
        if (views_) {
            for (Element* element : {views_->Card, views_->Full, views_->LeftWing, views_->RightWing}) {
                if (!element)
                    continue;
                InsertChild(*element);
                FadeInto(*element, FadeIn);
            }
        }
    }

    std::optional<ActivityFootprint> fp;
    if (presenter && views_) {
        try {
            fp = presenter->Footprint(Row());
        } catch (const std::exception& error) {
            center_.Skip(*primary_, "Footprint", error);
            LayoutActivity();
            return;
        }
    }
    // No activity, no presenter, no views or no footprint: the bubble goes too, and the layer
    // shrinks to the closed shape's own size.
    if (!fp) {
        ShowBubble(std::nullopt);
        footprint_ = {};
        Resize();
        return;
    }

    const bool alone = island_ && fp->Below > 0 &&
                       Ask(presenter, "CardStandsAlone", [](auto& p) { return p.CardStandsAlone(); });
    // Ask returns false both for a no and for a failure; only this check shows that the presenter
    // failed and must not be laid out further.
    if (center_.IsSkipped(*primary_)) {
        LayoutActivity();
        return;
    }
    // A lone card with Below 120 gets row 8 and card room 128, so the layer is 136 high. The card
    // sits at y 8 and ends at 128, which leaves 8 free beneath it as well as above.
    const double row = alone ? AloneRow : Row().RowHeight;
    const double below = alone ? fp->Below + AloneRow : fp->Below;
    const BubbleGeometry bubble = ShowBubble(alone ? std::nullopt : stage.Bubble);
    footprint_ = {.Wing = fp->Wing,
                  .Row = row,
                  .Card = below,
                  .IsHud = false,
                  .Bubble = {bubble.Width, bubble.Height, bubble.Gap, bubble.Top}};
    // Must come before the placing below, because Full takes its height from the layer.
    Resize();

    // A width of 200 with wings of 40 gives 280: the left wing starts at 0, the closed shape at 40
    // and the right wing at 240.
    const double layerWidth = width_ + 2 * fp->Wing;
    if (alone) {
        Place(views_->LeftWing, 0, 0, 0, 0);
        Place(views_->RightWing, 0, 0, 0, 0);
    } else {
        Place(views_->LeftWing, 0, 0, fp->Wing, row);
        Place(views_->RightWing, fp->Wing + width_, 0, fp->Wing, row);
    }
    Place(views_->Card, 0, row, layerWidth, fp->Below);
    Place(views_->Full, 0, 0, layerWidth, Height());
    if (views_->Update) {
        try {
            views_->Update(Row());
        } catch (const std::exception& error) {
            center_.Skip(*primary_, "Update", error);
            LayoutActivity();
        }
    }
}

LiveActivityLayer::BubbleGeometry LiveActivityLayer::ShowBubble(std::optional<LiveActivity> activity)
{
    if (!activity && island_ && compact_) {
        // The capsule's bud shrinks away with the content it last showed.
        bubbleActivity_.reset();
        compact_.reset();
        return {};
    }
    const double h0 = std::max(22.0, Row().RowHeight - 4);
    // An activity whose compact view could not be made is tried again on each layout.
    if (activity != bubbleActivity_ || (activity && !compact_)) {
        bubble_->Clear();
        bubbleActivity_ = activity;
        compact_.reset();
        ILiveActivityPresenter* presenter = activity ? center_.Presenter(*activity) : nullptr;
        if (presenter) {
            try {
                compact_ = presenter->CreateCompactView(island_ ? 22 : 0.68 * h0);
            } catch (const std::exception& error) {
                center_.Skip(*activity, "CreateCompactView", error);
            }
        }
        if (compact_ && !compact_->View)
            compact_.reset();
        if (compact_) {
            Element& view = *compact_->View;
            view.SetHorizontalAlignment(HorizontalAlignment::Center);
            view.SetVerticalAlignment(VerticalAlignment::Center);
            view.SetHitTestVisible(false);
            bubble_->Insert(view);
            FadeInto(view, FadeIn);
        }
    }
    if (!compact_) {
        bubble_->SetCollapsed(true);
        return {};
    }
    // Off the island the bubble follows the row: a row of 32 gives h0 28, so it is 31.36 wide and
    // 28 high with a gap of 12.8, and a top of 2 centres it in the row. On the island the size is
    // fixed.
    const BubbleGeometry geometry =
        island_ ? BubbleGeometry{36.85, 36.85, 7.82, -1}
                : BubbleGeometry{1.12 * h0, h0, 0.4 * std::max(24.0, Row().RowHeight), 2};
    bubble_->SetWidth(geometry.Width);
    bubble_->SetHeight(geometry.Height);
    bubble_->SetCornerRadius(CornerRadius(0.42 * h0));
    bubble_->SetCollapsed(false);
    if (compact_->Refresh) {
        try {
            compact_->Refresh();
        } catch (const std::exception& error) {
            center_.Skip(*bubbleActivity_, "the compact view's Refresh", error);
        }
    }
    return geometry;
}

void LiveActivityLayer::LayoutHud(const HudIndicator& indicator)
{
    const HudIndicatorStyle style = center_.Settings().HudStyle();
    if (!hudView_ || style != hudStyle_) {
        ClearChildren();
        DropViews();
        // Forgotten so that the activity is built again once the indicator has gone.
        primary_.reset();
        hudView_ = center_.HudViews() ? center_.HudViews()(style) : nullptr;
        hudStyle_ = style;
        if (hudView_) {
            InsertChild(*hudView_);
            FadeInto(*hudView_, HudFadeIn);
        }
    }
    if (!hudView_) {
        footprint_ = {};
        Resize();
        return;
    }
    // At a height of 24 the inline style gets a row of 32, the other styles keep 24.
    const double row = style == HudIndicatorStyle::Inline ? std::max(MinimumRow, height_) : height_;
    ShowBubble(std::nullopt);
    const ActivityFootprint hf = hudView_->Footprint(indicator.Kind(), {.Width = width_, .RowHeight = row});
    footprint_ = {.Wing = hf.Wing, .Row = row, .Card = hf.Below, .IsHud = true};
    Resize();
    Place(hudView_, 0, 0, Width(), Height());
    hudView_->Update(indicator, {.Width = width_, .RowHeight = height_},
                     center_.Settings().LiveActivities().DisableColorsOnAudioHUDReplacement, false);
}

void LiveActivityLayer::Resize()
{
    // Negative or NaN results become 0, as std::max keeps its first argument for NaN.
    SetWidth(std::max(0.0, width_ + 2 * footprint_.Wing));
    SetHeight(std::max(0.0, footprint_.IsEmpty() ? height_ : footprint_.Row + footprint_.Card));
}

void LiveActivityLayer::Place(Element* element, double x, double y, double width, double height)
{
    // Views may leave out any of their parts.
    if (!element)
        return;
    element->SetWidth(std::max(0.0, width));
    element->SetHeight(std::max(0.0, height));
    element->SetCanvasPosition({x, y});
}

void LiveActivityLayer::TrackControls()
{
    hoveredControls_.clear();
    if (!views_)
        return;
    const LiveActivityViews* tracked = views_.get();
    for (Element* control : views_->Controls) {
        if (!control)
            continue;
        control->PointerEntered.Add(*this, [this, control, tracked](PointerArgs&) {
            // A handler may outlive the views it was made for. Without this check a control of
            // dropped views could enter the set after DropViews emptied it, and PointerOverControl
            // would go on answering true.
            if (views_.get() == tracked)
                hoveredControls_.insert(control);
        });
        const auto leave = [this, control](PointerArgs&) { hoveredControls_.erase(control); };
        control->PointerExited.Add(*this, leave);
        control->PointerCanceled.Add(*this, leave);
    }
}

void LiveActivityLayer::ClearChildren()
{
    TakeAllChildren();
}

void LiveActivityLayer::DropViews()
{
    views_.reset();
    hoveredControls_.clear();
}

QSizeF LiveActivityLayer::MeasureOverride(QSizeF)
{
    // The offered size is ignored: Resize has already set the layer's own.
    return CanvasLayout::MeasureAtOwnSize(*this);
}

QSizeF LiveActivityLayer::ArrangeOverride(QSizeF size)
{
    return CanvasLayout::Arrange(*this, size);
}

} // namespace VorleQuib
