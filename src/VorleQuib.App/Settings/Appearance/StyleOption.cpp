/*
 * Builds a tile that shows a caller-supplied preview over a wallpaper, with a radio mark and a
 * caption underneath, and draws the miniature overlay that can serve as that preview. The
 * constructor lays out the parts once and keeps pointers to the frame, the radio holder and the
 * caption. SetSelected then restyles those three, both for the first state and for later changes.
 * A tap only calls the select action, so the look changes when the owner calls SetSelected.
 */
#include "VorleQuib.App/Settings/Appearance/StyleOption.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {
namespace {

/// A flat bar of the miniature: artwork, a line of text, a button.
void AddBar(Panel& parent, double width, double height, double radius, double opacity, Thickness margin = {})
{
    parent.Add<Border>()
        .Size(width, height)
        .CornerRadius(radius)
        .Background(SettingsTheme::White(opacity))
        .Margin(margin)
        .Align(HorizontalAlignment::Left, VerticalAlignment::Top);
}

} // namespace

StyleOption::StyleOption(const QString& title, Element* preview, bool selected, std::function<void()> select,
                         bool enabled)
{
    Spacing(8);
    Background(Brush::Transparent());
    AccessibleName(title);
    Role(AccessibleRole::Button);

    frame_ = &Add<Border>().CornerRadius(10).BorderThickness(2);
    auto& screen = frame_->Set<Grid>().Height(118);
    screen.Add<Image>(SettingsUI::MiniatureWallpaper()).Stretch(Stretch::UniformToFill);
    // Inserted after the wallpaper so that the preview is drawn on top of it.
    screen.Insert(*preview);
    // The clip radius is the frame's radius less its border, 10 - 2 = 8, so the picture follows
    // the inside of the frame.
    Visuals::ClipContinuous(screen, 8);

    auto& caption = Add<StackPanel>(Horizontal).Spacing(6).HAlign(HorizontalAlignment::Center);
    // The fixed 14 × 14 holder keeps the caption in place while SetSelected swaps what is inside.
    radio_ = &caption.Add<Grid>().Size(14, 14).VAlign(VerticalAlignment::Center);
    caption_ = SettingsUI::Text(title, 13);
    caption.Insert(*caption_);

    // A disabled tile never stores the select action. It can still be shown as selected, since
    // SetSelected does not look at this flag.
    if (enabled)
        OnTap([select = std::move(select)] { select(); });
    else
        Opacity(0.45).HitTestVisible(false);
    // Has to come after the frame, radio holder and caption exist, because SetSelected
    // dereferences all three.
    SetSelected(selected);
}

void StyleOption::SetSelected(bool selected)
{
    selected_ = selected;
    frame_->BorderBrush(selected ? Brush(SettingsTheme::Accent) : SettingsTheme::White(0.06));
    caption_->Weight(selected ? QFont::DemiBold : QFont::Normal);

    // The mark is rebuilt from nothing on each call. Without the clear, a new ellipse would pile
    // up on the old ones and a check mark would outlast its selection.
    radio_->Clear();
    if (selected) {
        radio_->Add<Ellipse>().Fill(SettingsTheme::Accent).Stroke(Brush::None(), 1);
        radio_->Add<FontIcon>(Glyphs::CheckMark, 8)
            .Family(SettingsTheme::IconFont)
            .Foreground(Qt::white)
            .Centered();
    } else {
        radio_->Add<Ellipse>().Stroke(SettingsTheme::White(0.45), 1);
    }
}

// The role is a plain button, which carries no state of its own, so the selection is told through
// the value; an unselected tile gives an empty string.
QString StyleOption::AccessibleValue() const
{
    return selected_ ? QStringLiteral("selected") : QString();
}

Element* StyleOption::MiniIsland(bool pill)
{
    auto* root = new Grid;
    root->Size(230, 76).Align(HorizontalAlignment::Center, VerticalAlignment::Top);
    if (pill)
        root->Margin({0, 10, 0, 0});

    // The pill is rounded on all corners and hangs 10 below the top. The cut-out has square upper
    // corners, so it sits flush with the edge.
    root->Add<Border>().Background(Qt::black).CornerRadius(pill ? VorleQuib::CornerRadius(22)
                                                                : VorleQuib::CornerRadius(0, 0, 18, 18));

    // Of the 230 width, margins leave 202. The artwork takes 38, the buttons 44 and the two gaps
    // 16, so the star column gets 104 and the widest bar, 90, fits.
    auto& content = root->Add<Grid>().Margin({14, 16, 14, 12}).ColumnSpacing(8).Columns({Auto, Star, Auto});
    AddBar(content, 38, 38, 8, 0.12);

    auto& lines = content.Add<StackPanel>().Column(1).Spacing(5).Margin({0, 6, 0, 0});
    AddBar(lines, 58, 4, 2, 0.55);
    AddBar(lines, 38, 3, 2, 0.3);
    AddBar(lines, 90, 2, 1, 0.18, {0, 10, 0, 0});

    auto& buttons = content.Add<StackPanel>().Column(2).Spacing(6);
    AddBar(buttons, 44, 18, 5, 0.12);
    AddBar(buttons, 44, 18, 5, 0.12);
    return root;
}

} // namespace VorleQuib
