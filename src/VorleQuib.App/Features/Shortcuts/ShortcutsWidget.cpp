/*
 * Lays out the shortcut tiles in rows and keeps the quick ones in step with QuickActionsService.
 * The constructor copies the quick actions, ties the service to the loaded state and then builds
 * the tiles; each quick tile leaves a paint function in repaints_, which Repaint runs when the
 * service reports a change. A tap only asks the service or ShortcutRunner to act: a quick tile
 * changes colour when it is next repainted, not in the tap handler itself. More rows than fit go
 * into a scroller that moves by whole rows.
 */
#include "VorleQuib.App/Features/Shortcuts/ShortcutsWidget.h"

#include "VorleQuib.App/Features/Shortcuts/QuickActionsService.h"
#include "VorleQuib.App/Features/Shortcuts/ShortcutRunner.h"
#include "VorleQuib.App/Features/Shortcuts/ShortcutsFeature.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

constexpr double TileRadius = 18;
constexpr double PressedScale = 0.925;
const QColor PillGlyph{255, 214, 10};

RowPosition PositionOf(ArrayPosition position)
{
    switch (position) {
    case ArrayPosition::First: return RowPosition::First;
    case ArrayPosition::Middle: return RowPosition::Middle;
    case ArrayPosition::Last: return RowPosition::Last;
    case ArrayPosition::Single: return RowPosition::Single;
    }
    return RowPosition::Single;
}

} // namespace

ShortcutsWidget::ShortcutsWidget(const WidgetContext& context)
    : ShortcutsWidget(context, QuickActionsService::Instance())
{
}

ShortcutsWidget::ShortcutsWidget(const WidgetContext& context, QuickActionsService& service) : service_(service)
{
    const ShortcutsWidgetSettings settings =
        context.Settings.Get<ShortcutsWidgetSettings>(ShortcutsWidgetSettings::Key);
    // Has to be filled before Build, which counts the quick actions and indexes by them.
    quick_ = settings.Clamped().QuickActions->Items;
    VAlign(VerticalAlignment::Stretch);
    AccessibleName(Strings::Get("ShortcutsWidgetName"));
    // Without quick tiles nothing here depends on the service, so the widget does not subscribe.
    if (!quick_.empty()) {
        OnLoaded([this] {
            // A second load without an unload between would otherwise connect twice and repaint
            // twice for each change.
            service_.disconnect(this);
            QObject::connect(&service_, &QuickActionsService::Changed, this, [this] { Repaint(); });
            service_.Refresh();
            // Shows the state the service knows now, without waiting for the refresh to report a
            // change.
            Repaint();
        });
        // Stops repaints while the widget is unloaded; the next load connects again.
        OnUnloaded([this] { service_.disconnect(this); });
    }
    Build(context, settings.Clamped());
}

