/*
 * Draws the still pictures above the tour's titles out of borders, lines, icons and gradients,
 * plus the app icon for the logo pages. Build picks the drawing for a stage. A drawing makes its
 * own tree and hands it to Stage, directly or through VorlePanel, which first puts it into a black
 * panel at the top. The small helpers add to a parent and mostly return a reference, so that the
 * caller can go on adjusting the new element. Nothing is cached: a call builds a new tree and
 * returns its root.
 */
#include "VorleQuib.App/Features/Onboarding/OnboardingStages.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib::OnboardingStages {
namespace {

using Visuals::White;
using H = HorizontalAlignment;
using V = VerticalAlignment;

const QColor Blue{0x0A, 0x84, 0xFF};
const QColor Green{0x30, 0xD1, 0x58};
const QColor Orange{0xFF, 0x9F, 0x0A};
const QColor Yellow{0xFF, 0xD6, 0x0A};
const QColor Pink{0xFF, 0x37, 0x5F};
const QColor Red{0xFF, 0x45, 0x3A};
const QColor Purple{0xBF, 0x5A, 0xF2};
const QColor Indigo{0x5E, 0x5C, 0xE6};
const QColor Gray{0x8E, 0x8E, 0x93};
const QColor CardFill{0x24, 0x24, 0x28};

// Alpha comes first: 0x960C0C12 is the colour (12, 12, 18) at 150 of 255, about 59 percent.
QColor Argb(quint32 argb)
{
    return QColor::fromRgba(argb);
}

QColor Tint(const QColor& color, double opacity)
{
    return SettingsTheme::WithAlpha(color, opacity);
}

/// The stage area above the page's title, holding one drawing.
Grid* Stage(Element* element, VerticalAlignment vertical)
{
    // Overwrites the alignment that the caller gave the element. Drawings that go through
    // VorlePanel keep theirs, because there the panel is the element being aligned.
    element->SetHorizontalAlignment(H::Center);
    element->SetVerticalAlignment(vertical);
    auto* stage = new Grid;
    // The same height as the stage of the choice cards, so the pages reserve equal room; change
    // the two together.
    stage->Height(430).VAlign(V::Top);
    stage->Insert(*element);
    return stage;
}

/// The open overlay hanging from the top of the picture.
Grid* VorlePanel(double width, double height, Element* content)
{
    // The padding takes 48 from the width and 52 from the height: a 440 by 170 panel leaves 392 by
    // 118 for its content. Only the lower corners are round, as the panel hangs from the top edge.
    auto* panel = new Border;
    panel->Size(width, height).CornerRadius({0, 0, 30, 30}).Background(Qt::black).Padding({24, 30, 24, 22});
    panel->SetChild(content);
    return Stage(panel, V::Top);
}

/// A miniature display.
Element* Screen(double width, double height, Element* scene)
{
    // Returned without a parent; the caller inserts it into a row or passes it to Stage.
    auto* screen = new Border;
    screen->Size(width, height)
        .CornerRadius(14)
        .Background(Argb(0x960C0C12))
        .BorderBrush(White(0.16))
        .BorderThickness(1);
    screen->SetChild(scene);
    return screen;
}

/// A placeholder line of text.
Border& Line(Panel& parent, double width, double height, double opacity)
{
    return parent.Add<Border>()
        .Size(width, height)
        .CornerRadius(height / 2)
        .Background(White(opacity))
        .HAlign(H::Left);
}

// Runs from the upper left corner to the lower right one.
Brush Gradient(const QColor& from, const QColor& to)
{
    return LinearGradient{{0, 0}, {1, 1}, {{0, from}, {1, to}}};
}

// For panels, which take several children; SetIcon is the counterpart that fills a border.
FontIcon& AddIcon(Panel& parent, char32_t glyph, double size, Brush brush)
{
    auto& icon = parent.Add<FontIcon>(glyph, size)
                     .Family(SettingsTheme::IconFont)
                     .Foreground(std::move(brush))
                     .HitTestVisible(false)
                     .Centered();
    return icon;
}

void SetIcon(Border& border, char32_t glyph, double size, Brush brush)
{
    border.Set<FontIcon>(glyph, size)
        .Family(SettingsTheme::IconFont)
        .Foreground(std::move(brush))
        .HitTestVisible(false)
        .Centered();
}

// The glyph scales with the tile at 46 percent of its side, so a tile of 54 gets a glyph of about
// 25 and one of 34 about 16.
Border& Tile(Panel& parent, char32_t glyph, const QColor& color, double size, double radius)
{
    auto& tile = parent.Add<Border>()
                     .Size(size, size)
                     .CornerRadius(radius)
                     .Background(Gradient(Tint(color, 0.95), Tint(color, 0.65)));
    SetIcon(tile, glyph, size * 0.46, White(1));
    return tile;
}

TextBlock& Label(Panel& parent, const QString& text, double size, double opacity, bool semibold)
{
    return parent.Add<TextBlock>(text)
        .Family(SettingsTheme::TextFont)
        .Size(size)
        .Weight(semibold ? QFont::DemiBold : QFont::Normal)
        .Foreground(White(opacity))
        .VAlign(V::Center)
        .Trimmed();
}

Element* Logo(double size, double bottomMargin)
{
    auto* logo = new Grid;
    // The glow is 3.2 times the logo and has to fit into the stage's 430 together with the margin:
    // 128 gives 409.6 with no margin, 112 gives 358.4 plus 30, and 96 gives 307.2 plus 70. The
    // bottom margin lifts the centred logo.
    logo->Size(size * 3.2, size * 3.2).Margin({0, 0, 0, bottomMargin});
    // The last stop repeats the blue of the middle one with alpha 0, so the glow fades out without
    // a visible rim or a shift in hue.
    logo->Add<Ellipse>().Fill(
        RadialGradient{{{0, Argb(0x967C5CFF)}, {0.55, Argb(0x3C3C82FF)}, {1, Argb(0x003C82FF)}}});
    auto& icon = logo->Add<Image>().Size(size, size).Centered();
    icon.SetSource(AppPaths::Asset("AppIcon.png"), int(size * 2));
    return Stage(logo, V::Center);
}

Border& FileTile(Panel& parent, char32_t glyph, const QColor& color, double width, double height)
{
    auto& tile = parent.Add<Border>()
                     .Size(width, height)
                     .CornerRadius(14)
                     .Background(CardFill)
                     .BorderBrush(White(0.08))
                     .BorderThickness(1);
    auto& column = tile.Set<StackPanel>().Spacing(9).VAlign(V::Center);
    AddIcon(column, glyph, 26, color);
    // The line is 34 narrower than the tile, 38 for a width of 72.
    Line(column, width - 34, 5, 0.35).HAlign(H::Center);
    return tile;
}

/// A track with a fill from its left end.
void Progress(Panel& parent, double fill, Brush fillBrush, Thickness margin)
{
    // `fill` is a length, not a fraction, so the caller has to fit it to the track. In the music
    // drawing the track is 392 - 104 - 20 = 268 wide, and a fill of 108 shows about 40 percent.
    auto& bar = parent.Add<Grid>().Height(4).Margin(margin);
    bar.Add<Border>().CornerRadius(2).Background(White(0.16));
    bar.Add<Border>().Width(fill).CornerRadius(2).Background(std::move(fillBrush)).HAlign(H::Left);
}

void CutOut(Panel& scene)
{
    scene.Add<Border>().Size(74, 13).CornerRadius({0, 0, 7, 7}).Background(Qt::black).Align(H::Center, V::Top);
}

// Shows the display twice, with the overlay closed on the left and open on the right, and an icon
// between them.
Element* VorleDrawing()
{
    auto* closed = new Grid;
    CutOut(*closed);

    auto* open = new Grid;
    // No cut-out is drawn on this screen: the overlay is black too, starts at the same edge and
    // would cover its 74 by 13.
    auto& overlay = open->Add<Border>()
                        .Size(222, 92)
                        .CornerRadius({0, 0, 20, 20})
                        .Background(Qt::black)
                        .Padding({0, 0, 0, 14})
                        .Align(H::Center, V::Top);
    // Three tiles of 54 and two gaps of 8 make 178, which leaves 22 on either side of the 222 wide
    // overlay.
    auto& tiles = overlay.Set<StackPanel>(Horizontal).Spacing(8).Align(H::Center, V::Bottom);
    Tile(tiles, 0xEC4F, Pink, 54, 12);
    Tile(tiles, 0xE70B, Yellow, 54, 12);
    Tile(tiles, 0xE916, Orange, 54, 12);

    auto* pair = new StackPanel(Horizontal);
    pair->Spacing(22).Margin({0, 30, 0, 0});
    pair->Insert(*Screen(300, 190, closed));
    AddIcon(*pair, 0xE76C, 20, White(0.7));
    pair->Insert(*Screen(300, 190, open));
    return Stage(pair, V::Center);
}

Element* MusicDrawing()
{
    auto* grid = new Grid;
    // The artwork's column takes the width it needs and the text column gets the rest.
    grid->ColumnSpacing(20).Columns({Auto, Star});

    auto& artwork = grid->Add<Border>().Size(104, 104).CornerRadius(16).Background(
        Gradient(QColor(0xFF, 0x5E, 0x84), QColor(0x7E, 0x4C, 0xFF)));
    SetIcon(artwork, 0xEC4F, 40, White(0.95));

    auto& right = grid->Add<StackPanel>().Column(1).VAlign(V::Center);
    // Has no columns, so the title lines and the level bars share one cell, the lines at its left
    // and the bars at its right.
    auto& head = right.Add<Grid>();
    auto& title = head.Add<StackPanel>().Spacing(8).Margin({0, 6, 0, 0});
    Line(title, 150, 11, 0.92);
    Line(title, 96, 8, 0.42);
    auto& levels = head.Add<StackPanel>(Horizontal).Spacing(3).Align(H::Right, V::Top).Height(22);
    // Six bars of 3 with five gaps of 3 make 33 across. The tallest, 22, fills the height of the
    // row.
    for (double height : {9, 18, 13, 22, 11, 16})
        levels.Add<Border>()
            .Size(3, height)
            .CornerRadius(1.5)
            .Background(QColor(0xFF, 0x6E, 0x96))
            .VAlign(V::Center);

    Progress(right, 108, White(0.92), {0, 14, 0, 12});

    auto& controls = right.Add<StackPanel>(Horizontal).Spacing(26).HAlign(H::Center);
    AddIcon(controls, 0xE892, 17, White(0.9));
    AddIcon(controls, 0xE769, 20, White(1));
    AddIcon(controls, 0xE893, 17, White(0.9));
    return VorlePanel(440, 170, grid);
}

Element* FilesDrawing()
{
    // The row just fits: three files of 72, the download of 176 and three gaps of 10 make 422, and
    // the 480 wide panel has 432 inside its padding.
    auto* row = new StackPanel(Horizontal);
    row->Spacing(10).Align(H::Center, V::Bottom);
    auto& files = row->Add<StackPanel>(Horizontal).Spacing(10);
    FileTile(files, 0xE8A5, Blue, 72, 84);
    FileTile(files, 0xEB9F, Green, 72, 84);
    FileTile(files, 0xE8B7, Yellow, 72, 84);

    auto& download = row->Add<Border>()
                         .Size(176, 84)
                         .CornerRadius(14)
                         .Background(CardFill)
                         .BorderBrush(White(0.08))
                         .BorderThickness(1)
                         .Padding({12, 0, 14, 0});
    auto& grid = download.Set<Grid>().ColumnSpacing(10).Columns({Auto, Star});
    Tile(grid, 0xE714, Red, 34, 9).VAlign(V::Center);
    auto& text = grid.Add<StackPanel>().Column(1).VAlign(V::Center);
    Line(text, 92, 7, 0.8);
    // About 70 percent of the track, which is what the card's 176 leave after padding, icon and
    // column gap.
    Progress(text, 74, Red, {0, 9, 0, 0});
    return VorlePanel(480, 150, row);
}

Element* ClipboardDrawing()
{
    struct Clip {
        QColor Color;
        char32_t Glyph;
    };
    // Five cards of 86 with four gaps of 8 make 462 and fit into the shelf, which is 520 less
    // margins of 10, so 500. A sixth card would need 556.
    const Clip clips[] = {{Blue, 0xE8C1}, {Orange, 0xE71B}, {Green, 0xEB9F}, {Purple, 0xE943}, {Pink, 0xE8A5}};

    auto* scene = new Grid;
    CutOut(*scene);
    auto& shelf = scene->Add<Border>()
                      .Height(108)
                      .Margin(10)
                      .CornerRadius(16)
                      .Background(Argb(0xF00E0E12))
                      .BorderBrush(White(0.12))
                      .BorderThickness(1)
                      .VAlign(V::Bottom);
    auto& cards = shelf.Set<StackPanel>(Horizontal).Spacing(8).Centered();
    for (const auto& [color, glyph] : clips) {
        auto& card = cards.Add<Border>().Size(86, 78).CornerRadius(10).Background(QColor(0x28, 0x28, 0x2E));
        auto& column = card.Set<StackPanel>();
        auto& band = column.Add<Border>().Height(22).Background(Tint(color, 0.9));
        SetIcon(band, glyph, 10, White(1));
        auto& text = column.Add<StackPanel>().Spacing(5).Margin({9, 9, 9, 0});
        Line(text, 58, 5, 0.6);
        Line(text, 40, 5, 0.3);
        // The colour band has square corners, so the column is clipped to the card's radius. Both
        // numbers are 10 and have to change together.
        Visuals::ClipContinuous(column, 10);
    }

    auto* screen = Screen(520, 300, scene);
    // Set after the screen is built, to push it down from the middle of the stage.
    screen->SetMargin({0, 30, 0, 0});
    return Stage(screen, V::Center);
}

Element* EditWorkspaceDrawing()
{
    // Three widgets and the slot, each 96 wide, with three gaps of 10 make 414 of the 432 inside
    // the panel.
    auto* row = new StackPanel(Horizontal);
    row->Spacing(10).Align(H::Center, V::Bottom);
    // Captures `row` by reference, which holds because the lambda is used only inside this
    // function.
    const auto widget = [&](char32_t glyph, const QColor& color) {
        auto& card = row->Add<Border>().Size(96, 100).CornerRadius(16).Background(QColor(0x20, 0x20, 0x22));
        auto& column = card.Set<StackPanel>().Spacing(10).VAlign(V::Center);
        Tile(column, glyph, color, 36, 10).HAlign(H::Center);
        Line(column, 46, 5, 0.3).HAlign(H::Center);
    };
    widget(0xEC4F, Pink);
    widget(0xE70B, Yellow);
    widget(0xE916, Orange);
    // A grid instead of a border, so that the dashed rectangle and the icon can lie over each
    // other in one cell.
    auto& slot = row->Add<Grid>().Size(96, 100);
    slot.Add<Rectangle>().CornerRadius(16).Stroke(White(0.4), 1.5).StrokeStyle({.Dashes = {4, 3}});
    AddIcon(slot, 0xE710, 18, White(0.6));

    auto* stage = VorlePanel(480, 164, row);
    // Added to the stage and not to the panel, because it sits below it: the panel is 164 high and
    // the top margin of 184 leaves a gap of 20.
    auto& bubble = stage->Add<Border>()
                       .Padding({14, 8, 16, 9})
                       .CornerRadius(9)
                       .Background(Argb(0xEB2C2C30))
                       .BorderBrush(White(0.12))
                       .BorderThickness(1)
                       .Align(H::Center, V::Top)
                       .Margin({0, 184, 0, 0});
    auto& caption = bubble.Set<StackPanel>(Horizontal).Spacing(8);
    AddIcon(caption, 0xE70F, 12, White(0.85));
    Label(caption, Strings::Get("EditWorkspace"), 12.5, 0.92, true);
    return stage;
}

Element* AgentsDrawing()
{
    // Two rows of 50 and a separator of 1 with margins of 6 make 113, and the panel has 120 inside
    // its padding, so a third row needs a taller panel.
    auto* list = new StackPanel;
    list->VAlign(V::Bottom);
    // `accessory` gets the whole row and must put what it adds into column 2 itself; otherwise it
    // would land in the first column, on the tile.
    const auto session = [&](const QString& name, const QColor& color,
                             const std::function<void(Grid&)>& accessory) {
        auto& row = list->Add<Grid>().Height(50).ColumnSpacing(12).Columns({Auto, Star, Auto});
        Tile(row, 0xE99A, color, 34, 10).VAlign(V::Center);
        auto& text = row.Add<StackPanel>().Column(1).Spacing(6).VAlign(V::Center);
        Label(text, name, 13, 1, true);
        Line(text, 150, 5, 0.3);
        accessory(row);
    };
    const auto chip = [](Panel& parent, char32_t glyph, const QColor& color) {
        // The background is the icon's own colour at 24 percent, so one argument colours the whole
        // chip.
        auto& chip = parent.Add<Border>().Size(44, 26).CornerRadius(13).Background(Tint(color, 0.24));
        SetIcon(chip, glyph, 11, color);
    };
    session("Claude Code", QColor(0xD9, 0x77, 0x57), [&](Grid& row) {
        auto& choices = row.Add<StackPanel>(Horizontal).Column(2).Spacing(6).VAlign(V::Center);
        chip(choices, 0xE711, Gray);
        chip(choices, 0xE73E, Green);
    });
    list->Add<Border>().Height(1).Background(White(0.08)).Margin({0, 6, 0, 6});
    // AddIcon returns the icon, which lets the column be set after it was added.
    session("Codex", Indigo, [](Grid& row) { AddIcon(row, 0xE930, 18, Green).Column(2); });
    return VorlePanel(440, 172, list);
}

} // namespace

// Styled like the icons of AddIcon but without a parent, for callers outside this file who insert
// it themselves.
Element* Icon(char32_t glyph, double size, Brush brush)
{
    auto* icon = new FontIcon(glyph, size);
    icon->Family(SettingsTheme::IconFont).Foreground(std::move(brush)).HitTestVisible(false).Centered();
    return icon;
}

// Stages without a drawing of their own fall to the default and show the logo. LaunchAtLogin has
// the smallest logo and the largest margin, which leaves the most room beneath it.
Element* Build(OnboardingStage stage)
{
    switch (stage) {
    case OnboardingStage::Welcome: return Logo(128, 0);
    case OnboardingStage::Vorle: return VorleDrawing();
    case OnboardingStage::Music: return MusicDrawing();
    case OnboardingStage::Files: return FilesDrawing();
    case OnboardingStage::Clipboard: return ClipboardDrawing();
    case OnboardingStage::EditWorkspace: return EditWorkspaceDrawing();
    case OnboardingStage::Agents: return AgentsDrawing();
    case OnboardingStage::LaunchAtLogin: return Logo(96, 70);
    default: return Logo(112, 30);
    }
}

} // namespace VorleQuib::OnboardingStages
