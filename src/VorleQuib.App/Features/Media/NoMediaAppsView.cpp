#include "VorleQuib.App/Features/Media/NoMediaAppsView.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Platform/MediaSessions/MusicApps.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

constexpr double TileSide = 38;
constexpr double LogoSide = 31;

void Label(Panel& parent, const QString& text, double size, QFont::Weight weight, double opacity)
{
    const auto label = WidgetParts::Text(text, size, Visuals::White(opacity), false, weight);
    label->SetTextAlignment(TextAlignment::Center);
    label->SetWrapping(TextWrapping::Wrap);
    label->SetMaxLines(0);
    label->SetHorizontalAlignment(HorizontalAlignment::Center);
    parent.Insert(*label);
}

/// A tile that shrinks while pressed and opens `target` on a tap; `logo` is drawn inside it.
Grid& AppButton(Panel& parent, const QString& name, const QString& target)
{
    auto& tile = parent.Add<Grid>().Size(TileSide, TileSide).Background(Visuals::Clear);
    tile.SetAccessibleName(name);
    Visuals::ShrinkOnPress(tile, QSizeF(TileSide, TileSide), 0.85);
    tile.Tapped.Add([target](TapArgs& tap) {
        tap.Handled = true;
        NoMediaAppsView::Open(target);
    });
    return tile;
}

/// The music application's logo, our own drawing: a note on a green disc.
void MusicLogo(Grid& tile)
{
    tile.Add<Ellipse>()
        .Fill(Brush(QColor(30, 185, 84)))
        .Size(LogoSide, LogoSide)
        .Align(HorizontalAlignment::Center, VerticalAlignment::Center);
    tile.Add<FontIcon>(Glyphs::MusicNote, 15)
        .Foreground(Brush(QColor(12, 12, 12)))
        .Align(HorizontalAlignment::Center, VerticalAlignment::Center);
}

/// The video site's logo, our own drawing: a play triangle on a rounded red screen.
void VideoLogo(Grid& tile)
{
    tile.Add<Rectangle>()
        .Fill(Brush(QColor(230, 33, 23)))
        .CornerRadius(8)
        .Size(LogoSide, LogoSide * 0.72)
        .Align(HorizontalAlignment::Center, VerticalAlignment::Center);
    auto& triangle = tile.Insert(Visuals::RoundedTriangle(11, Visuals::White(1), 1.2));
    triangle.Size(11, 11).Align(HorizontalAlignment::Center, VerticalAlignment::Center);
    triangle.SetMargin({2, 0, 0, 0});
}

} // namespace

NoMediaAppsView::NoMediaAppsView()
{
    Spacing(6);
    SetHorizontalAlignment(HorizontalAlignment::Center);
    SetVerticalAlignment(VerticalAlignment::Center);
    Label(*this, Strings::Get("NoAppRunning"), 11, QFont::Medium, 0.75);
    Label(*this, Strings::Get("WannaOpenOne"), 13, QFont::DemiBold, 1);
    auto& tiles = Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    tiles.SetHorizontalAlignment(HorizontalAlignment::Center);
    tiles.SetMargin({0, 2, 0, 0});
    // Offered whether or not it is installed: a missing program fails on the tap, and the failure is logged.
    static const QString spotify = MusicApps::SpotifyProgram();
    MusicLogo(AppButton(tiles, Strings::Get("MediaOpenSpotify"), spotify));
    VideoLogo(
        AppButton(tiles, Strings::Get("MediaOpenVideos"), ServiceAddresses().Get(VideoHomePage).toString()));
}

void NoMediaAppsView::Open(const QString& target)
{
    try {
        if (const auto failure = ShellOpen::Open({.File = target}))
            Log::Info("media: cannot open {0}: {1}", target, *failure);
    } catch (const std::exception& error) {
        Log::Info("media: cannot open {0}: {1}", target, error.what());
    }
}

} // namespace VorleQuib
