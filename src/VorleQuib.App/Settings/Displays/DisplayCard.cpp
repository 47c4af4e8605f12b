/*
 * Draws one display as a card: a small monitor on top, then the name, kind and resolution, with a
 * check badge when the overlay is on. Everything is taken from the DisplayInfo at construction,
 * and only the on state is kept, for the accessible value. A tap calls the toggle and then the
 * refresh action, and the new state appears on the card that the owner builds in its place.
 */
#include "VorleQuib.App/Settings/Displays/DisplayCard.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include "VorleQuib.Core/Basics/Strings.h"

namespace VorleQuib {
namespace {

// The order of the children is the drawing order: wallpaper first, then the black cut-out at its
// top edge, and the stand as a separate bar beneath the bezel.
void BuildMonitor(StackPanel& column)
{
    auto& monitor = column.Add<Grid>().Height(92);
    // The bottom margin of 6 makes the bezel 92 - 6 = 86 high and leaves room for the stand, which
    // is 3 high at the very bottom, with a gap of 3 between them.
    auto& bezel =
        monitor.Add<Border>().Background(QColor(18, 18, 20)).CornerRadius(6).Padding(4).Margin({18, 0, 18, 6});
    auto& screen = bezel.Set<Grid>();
    screen.Add<Image>(SettingsUI::MiniatureWallpaper()).Stretch(Stretch::UniformToFill);
    screen.Add<Border>()
        .Size(34, 4)
        .Background(Qt::black)
        .CornerRadius({0, 0, 3, 3})
        .Align(HorizontalAlignment::Center, VerticalAlignment::Top);
    Visuals::ClipContinuous(screen, 4);

    monitor.Add<Border>()
        .Size(80, 3)
        .CornerRadius(1.5)
        .Background(SettingsTheme::White(0.35))
        .Align(HorizontalAlignment::Center, VerticalAlignment::Bottom);
}

void BuildInformation(StackPanel& column, const OverlayManager::DisplayInfo& display)
{
    auto& information = column.Add<StackPanel>().Spacing(1);

    // The name takes whatever width the badge leaves. With the overlay off no badge is added, so
    // the automatic column shrinks to nothing and the name gets the full row.
    auto& name = information.Add<Grid>().Margin({0, 10, 0, 0}).Columns({Star, Auto});
    name.Insert(*SettingsUI::Text(display.Name, 13, QFont::DemiBold));
    if (display.IsOn) {
        auto& badge = name.Add<Grid>().Column(1).Size(16, 16).VAlign(VerticalAlignment::Center);
        // The accent disc goes in before the check mark, which would otherwise be hidden behind
        // it.
        badge.Add<Ellipse>().Fill(SettingsTheme::Accent);
        badge.Add<FontIcon>(Glyphs::CheckMark, 9)
            .Family(SettingsTheme::IconFont)
            .Foreground(Qt::white)
            .Centered();
    }

    information.Insert(*SettingsUI::Text(Strings::Get(display.IsPrimary ? "DisplayMain" : "DisplayExternal"),
                                         11, QFont::Normal, SettingsTheme::White(0.55)));
    information.Insert(*SettingsUI::Text(DisplayCard::Resolution(display.Width, display.Height), 11,
                                         QFont::Normal, SettingsTheme::White(0.35)));
}

} // namespace

// The border colour, the badge and the accessible value all come from the same IsOn, so they agree
// for the life of the card.
DisplayCard::DisplayCard(const OverlayManager::DisplayInfo& display, std::function<void()> toggle,
                         std::function<void()> refresh)
    : on_(display.IsOn)
{
    Width(214).CornerRadius(10).BorderThickness(2).Background(SettingsTheme::White(0.03)).Padding(12);
    BorderBrush(display.IsOn ? Brush(SettingsTheme::Accent) : SettingsTheme::White(0.06));
    ToolTip(Strings::Get("ClickToToggleDisplay"));
    AccessibleName(display.Name).Role(AccessibleRole::CheckBox);

    auto& column = Set<StackPanel>();
    BuildMonitor(column);
    BuildInformation(column, display);

    OnTap([toggle = std::move(toggle), refresh = std::move(refresh)] {
        // The toggle must run first: the refresh reads the displays again and would otherwise show
        // the state from before the tap.
        toggle();
        refresh();
    });
}

QString DisplayCard::Resolution(int width, int height)
{
    // QString::number does not follow the user's locale, which is what keeps the digits ungrouped.
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height);
}

// Reports the state the card was built with; a tap does not update it.
QString DisplayCard::AccessibleValue() const
{
    return on_ ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace VorleQuib
