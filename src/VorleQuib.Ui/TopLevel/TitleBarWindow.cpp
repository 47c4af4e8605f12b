/*
 * Builds a frameless window's own frame out of elements: a bar with icon, title and caption
 * buttons, a client area below it, and thin grips along the edges. Pointer handlers on these
 * elements hand moving and resizing over to the system through the native window handle. Window
 * state and activation come back through changeEvent, which updates the glyphs, the grips and the
 * border. The constructor has to build the elements before anything else is called, because the
 * setters and the state updates use the pointers stored while building.
 */
#include "VorleQuib.Ui/TopLevel/TitleBarWindow.h"

#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/PopupStyle.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace VorleQuib {
namespace {

constexpr double ButtonWidth = 46;
constexpr double GripThickness = 6;
constexpr double CornerGrip = 12;
const QColor CloseHover(196, 43, 28);
const QColor ClosePressed(176, 40, 26);

/// The window's icon, drawn from its pixmap at the screen's scale.
class WindowIcon : public ElementOf<WindowIcon> {
public:
    // A null icon collapses the element as well as clearing it, so a window without an icon shows
    // no empty square before its title.
    void SetIcon(const QIcon& icon)
    {
        icon_ = icon;
        SetCollapsed(icon.isNull());
        Repaint();
    }

protected:
    void Render(QPainter& painter, const QRectF& box) override
    {
        // The box may lie on fractions of a pixel while the icon is painted into whole ones, so
        // the rectangle grows outwards: a box from 12.5 to 28.5 is painted from 12 to 29.
        if (!icon_.isNull())
            icon_.paint(&painter, box.toAlignedRect());
    }

private:
    QIcon icon_;
};

Path& CaptionGlyph(Border& button, const char* markup)
{
    auto& glyph =
        button.Set<Path>().Markup(QString::fromLatin1(markup)).Stroke(PopupStyle::Text, 1).Size(10, 10);
    // The glyph lets the pointer through, so that hovering and pressing it count for the button
    // around it.
    glyph.Centered().HitTestVisible(false);
    return glyph;
}

/// `hover` and `pressed` give the colours at the moment of the event, so that they may change later.
Border& CaptionButton(StackPanel& row, const QString& name, std::function<QColor()> hover,
                      std::function<QColor()> pressed, std::function<void()> act)
{
    auto& button = row.Add<Border>()
                       .Width(ButtonWidth)
                       .Background(Brush::Transparent())
                       .AccessibleName(name)
                       .Role(AccessibleRole::Button);
    Border* self = &button;
    button.OnPointerEntered([self, hover](PointerArgs&) { self->SetBackground(hover()); });
    button.OnPointerExited([self](PointerArgs&) { self->SetBackground(Brush::Transparent()); });
    button.OnPointerPressed([self, pressed](PointerArgs& args) {
        // The press is the button's, never the start of moving the window.
        args.Handled = true;
        self->SetBackground(pressed());
    });
    // Two quick clicks on a button must not reach the bar's own double tap handler, which would
    // maximise or restore the window.
    button.OnDoubleTap([](TapArgs& args) { args.Handled = true; });
    button.OnTap(std::move(act));
    return button;
}

} // namespace

// The grips are added after the bar and the client so that they lie over both. ShowWindowState
// comes last because it uses the maximise button, its two glyphs, the grips and the frame.
TitleBarWindow::TitleBarWindow(QWidget* parent) : ElementWindow(WindowStyle{.Frameless = true}, parent)
{
    frame_ = &SetContent<Border>();
    frame_->Background(QColor(32, 32, 32)).Outline(QColor(255, 255, 255, 26), 1).Role(AccessibleRole::Window);
    auto& layout = frame_->Set<Grid>().Rows({titleBarHeight_, Star});
    BuildTitleBar(layout);
    client_ = &layout.Add<Border>().Row(1);
    BuildResizeGrips(layout);
    resize(800, 560);
    ShowWindowState();
}

