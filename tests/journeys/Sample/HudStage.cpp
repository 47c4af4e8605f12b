// The volume and brightness indicator's views in both looks, each on a closed shape of its own, for looking at
// what they draw on each system. Usage: HudStage

#include "VorleQuib.App/Features/LiveActivities/Hud/HudView.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QApplication>
#include <QScreen>

using namespace VorleQuib;

namespace {

/// A closed shape 185 wide with a row of 32, grown by the view's footprint, as the overlay grows it.
void AddShape(StackPanel& column, HudIndicatorStyle style, const HudIndicator& indicator, bool disableColors)
{
    // The view comes first because its footprint decides the size of the shape. The wing is
    // counted twice, once for each side, and the extra height once: a footprint with Wing 40 and
    // Below 20 would give 265 by 52.
    auto* view = new HudView(style);
    const ClosedPill pill{.Width = 185, .RowHeight = 32};
    const ActivityFootprint footprint = view->Footprint(indicator.Kind(), pill);
    const double width = pill.Width + 2 * footprint.Wing, height = pill.RowHeight + footprint.Below;
    auto& shape =
        column.Add<Border>().Background(QColor(0, 0, 0)).CornerRadius({0, 0, 20, 20}).Size(width, height);
    shape.HAlign(HorizontalAlignment::Center);
    // The view gets the full size of the shape, wings included, not the 185 by 32 of the closed
    // pill.
    view->SetWidth(width);
    view->SetHeight(height);
    shape.SetChild(view);
    // This passes the same pill the footprint was measured with; with another one, the view would
    // be told of a row that its shape was not sized for.
    view->Update(indicator, pill, disableColors, false);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    AccessibleElementList elements(&application);

    ElementWindow window({.Translucent = true, .Frameless = true, .Topmost = true, .Tool = true});
    window.setWindowTitle(QStringLiteral("HudStage"));
    auto& column = window.SetContent<StackPanel>().Spacing(16);
    // The levels differ so that several fillings can be compared at once, among them an empty one
    // and one close to full. Only the last shape is drawn with colours disabled.
    AddShape(column, HudIndicatorStyle::Classic, HudIndicator::Of(HudKind::Volume, 0.5625), false);
    AddShape(column, HudIndicatorStyle::Classic, HudIndicator::Of(HudKind::Volume, 0.95), false);
    AddShape(column, HudIndicatorStyle::Classic, HudIndicator::Of(HudKind::Brightness, 0.7), false);
    AddShape(column, HudIndicatorStyle::Inline, HudIndicator::Of(HudKind::Volume, 0), false);
    AddShape(column, HudIndicatorStyle::Inline, HudIndicator::Of(HudKind::Brightness, 0.4), false);
    AddShape(column, HudIndicatorStyle::Inline, HudIndicator::Of(HudKind::Volume, 0.7), true);
    window.resize(480, 560);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half of the width of 480 set above; the two numbers change together.
    window.move(screen.center().x() - 240, 0);
    window.show();
    return QApplication::exec();
}