// Numbers the tiles row by row, quick actions first, and lays them out as ShortcutsLayout
// computes. With 3 quick actions and 4 displayed shortcuts there are 7 tiles, and index 4 is
// displayed[1].
void ShortcutsWidget::Build(const WidgetContext& context, const ShortcutsWidgetSettings& settings)
{
    const std::vector<ShortcutAction> displayed = settings.Displayed();
    const int count = int(quick_.size() + displayed.size());
    if (count == 0) {
        InsertChild(*EmptyState());
        return;
    }
    const RowPosition position = PositionOf(context.Position);
    const ShortcutsLayout layout = ShortcutsLayout::Compute(settings.Size, settings.ShortcutButtonWidth.Value,
                                                            count, position, context.Height, context.Padding);
    // Radius for the bottom corners that RoundedCorner picks. It grows as the content padding
    // shrinks: a padding of 12 gives 28, and 30 gives the floor of 18, the radius of the other
    // corners.
    const double outer = std::max(
        18.0, 40 - context.Settings.Get<GeneralSettings>(QStringLiteral("generalSettings")).ContentPadding);

    auto* column = new StackPanel(Orientation::Vertical);
    column->Spacing(ShortcutsLayout::Gap).HAlign(HorizontalAlignment::Left);
    for (int r = 0; r < layout.Rows; ++r) {
        auto& row = column->Add<StackPanel>(Orientation::Horizontal).Spacing(ShortcutsLayout::Gap);
        row.Height(layout.TileHeight);
        for (int c = 0; c < layout.Columns; ++c) {
            // With 4 columns, row 1 and column 2 give index 6. The last row may be short, so the
            // loop stops at count.
            const int i = r * layout.Columns + c;
            if (i >= count)
                break;
            VorleQuib::CornerRadius radii(TileRadius);
            // First rounds the left corner, Last the right one and Single both; Middle, or no
            // answer, keeps TileRadius all round.
            if (const std::optional<RowPosition> corner = layout.RoundedCorner(r, c, position)) {
                if (*corner == RowPosition::First || *corner == RowPosition::Single)
                    radii.BottomLeft = outer;
                if (*corner == RowPosition::Last || *corner == RowPosition::Single)
                    radii.BottomRight = outer;
            }
            Element* tile = i < int(quick_.size())
                                ? static_cast<Element*>(QuickTile(quick_[std::size_t(i)], layout.TileWidth,
                                                                  layout.TileHeight, radii))
                                : Pill(displayed[std::size_t(i) - quick_.size()], layout.TileWidth,
                                       layout.TileHeight, radii);
            row.Insert(*tile);
        }
    }
    if (layout.Rows <= layout.VisibleRows) {
        column->VAlign(VerticalAlignment::Center);
        InsertChild(*column);
        return;
    }
    // Scrolling stops at whole rows.
    auto* scroller = new ScrollViewer();
    scroller->VerticalScrolling(true).HorizontalScrolling(false).Height(layout.VisibleHeight);
    scroller->VAlign(VerticalAlignment::Center);
    scroller->VerticalBar().SetCollapsed(true);
    scroller->SetContent(column);
    // One row with its gap. With 5 rows of which 2 show, the offset ends at 3 steps.
    const double step = layout.TileHeight + ShortcutsLayout::Gap;
    const double last = (layout.Rows - layout.VisibleRows) * step;
    // Moves one row per event, whatever the size of the angle. The offset is first rounded to a
    // whole row, so with a step of 50 an offset of 70 counts as 50 and a move down goes to 100;
    // clamp holds it between 0 and last. A wheel event without a vertical part only settles on the
    // nearest row.
    scroller->OnWheel([scroller, step, last](WheelArgs& args) {
        args.Handled = true;
        const int rows = args.AngleDelta.y() < 0 ? 1 : args.AngleDelta.y() > 0 ? -1 : 0;
        const double at = std::round(scroller->VerticalOffset() / step) * step;
        scroller->ChangeView(std::clamp(at + rows * step, 0.0, last));
    });
    InsertChild(*scroller);
}

// States may have changed while the widget was hidden; what the refresh finds arrives through
// Changed and Repaint.
void ShortcutsWidget::OnVisibleChanged(bool visible)
{
    if (visible && !quick_.empty())
        service_.Refresh();
}

// Only quick tiles have an entry; the launch tiles keep one colour.
void ShortcutsWidget::Repaint()
{
    for (const auto& repaint : repaints_)
        repaint();
}

char32_t ShortcutsWidget::QuickGlyph(QuickAction action)
{
    switch (action) {
    case QuickAction::Wifi: return Glyphs::Wifi;
    case QuickAction::Bluetooth: return Glyphs::Bluetooth;
    case QuickAction::AirplaneMode: return Glyphs::Airplane;
    case QuickAction::Accessibility: return Glyphs::EaseOfAccess;
    case QuickAction::EnergySaver: return Glyphs::Battery10;
    case QuickAction::LiveCaptions: return Glyphs::CC;
    case QuickAction::NightLight: return Glyphs::QuietHours;
    }
    return Glyphs::Settings;
}

// The jump comes first, so that the spring has a distance to travel back to 1.
void ShortcutsWidget::Pop(Element& icon)
{
    Animator::Set(icon, Animator::Property::Scale, 1.35);
    Animator::Spring(icon, Animator::Property::Scale, 1, SpringMotion::Spring(0.4, 0.5));
}

