// A translucent, shaped, topmost window of the element layer, for looking at what the layer draws: text at
// several sizes and weights with tabular digits, icons, continuous and per-corner rounding, a hairline, a
// dashed outline, a gradient, a shadow and a progress ring. Usage: ElementShowcase

#include "VorleQuib.App/Kit/ArcRing.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Effects/Shadow.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QApplication>
#include <QScreen>

using namespace VorleQuib;

namespace {

// The shadow and the pill are siblings in one cell of the root grid, not nested. They keep the
// same margin (24, 16, 24, 32) and the same continuous rounding of 26, and the outline of the
// shadow matches the pill only while these agree, so change them together. The clip repeats the
// rounding a third time.
void BuildPill(Grid& root)
{
    root.Add<Shadow>().Continuous(26).Margin({24, 16, 24, 32});
    auto& pill = root.Add<Border>()
                     .Background(QColor(12, 12, 14))
                     .Outline(Visuals::White(0.1), 0.5)
                     .Margin({24, 16, 24, 32})
                     .ClipTo(Clip::Continuous(26))
                     .AccessibleName("ShowcasePill");
    // The ring and the icons take the width they need and the text gets what is left, so the
    // longer line has to be trimmed when the window is narrowed.
    auto& row = pill.Set<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(14).Margin({18, 12});
    auto& ring = row.Add<ArcRing>(44.0, 4.0, QColor(10, 132, 255)).VAlign(VerticalAlignment::Center);
    ring.Set(0.68);
    auto& texts = row.Add<StackPanel>().Column(1).Spacing(2).VAlign(VerticalAlignment::Center);
    texts.Add<TextBlock>(QStringLiteral("VorleQuib")).Family(Fonts::DisplayFamily).Size(20).SemiBold();
    texts.Add<TextBlock>(QStringLiteral("Text at 13 px, and figures 0123456789 in equal cells"))
        .Size(13)
        .Foreground(Visuals::White(0.7))
        .TabularDigits()
        .Trimmed();
    auto& icons = row.Add<StackPanel>(Horizontal).Column(2).Spacing(10).VAlign(VerticalAlignment::Center);
    for (const char16_t glyph : {Glyphs::Play, Glyphs::Pause, Glyphs::Settings, Glyphs::Cancel})
        icons.Add<FontIcon>(glyph, 16).Foreground(Visuals::White(0.9));
}

void BuildSwatches(Grid& root)
{
    // The side margins of 24 repeat the pill's, so the first swatch starts at the pill's left
    // edge.
    auto& swatches = root.Add<StackPanel>(Horizontal).Row(1).Spacing(12).Margin({24, 0, 24, 16});
    // Unequal corners, 16 and 4 by turns, show that each is rounded by itself; the gradient runs
    // from one corner of the swatch to the opposite one.
    swatches.Add<Border>()
        .Size(80, 48)
        .CornerRadius({16, 4, 16, 4})
        .Background(LinearGradient{
            .Start = {0, 0}, .End = {1, 1}, .Stops = {{0, QColor(10, 132, 255)}, {1, QColor(135, 227, 163)}}});
    swatches.Add<Border>()
        .Size(80, 48)
        .CornerRadius(12)
        .Background(QColor(32, 32, 34))
        .Outline(Visuals::White(0.3), 0.5);
    swatches.Add<Border>().Size(80, 48).CornerRadius(12).Dashed({4, 3}).Outline(Visuals::White(0.6), 1.5);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The folder is set before the first asset is asked for. The ".." is resolved as text:
    // "/build/stage/../app" becomes "/build/app".
    AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    AccessibleElementList elements(&application);

    ElementWindow window({.Translucent = true, .Frameless = true, .Topmost = true, .Tool = true});
    window.setWindowTitle(QStringLiteral("ElementShowcase"));
    auto& root = window.SetContent<Grid>().Rows({Auto, Auto});
    BuildPill(root);
    BuildSwatches(root);
    window.resize(640, 220);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // 320 is half the width set above; on a display 1920 wide starting at 0, center() gives 959
    // and the window starts at 639.
    window.move(screen.center().x() - 320, 0);
    window.show();
    return QApplication::exec();
}