void TitleBarWindow::BuildTitleBar(Grid& layout)
{
    titleBar_ = &layout.Add<Grid>()
                     .Columns({Auto, Star, Auto})
                     .Background(Brush::Transparent())
                     .Role(AccessibleRole::TitleBar);
    auto* icon =
        &titleBar_->Add<WindowIcon>().Size(16, 16).VAlign(VerticalAlignment::Center).Margin({12, 0, 0, 0});
    icon->SetIcon({});
    icon_ = icon;
    titleArea_ = &titleBar_->Add<Grid>().Column(1);
    title_ = &titleArea_->Add<TextBlock>()
                  .Size(12)
                  .Foreground(QColor(254, 254, 254, 230))
                  .Trimmed()
                  .VAlign(VerticalAlignment::Center)
                  .Margin({12, 0, 12, 0})
                  .HitTestVisible(false);

    auto& buttons = titleBar_->Add<StackPanel>(Horizontal).Column(2);
    // Both read captionColors_ through the window when a pointer event occurs, so colours set
    // later apply without rebuilding the buttons.
    const auto hover = [this] { return captionColors_.HoverBackground; };
    const auto pressed = [this] { return captionColors_.PressedBackground; };
    minimize_ =
        &CaptionButton(buttons, Strings::Get("WindowMinimize"), hover, pressed, [this] { showMinimized(); });
    captionGlyphs_.push_back(&CaptionGlyph(*minimize_, "M 0,5.5 L 10,5.5"));
    maximize_ =
        &CaptionButton(buttons, Strings::Get("WindowMaximize"), hover, pressed, [this] { ToggleMaximized(); });
    // Both glyphs share one cell of this grid, and ShowWindowState collapses one of them. The grid
    // also puts an extra level between glyph and button, which ShowCaptionColors has to climb.
    auto& glyphs = maximize_->Set<Grid>().Size(10, 10).Centered().HitTestVisible(false);
    auto& maximizeGlyph =
        glyphs.Add<Path>().Markup(u"M 0.5,0.5 L 9.5,0.5 L 9.5,9.5 L 0.5,9.5 Z").Stroke(PopupStyle::Text, 1);
    auto& restoreGlyph =
        glyphs.Add<Path>()
            .Markup(u"M 2.5,2.5 L 2.5,0.5 L 9.5,0.5 L 9.5,7.5 L 7.5,7.5 M 0.5,2.5 L 7.5,2.5 L 7.5,9.5 "
                    u"L 0.5,9.5 Z")
            .Stroke(PopupStyle::Text, 1);
    maximizeGlyph_ = &maximizeGlyph;
    restoreGlyph_ = &restoreGlyph;
    captionGlyphs_.push_back(&maximizeGlyph);
    captionGlyphs_.push_back(&restoreGlyph);
    // The close button's backgrounds are fixed and do not follow SetCaptionColors; its glyph does,
    // being in captionGlyphs_ with the others.
    close_ = &CaptionButton(
        buttons, Strings::Get("WindowClose"), [] { return CloseHover; }, [] { return ClosePressed; },
        [this] { close(); });
    captionGlyphs_.push_back(&CaptionGlyph(*close_, "M 0,0 L 10,10 M 10,0 L 0,10"));
    // Entering or leaving a button changes its glyph's colour too, which the handlers in
    // CaptionButton leave alone. The loop needs the three pointers to be set already.
    for (Border* button : {minimize_, maximize_, close_}) {
        button->OnPointerEntered([this](PointerArgs&) { ShowCaptionColors(); });
        button->OnPointerExited([this](PointerArgs&) { ShowCaptionColors(); });
    }
    MakeDragRegion(*titleBar_);
}