// Returns a new tile and registers its paint function, so call it only for a tile that is really
// inserted: repaints_ keeps the raw pointer as long as the widget lives.
Border* ShortcutsWidget::QuickTile(QuickAction action, double width, double height,
                                   VorleQuib::CornerRadius radii)
{
    const QString name = Strings::Get(QuickActions::NameKey(action));
    auto* tile = new Border();
    tile->Size(width, height)
        .CornerRadius(radii)
        .ToolTip(name)
        .AccessibleName(name)
        .Role(AccessibleRole::Button);
    auto& stack = tile->Set<StackPanel>(Orientation::Vertical);
    stack.Spacing(2).Margin({5, 0, 5, 0}).VAlign(VerticalAlignment::Center);
    auto& icon = stack.Add<FontIcon>(QuickGlyph(action), 14)
                     .Family(WidgetParts::IconFont)
                     .Foreground(Visuals::White(1))
                     .Size(16, 16)
                     .HAlign(HorizontalAlignment::Center);
    // Half of the 16 by 16 icon, so that Pop scales about its middle.
    icon.SetCenterPoint(QPointF(8, 8));
    // Two lines of 11 need 22 beside the icon's 16 and the spacing of 2, 40 in all; tiles under 44
    // high get one line.
    stack.Add<TextBlock>(name)
        .Size(9.5)
        .Medium()
        .Family(Visuals::TextFont)
        .Foreground(Visuals::White(1))
        .Wrap()
        .Trimmed()
        .TextAlign(TextAlignment::Center)
        .LineHeight(11)
        .MaxLines(height >= 44 ? 2 : 1)
        .HAlign(HorizontalAlignment::Center);
    Visuals::ShrinkOnPress(*tile, QSizeF(width, height), PressedScale);
    // The icon sits inside the tile, so the reference lasts as long as the tile can be tapped.
    tile->OnTap([this, action, &icon](TapArgs& args) {
        args.Handled = true;
        Pop(icon);
        service_.Run(action);
    });
    const auto paint = [this, tile, action] {
        tile->Background(service_.IsOn(action) ? Brush(WidgetParts::Blue) : Brush(Visuals::FillColor));
    };
    paint();
    repaints_.push_back(paint);
    return tile;
}

Border* ShortcutsWidget::Pill(const ShortcutAction& action, double width, double height,
                              VorleQuib::CornerRadius radii)
{
    auto* tile = new Border();
    tile->Size(width, height)
        .CornerRadius(radii)
        .Background(Brush(Visuals::FillColor))
        .ToolTip(action.Name)
        .AccessibleName(action.Name)
        .Role(AccessibleRole::Button);
    auto& grid = tile->Set<Grid>().Columns({Auto, Star}).ColumnSpacing(4).Margin({16, 0, 16, 0});
    auto& icon = grid.Add<FontIcon>(Glyphs::LightningBolt, 13)
                     .Family(WidgetParts::IconFont)
                     .Foreground(Brush(PillGlyph))
                     .VAlign(VerticalAlignment::Center);
    icon.SetCenterPoint(QPointF(6.5, 6.5));
    grid.Add<TextBlock>(action.Name)
        .Column(1)
        .Size(12)
        .Medium()
        .Family(Visuals::TextFont)
        .Foreground(Visuals::White(1))
        .Trimmed()
        .MaxLines(1)
        .VAlign(VerticalAlignment::Center);
    Visuals::ShrinkOnPress(*tile, QSizeF(width, height), PressedScale);
    // The action is copied, since the list it comes from is local to Build. Run's result is
    // dropped; a failed open is already in the log.
    tile->OnTap([action, &icon](TapArgs& args) {
        args.Handled = true;
        Pop(icon);
        ShortcutRunner::Run(action);
    });
    return tile;
}

// Used only with no tiles at all, neither quick nor launch.
Element* ShortcutsWidget::EmptyState()
{
    auto* stack = new StackPanel(Orientation::Vertical);
    stack->Spacing(6).Centered();
    stack->Add<FontIcon>(Glyphs::LightningBolt, 22)
        .Family(WidgetParts::IconFont)
        .Foreground(Visuals::White(0.5))
        .HAlign(HorizontalAlignment::Center);
    stack->Add<TextBlock>(Strings::Get("ShortcutsEmpty"))
        .Size(12)
        .Family(Visuals::TextFont)
        .Foreground(Visuals::White(0.5))
        .Wrap()
        .TextAlign(TextAlignment::Center);
    auto& button = stack->Add<Border>()
                       .Background(Visuals::White(0.12))
                       .CornerRadius(7)
                       .Padding({10, 4, 10, 5})
                       .HAlign(HorizontalAlignment::Center)
                       .Role(AccessibleRole::Button)
                       .AccessibleName(Strings::Get("ShortcutsChoose"));
    button.Set<TextBlock>(Strings::Get("ShortcutsChoose"))
        .Size(12)
        .Family(Visuals::TextFont)
        .Foreground(Visuals::White(1));
    button.OnTap([](TapArgs& args) {
        args.Handled = true;
        ShortcutsFeature::OpenSettings(QStringLiteral("Quib"));
    });
    return stack;
}

} // namespace VorleQuib
