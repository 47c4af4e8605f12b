/*
 * Draws the chat views' pictures from gradients, shapes and one vector outline. The tile and the
 * avatar derive their measures from the one size passed in, so they keep their proportions, apart
 * from the avatar's badge, whose black rim is 1.5 wide at every size. Children are added from back
 * to front, so the order of the calls decides what covers what.
 */
#include "VorleQuib.App/Features/Chat/MessageVisuals.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QFileInfo>

namespace VorleQuib::MessageVisuals {

namespace {

Brush Vertical(QColor top, QColor bottom)
{
    return Brush(LinearGradient{{0, 0}, {0, 1}, {{0, top}, {1, bottom}}});
}

} // namespace

Path* Mark(double size, Brush brush)
{
    auto* mark = new Path();
    mark->Markup(MarkOutline).Stretch(Stretch::Uniform).Fill(std::move(brush)).Width(size).Height(size);
    mark->SetHitTestVisible(false);
    return mark;
}

Element* AppTile(double size)
{
    auto* grid = new Grid();
    grid->Width(size).Height(size).HitTestVisible(false);
    // At size 100 the tile is 82 wide, its corners are 18.45 and the mark is 48.3, which leaves a
    // clear margin of 9 on each side.
    const double tile = 0.82 * size;
    auto& border = grid->Add<Border>()
                       .Width(tile)
                       .Height(tile)
                       .CornerRadius(0.225 * tile)
                       .Background(Vertical({92, 227, 120}, {28, 178, 74}))
                       .HAlign(HorizontalAlignment::Center)
                       .VAlign(VerticalAlignment::Center);
    Path* mark = Mark(size * 0.42 * 1.15, ActivityVisuals::Brush(Qt::white, 1));
    mark->HAlign(HorizontalAlignment::Center).VAlign(VerticalAlignment::Center);
    border.SetChild(mark);
    return grid;
}

Element* Avatar(const MessageSender& sender, double size)
{
    auto* grid = new Grid();
    grid->Width(size).Height(size).HitTestVisible(false).VAlign(VerticalAlignment::Top);
    grid->Add<Ellipse>().Fill(Vertical({158, 158, 158}, {107, 107, 107}));
    const QString initials = sender.Initials();
    if (!initials.isEmpty()) {
        TextBlock* text =
            ActivityVisuals::Text(initials, 0.38 * size, QFont::DemiBold, ActivityVisuals::Brush(Qt::white, 1));
        text->SetTrimming(TextTrimming::None);
        text->HAlign(HorizontalAlignment::Center);
        grid->Insert(*text);
    } else {
        grid->Insert(
            *ActivityVisuals::Icon(Glyphs::Contact, 0.44 * size, ActivityVisuals::Brush(Qt::white, 1)));
    }
    // The check is made once, as the avatar is built: a missing file or a folder adds no image at
    // all.
    if (sender.PhotoPath && QFileInfo(*sender.PhotoPath).isFile()) {
        // A stranger's picture, decoded on the pool at the size it is shown; until then, and when it does not
        // decode, the initials or the glyph show through the empty disc.
        auto& image = grid->Add<Image>();
        // Twice the size keeps the picture sharp on a display at double scale. The lower bound
        // matters for a size under 0.5, which would be cut down to 0 pixels.
        image.SetSource(*sender.PhotoPath, std::max(1, int(2 * size)));
        image.SetStretch(Stretch::UniformToFill);
        image.ClipTo(Clip::Rounded(size / 2));
    }
    // At size 40 the ring is 19 around a disc of 16, so 1.5 of black shows all round. The negative
    // margin of 3.9 pushes the badge past the right and bottom edges; the green disc itself sticks
    // out by 2.4.
    const double ring = 0.4 * size + 3;
    const double overhang = -0.06 * size - 1.5;
    auto& badge = grid->Add<Border>()
                      .Width(ring)
                      .Height(ring)
                      .CornerRadius(ring / 2)
                      .Background(ActivityVisuals::Brush(Qt::black, 1))
                      .HAlign(HorizontalAlignment::Right)
                      .VAlign(VerticalAlignment::Bottom)
                      .Margin({0, 0, overhang, overhang});
    auto* inner = new Border();
    inner->Width(0.4 * size)
        .Height(0.4 * size)
        .CornerRadius(0.2 * size)
        .Background(ActivityVisuals::Brush(Accent, 1))
        .HAlign(HorizontalAlignment::Center)
        .VAlign(VerticalAlignment::Center);
    Path* mark = Mark(size * 0.2 * 1.15, ActivityVisuals::Brush(Qt::white, 1));
    mark->HAlign(HorizontalAlignment::Center).VAlign(VerticalAlignment::Center);
    inner->SetChild(mark);
    badge.SetChild(inner);
    return grid;
}

Element* SamplePhoto()
{
    auto* canvas = new Canvas();
    canvas->Width(180).Height(116);
    // This rectangle fills the canvas and has to come first, or it would hide the other two
    // shapes. The disc sits in the middle, (180 - 25) / 2 = 77.5, and ends at 52.2, above the
    // lower half that starts at 58.
    canvas->Add<Rectangle>().Width(180).Height(116).Fill(Vertical({89, 158, 217}, {13, 51, 102})).At(0, 0);
    canvas->Add<Ellipse>().Width(25).Height(25).Fill(ActivityVisuals::Brush(Qt::white, 0.85)).At(77.5, 27.2);
    canvas->Add<Rectangle>().Width(180).Height(58).Fill(Vertical({26, 97, 140}, {5, 46, 82})).At(0, 58);
    return canvas;
}

} // namespace VorleQuib::MessageVisuals
