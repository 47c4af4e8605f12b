/*
 * Draws the drop targets as tiles on a canvas and tells which target lies under a point. Rebuild
 * asks the controller for the targets and the hovered one, lets DropAreaLayout split the area into
 * frames, and draws every tile afresh, so no tile keeps state between two passes. TargetAt hands
 * the same area and target list to the same layout class, which ties what is hit to what is drawn.
 * Without a controller the view shows a lone tray tile and hits nothing.
 */
#include "VorleQuib.App/Features/Tray/DropAreaView.h"

#include "VorleQuib.App/Features/Tray/DropAreaController.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {

namespace {

const QColor Accent{10, 132, 255};

FontIcon& Icon(Panel& parent, char32_t glyph, const Brush& brush)
{
    return parent.Add<FontIcon>(glyph, 22).Size(24, 24).Foreground(brush);
}

TextBlock& Caption(Panel& parent, const QString& text, const Brush& brush, HorizontalAlignment alignment)
{
    auto& caption = parent.Add<TextBlock>(text)
                        .Family(Visuals::TextFont)
                        .Size(13)
                        .Medium()
                        .Foreground(brush)
                        .HAlign(alignment);
    caption.SetTrimming(TextTrimming::CharacterEllipsis);
    return caption;
}

void TrayTile(Canvas& canvas, const Rect2& frame, bool hovered)
{
    // Hovering swaps white for the accent colour and raises both opacities: the outline goes from
    // 0.1 to 0.5, the icon and caption from 0.5 to 0.75.
    const Brush brush = hovered ? Brush(Accent) : Visuals::White(1);
    auto& tile = canvas.Add<Grid>().Size(frame.Width, frame.Height).At(frame.X, frame.Y);
    tile.SetAccessibleName(Strings::Get("TrayFilesTray"));
    tile.Add<Rectangle>()
        .Stroke(brush, 3)
        .StrokeStyle({.Dashes = {2, 4}, .Cap = Qt::RoundCap, .Join = Qt::RoundJoin})
        .CornerRadius(28)
        .Opacity(hovered ? 0.5 : 0.1);
    auto& stack = tile.Add<StackPanel>().Centered().Opacity(hovered ? 0.75 : 0.5);
    stack.SetSpacing(6);
    Icon(stack, 0xE7B8, brush).HAlign(HorizontalAlignment::Center);
    // The count is read once, as the tile is built, so a later change in the store shows at the
    // next Rebuild. An empty store gives the tray's name instead of a zero.
    const std::size_t count = TrayService::Store().Entries().size();
    Caption(stack, count == 0 ? Strings::Get("TrayFilesTray") : Strings::FormatCount("TrayFileCount", count),
            brush, HorizontalAlignment::Center);
}

void ActionTile(Canvas& canvas, const QString& target, const Rect2& frame, bool hovered)
{
    // Every target other than Convert gets the share caption and icon, so a new kind of target
    // needs its own case here.
    const bool convert = target == DropTargets::Convert;
    QColor fill = Accent;
    fill.setAlphaF(hovered ? 0.4f : 0.25f);
    auto& tile = canvas.Add<Border>()
                     .Size(frame.Width, frame.Height)
                     .At(frame.X, frame.Y)
                     .CornerRadius(28)
                     .Padding({16, 0, 16, 0})
                     .Background(fill);
    const QString caption = Strings::Get(convert ? "DropConvert" : "TrayShare");
    tile.SetAccessibleName(caption);
    auto& stack = tile.Set<StackPanel>().VAlign(VerticalAlignment::Center).HAlign(HorizontalAlignment::Left);
    stack.SetSpacing(6);
    Icon(stack, convert ? 0xE8AB : 0xE72D, Visuals::White(1)).HAlign(HorizontalAlignment::Left);
    Caption(stack, caption, Visuals::White(1), HorizontalAlignment::Left);
}

} // namespace

// Must stay the same calculation as in the constructor, or the size told to the outside and the
// size the view gives itself drift apart.
Size2 DropAreaView::ContentSize(const WorkspaceContext& context)
{
    return VorleLayout::PanelContent(
        DropAreaLayout::Size(context.Settings.Get<DropAreaSettings>(DropAreaSettings::Key)), 8);
}

// The area is worked out from the settings once and kept for the life of the view; Rebuild and
// TargetAt both rely on that stored value.
DropAreaView::DropAreaView(const WorkspaceContext& context)
    : controller_(DropAreaController::Of(context.Vorle)),
      area_(DropAreaLayout::Size(context.Settings.Get<DropAreaSettings>(DropAreaSettings::Key)))
{
    const Size2 size = VorleLayout::PanelContent(area_, 8);
    Size(size.Width, size.Height)
        .Align(HorizontalAlignment::Left, VerticalAlignment::Top)
        .HitTestVisible(false);
    canvas_ = &Add<Canvas>()
                   .Size(area_.Width, area_.Height)
                   .Align(HorizontalAlignment::Center, VerticalAlignment::Top)
                   .Margin({0, 40, 0, 0});
    // Changes are followed while the view is loaded, and the rebuild on loading catches up with
    // what changed before that. The last Rebuild runs with or without a controller and needs the
    // canvas to exist.
    if (controller_) {
        controller_->SetView(this);
        WhileLoaded(*controller_, &DropAreaController::Changed, [this] { Rebuild(); });
        OnLoaded([this] { Rebuild(); });
    }
    Rebuild();
}

void DropAreaView::OnVisibleChanged(bool visible)
{
    // The tray's file count has no change signal connected here, so it is brought up to date when
    // the view comes into sight.
    if (visible)
        Rebuild();
}

void DropAreaView::Rebuild()
{
    const QStringList targets = controller_ ? controller_->Targets() : QStringList{DropTargets::Tray};
    const std::optional<QString> hovered = controller_ ? controller_->Hovered() : std::nullopt;
    const std::vector<Rect2> frames = DropAreaLayout::Frames(area_, int(targets.size()));
    canvas_->Clear();
    for (qsizetype index = 0; index < targets.size(); ++index) {
        // With nothing hovered the optional is empty and equals no target, so no tile is lit.
        const bool lit = hovered == targets[index];
        if (targets[index] == DropTargets::Tray)
            TrayTile(*canvas_, frames[std::size_t(index)], lit);
        else
            ActionTile(*canvas_, targets[index], frames[std::size_t(index)], lit);
    }
}

std::optional<QString> DropAreaView::TargetAt(QPointF position) const
{
    if (!controller_ || !IsLoaded())
        return std::nullopt;
    try {
        // The canvas corner in window coordinates turns the point into one relative to the area.
        // With the corner at (20, 48), the window point (120, 100) is tested as (100, 52).
        const QPointF corner = canvas_->MapTo(nullptr, QPointF());
        return DropAreaLayout::HoveredTarget(controller_->Targets(), area_, position.x() - corner.x(),
                                             position.y() - corner.y());
    } catch (const std::exception& error) {
        // A failed mapping counts as a miss, so the exception does not reach the caller.
        Log::Info("drop area: hit test failed: {0}", error.what());
        return std::nullopt;
    }
}

} // namespace VorleQuib