// The armed flag and the press position belong to the window, so the title bar and a client's drag
// region can both be wired up here and share them.
void TitleBarWindow::MakeDragRegion(Element& region)
{
    // Moving starts once the pointer travels, so that clicks and double clicks on the bar stay clicks.
    region.PointerPressed.Add([this](PointerArgs& args) {
        if (args.Button != Qt::LeftButton)
            return;
        moveArmed_ = true;
        pressAt_ = args.Position;
    });
    region.PointerMoved.Add([this](PointerArgs& args) {
        if (!moveArmed_ || !(args.Buttons & Qt::LeftButton))
            return;
        // With a drag distance of 10, a travel of 6 across and 3 down adds up to 9 and is still a
        // click; 6 and 4 reach 10 and start the move.
        if ((args.Position - pressAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Disarmed before the system takes over, so that further pointer moves do not ask for
        // another move and nothing depends on the release arriving here.
        moveArmed_ = false;
        // The handle is null until the native window has been created.
        if (QWindow* window = windowHandle())
            window->startSystemMove();
    });
    region.PointerReleased.Add([this](PointerArgs&) { moveArmed_ = false; });
    region.DoubleTapped.Add([this](TapArgs& args) {
        args.Handled = true;
        // The second press of the double click armed a move; without this, a slight travel
        // afterwards could drag the window that was just maximised or restored.
        moveArmed_ = false;
        ToggleMaximized();
    });
}

// Lays eight transparent strips over both rows: four edges, then four corners. The corners come
// later in the list so that they win where they overlap the ends of the edges.
void TitleBarWindow::BuildResizeGrips(Grid& layout)
{
    grips_ = &layout.Add<Grid>().RowSpan(2).HitTestVisible(true);
    struct Grip {
        Qt::Edges Edges;
        HorizontalAlignment Horizontal;
        VerticalAlignment Vertical;
        double Width, Height;
        Qt::CursorShape Cursor;
    };
    // Stands for no fixed size in that direction, leaving it to the stretch alignment: the left
    // grip is 6 wide and as tall as the window.
    const double nan = std::nan("");
    const Grip grips[] = {
        {Qt::LeftEdge, HorizontalAlignment::Left, VerticalAlignment::Stretch, GripThickness, nan,
         Qt::SizeHorCursor},
        {Qt::RightEdge, HorizontalAlignment::Right, VerticalAlignment::Stretch, GripThickness, nan,
         Qt::SizeHorCursor},
        {Qt::TopEdge, HorizontalAlignment::Stretch, VerticalAlignment::Top, nan, GripThickness / 2,
         Qt::SizeVerCursor},
        {Qt::BottomEdge, HorizontalAlignment::Stretch, VerticalAlignment::Bottom, nan, GripThickness,
         Qt::SizeVerCursor},
        {Qt::TopEdge | Qt::LeftEdge, HorizontalAlignment::Left, VerticalAlignment::Top, CornerGrip,
         CornerGrip / 2, Qt::SizeFDiagCursor},
        {Qt::TopEdge | Qt::RightEdge, HorizontalAlignment::Right, VerticalAlignment::Top, CornerGrip / 2,
         CornerGrip / 2, Qt::SizeBDiagCursor},
        {Qt::BottomEdge | Qt::LeftEdge, HorizontalAlignment::Left, VerticalAlignment::Bottom, CornerGrip,
         CornerGrip, Qt::SizeBDiagCursor},
        {Qt::BottomEdge | Qt::RightEdge, HorizontalAlignment::Right, VerticalAlignment::Bottom, CornerGrip,
         CornerGrip, Qt::SizeFDiagCursor},
    };
    for (const Grip& grip : grips) {
        auto& edge = grips_->Add<Border>()
                         .Align(grip.Horizontal, grip.Vertical)
                         .Background(Brush::Transparent())
                         .Cursor(grip.Cursor);
        edge.SetWidth(grip.Width);
        edge.SetHeight(grip.Height);
        // The edges are captured by value because the array of grips is gone once this method
        // returns.
        edge.OnPointerPressed([this, edges = grip.Edges](PointerArgs& args) {
            if (args.Button != Qt::LeftButton)
                return;
            args.Handled = true;
            if (QWindow* window = windowHandle())
                window->startSystemResize(edges);
        });
    }
}

void TitleBarWindow::SetTitle(const QString& title)
{
    title_->SetText(title);
    // The window as a whole and its bar both carry the title, as the system's own windows do.
    frame_->SetAccessibleName(title);
    titleBar_->SetAccessibleName(title);
    setWindowTitle(title);
}

void TitleBarWindow::SetIcon(const QIcon& icon)
{
    // The cast holds because BuildTitleBar stores nothing but a WindowIcon in icon_; the header
    // knows it only as an Element, as the class is local to this file.
    static_cast<WindowIcon*>(icon_)->SetIcon(icon);
    setWindowIcon(icon);
}

void TitleBarWindow::SetBackground(Brush brush)
{
    frame_->SetBackground(std::move(brush));
}

// The height is kept for a later ExtendIntoTitleBar as well as applied to the first row. Once
// extended, the bar spans both rows and has a height of its own, which must change along with the
// row.
void TitleBarWindow::SetTitleBarHeight(double height)
{
    titleBarHeight_ = height;
    static_cast<Grid*>(titleBar_->Parent())->SetRows({height, Star});
    if (extended_)
        titleBar_->SetHeight(height);
}

void TitleBarWindow::SetCaptionColors(const CaptionColors& colors)
{
    captionColors_ = colors;
    // Glyph strokes are stored in the glyphs and need setting again; the button backgrounds are
    // looked up at the next pointer event.
    ShowCaptionColors();
}

// Gives a glyph the hover colour while the pointer is over its button, and otherwise the resting
// colour for an active or inactive window. It depends only on the current state, so it can be
// called at any time after construction.
void TitleBarWindow::ShowCaptionColors()
{
    const QColor resting = isActiveWindow() ? captionColors_.Foreground : captionColors_.InactiveForeground;
    for (Path* glyph : captionGlyphs_) {
        auto* button = static_cast<Element*>(glyph->Parent());
        // Climbs until it meets one of the three buttons: one step for minimise and close, two for
        // maximise and restore because of the grid around them.
        while (button && button != minimize_ && button != maximize_ && button != close_)
            button = button->Parent();
        glyph->SetStroke(button && button->IsPointerOver() ? captionColors_.HoverForeground : resting);
    }
}

// Moves the client up into the bar's row, stretches it over both rows and puts the bar above it.
// There is no way back: extended_ is never cleared. The drag handlers added to the region capture
// this window, so the region must not receive pointer events after the window is gone.
void TitleBarWindow::ExtendIntoTitleBar(Element& dragRegion)
{
    extended_ = true;
    icon_->SetCollapsed(true);
    title_->SetCollapsed(true);
    // Only the caption buttons of the bar take the pointer; the client below it takes the rest.
    titleBar_->SetBackground(Brush::None());
    client_->SetGridCell(0, 0);
    client_->SetGridSpan(2, 1);
    auto* layout = static_cast<Grid*>(titleBar_->Parent());
    titleBar_->SetGridSpan(2, 1);
    titleBar_->SetVerticalAlignment(VerticalAlignment::Top);
    titleBar_->SetHeight(titleBarHeight_);
    // Places the bar after the client among the children, so that the caption buttons are drawn
    // over the client and get the pointer first.
    layout->Insert(*titleBar_, layout->IndexOf(*client_) + 1);
    MakeDragRegion(dragRegion);
}

// Leaves glyphs and grips alone: the state change arrives in changeEvent, which also covers
// changes made by the system.
void TitleBarWindow::ToggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void TitleBarWindow::ShowWindowState()
{
    const bool maximized = isMaximized();
    maximizeGlyph_->SetCollapsed(maximized);
    restoreGlyph_->SetCollapsed(!maximized);
    maximize_->SetAccessibleName(Strings::Get(maximized ? "WindowRestore" : "WindowMaximize"));
    // A maximised window has no edges to pull and no border to draw.
    grips_->SetCollapsed(maximized);
    frame_->SetBorderThickness(maximized ? 0 : 1);
}

void TitleBarWindow::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TitleBarWindow::setVisible(bool visible)
{
    // Placed before the system maps it, so that the system and Qt agree on where it is from the start.
    if (visible && !placed_) {
        // Set even if the window is first shown maximised, so centring is tried once and a later
        // show keeps the position the window has by then.
        placed_ = true;
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen && !isMaximized()) {
            QRect frame = frameGeometry();
            // On an available area of 1920 by 1040 at the origin, the centre is (959, 519), and a
            // frame of 800 by 560 gets its top left corner at (560, 240).
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    ElementWindow::setVisible(visible);
}

void TitleBarWindow::changeEvent(QEvent* event)
{
    ElementWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        ShowWindowState();
    // The resting glyph colour depends on whether this window is active.
    if (event->type() == QEvent::ActivationChange)
        ShowCaptionColors();
}

} // namespace VorleQuib
