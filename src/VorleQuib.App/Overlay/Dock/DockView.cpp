/*
 * Draws the dock by throwing its children away and building them anew, instead of changing them in
 * place. Update compares modes, mark, look and counts with the stored ones and calls Rebuild on a
 * difference; the pointer entering or leaving does so too in the Dots style. Rebuild sets the
 * size, then picks a surface and a tab builder, which Row calls for the registered workspaces. The
 * builders read the stored members, so these must be set before a rebuild. counts_ runs parallel
 * to modes_, index by index.
 */
#include "VorleQuib.App/Overlay/Dock/DockView.h"

#include "VorleQuib.App/Host/WorkspaceDefinition.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceSource.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/DockLayout.h"
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <algorithm>

namespace VorleQuib {

namespace {

using HA = HorizontalAlignment;
using VA = VerticalAlignment;

const QColor BadgeColor{10, 132, 255};

Brush White(double opacity)
{
    return Visuals::White(opacity);
}

} // namespace

DockView::DockView(SelectionHandler select) : select_(std::move(select))
{
    SetHorizontalAlignment(HA::Left);
    SetVerticalAlignment(VA::Top);
    PointerEntered.Add([this](PointerArgs&) { SetPointerInside(true); });
    PointerExited.Add([this](PointerArgs&) { SetPointerInside(false); });
}

QString DockView::CountText(int count)
{
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

void DockView::Update(const std::vector<VorleMode>& modes, VorleMode mode, const GeneralSettings& settings)
{
    // Any mode outside the workspace list leaves the mark on the last workspace shown.
    const bool workspace =
        std::ranges::find(WorkspaceAvailability::Workspaces, mode) != WorkspaceAvailability::Workspaces.end();
    const VorleMode selected = workspace ? mode : selected_;
    // The counts are read on each call, before the comparison, because a changed count alone must
    // cause a rebuild. A workspace's count function therefore has to be cheap.
    std::vector<int> counts = Counts(modes);
    // The check for children forces the first build, when the arguments may happen to equal the
    // members' initial values. Each style adds at least one child, even for an empty list, so the
    // check does not cause repeated rebuilds later.
    if (modes == modes_ && selected == selected_ && SameLook(settings) && counts == counts_ &&
        !Children().empty())
        return;
    modes_ = modes;
    counts_ = std::move(counts);
    selected_ = selected;
    settings_ = settings;
    Rebuild();
}

bool DockView::SameLook(const GeneralSettings& settings) const
{
    // Update skips the rebuild when these agree, so a further setting that the drawing comes to
    // depend on must be compared here as well.
    return settings.NavigationDockStyle == settings_.NavigationDockStyle &&
           settings.ShowFloatingMenuLabels == settings_.ShowFloatingMenuLabels &&
           settings.Transluscent == settings_.Transluscent;
}

// Gives one entry for each mode in the same order, also for an unregistered one, because
// ShownCount looks counts up by position.
std::vector<int> DockView::Counts(const std::vector<VorleMode>& modes)
{
    std::vector<int> counts;
    counts.reserve(modes.size());
    for (const VorleMode mode : modes) {
        const WorkspaceDefinition* definition = RegisteredWorkspace(mode);
        const std::optional<int> count = definition ? Count(*definition) : std::nullopt;
        counts.push_back(count ? std::max(0, *count) : 0);
    }
    return counts;
}

int DockView::ShownCount(VorleMode mode) const
{
    const auto found = std::ranges::find(modes_, mode);
    const auto index = std::size_t(found - modes_.begin());
    // For a mode that is not found the index equals the length of modes_, which is also that of
    // counts_, so the result is 0.
    return index < counts_.size() ? counts_[index] : 0;
}

void DockView::SetPointerInside(bool inside)
{
    if (inside == pointerInside_)
        return;
    // Kept in every style, so that a later switch to Dots starts with the right look.
    pointerInside_ = inside;
    // The dock's size does not depend on the pointer, so swapping dots for icons leaves its edges
    // where they were.
    if (settings_.NavigationDockStyle == NavigationDockStyle::Dots)
        Rebuild();
}

void DockView::Rebuild()
{
    Clear();
    // An empty list still gets the room of one tab. In the InVorle style three modes give 132 by
    // 26, since InVorleTab is 44 wide.
    const int n = std::max(1, int(modes_.size()));
    const NavigationDockStyle style = settings_.NavigationDockStyle;
    if (style == NavigationDockStyle::InVorle) {
        width_ = 44.0 * n;
        height_ = 26;
    } else {
        const Size2 size = DockLayout::Size(n, settings_);
        width_ = size.Width;
        height_ = size.Height;
    }
    SetWidth(width_);
    SetHeight(height_);
    // Makes the whole rectangle take the pointer. The resting dots are not hit-testable, so
    // without this background they could not notice the pointer and open into icons.
    SetBackground(Visuals::Clear);

    switch (style) {
    case NavigationDockStyle::Compact:
        Surface(*this, 32);
        Row(0.5, &DockView::CompactTab);
        break;
    case NavigationDockStyle::Icons: BuildIcons(); break;
    case NavigationDockStyle::InVorle: Row(0, &DockView::InVorleTab); break;
    case NavigationDockStyle::Dots:
        if (pointerInside_)
            BuildIcons();
        else
            BuildDots();
        break;
    }
}

// Shared by the Icons style and by Dots under the pointer.
void DockView::BuildIcons()
{
    Surface(*this, 34);
    Row(5.5, &DockView::IconTab);
}

// Adds a pill-shaped backdrop, its radius half its height. Callers add it before the tabs so that
// it lies beneath them, and it ignores the pointer so that it does not get in their way.
Element& DockView::Surface(Panel& parent, double height)
{
    auto& surface = parent.Add<Border>()
                        .Height(height)
                        .VAlign(VA::Center)
                        .CornerRadius(height / 2)
                        .BorderThickness(1)
                        .HitTestVisible(false);
    // The translucent look is black at about 85 percent, with an edge that fades from about 32
    // percent white at the top to 10 at the bottom.
    if (settings_.Transluscent) {
        surface.Background(QColor(0, 0, 0, 217))
            .BorderBrush(LinearGradient{
                .Start = {0.5, 0},
                .End = {0.5, 1},
                .Stops = {{0, QColor(255, 255, 255, 82)}, {1, QColor(255, 255, 255, 26)}},
            });
    } else {
        surface.Background(QColor(0, 0, 0)).BorderBrush(White(0.1));
    }
    return surface;
}

// Lays the tabs edge to edge, since gaps are part of the tabs' own widths. With IconTab and a side
// padding of 5.5, three tabs take 3 × 33 + 11 = 110.
StackPanel& DockView::Row(double sidePadding, TabBuilder tab)
{
    auto& row = Add<StackPanel>(Orientation::Horizontal).Spacing(0).Margin({sidePadding, 0}).HAlign(HA::Center);
    for (const VorleMode mode : modes_) {
        const WorkspaceDefinition* definition = RegisteredWorkspace(mode);
        // A mode without a definition has no title or glyph to show, so it gets no button.
        if (!definition)
            continue;
        Element* button = (this->*tab)(mode, *definition, mode == selected_);
        // The mode is captured by value because the loop variable is gone by the time of the tap.
        // The tap is marked handled so that elements further up do not act on it as well.
        button->Tapped.Add([this, mode](TapArgs& args) {
            args.Handled = true;
            if (select_)
                select_(mode);
        });
        // Most tabs show just a glyph, so the title is given to assistive tools separately.
        button->SetAccessibleName(Strings::Get(definition->TitleKey));
        button->SetAccessibleRole(AccessibleRole::Button);
        row.Insert(*button);
    }
    return row;
}

Element* DockView::CompactTab(VorleMode mode, const WorkspaceDefinition& definition, bool selected)
{
    // Only the selected tab can carry a label, which widens its pill from 28 to 94. The tab is 3
    // wider than the pill, leaving 1.5 on either side as the gap: with three modes and labels on,
    // the tabs take 97 + 31 + 31 = 159.
    const bool labelled = selected && settings_.ShowFloatingMenuLabels;
    const double pillWidth = labelled ? 94 : 28;
    auto* tab = new Grid;
    tab->Width(pillWidth + 3).Height(32).Background(Visuals::Clear);
    if (selected) {
        tab->Add<Border>()
            .Size(pillWidth, 28)
            .Centered()
            .CornerRadius(14)
            .Background(White(settings_.Transluscent ? 0.22 : 0.13))
            .HitTestVisible(false);
    }
    const Brush brush = White(selected ? 1.0 : 0.62);
    auto& content = tab->Add<StackPanel>(Orientation::Horizontal).Spacing(6).Centered().HitTestVisible(false);
    content.Insert(*Icon(definition, 12.5, brush));
    const int count = ShownCount(mode);
    if (labelled) {
        content.Add<TextBlock>()
            .Text(Strings::Get(definition.TitleKey))
            .Family(Visuals::TextFont)
            .Size(11)
            .SemiBold()
            .Foreground(brush)
            .Trimmed()
            .MaxWidth(58)
            .VAlign(VA::Center);
        // Beside a label the count sits in the row as a faint pill; a tab without a label has no
        // room for that and gets a corner badge below.
        if (count > 0)
            content.Insert(*CountPill(count, 8.5, White(0.14)));
    } else if (count > 0) {
        tab->Insert(*Badge(count, 8, {0, 1, 0, 0}));
    }
    return tab;
}

Element* DockView::IconTab(VorleMode mode, const WorkspaceDefinition& definition, bool selected)
{
    auto* tab = new Grid;
    tab->Size(33, 34).Background(Visuals::Clear).ToolTip(Strings::Get(definition.TitleKey));
    Element* icon = Icon(definition, 12, White(selected ? 1.0 : 0.55));
    // The bottom margin lifts the glyph to make room for the selection dot.
    icon->SetMargin({0, 0, 0, 4});
    tab->Insert(*icon);
    if (selected) {
        tab->Add<Border>()
            .Size(4, 4)
            .CornerRadius(2)
            .Background(White(1.0))
            .Align(HA::Center, VA::Bottom)
            .Margin({0, 0, 0, 4})
            .HitTestVisible(false);
    }
    if (const int count = ShownCount(mode); count > 0)
        tab->Insert(*Badge(count, 7.5, {0, 3, 0, 0}));
    return tab;
}

Element* DockView::InVorleTab(VorleMode mode, const WorkspaceDefinition& definition, bool selected)
{
    auto* tab = new Grid;
    // The tab fills the 44 that Rebuild reserves for each mode, and the tooltip stands in for the
    // missing label.
    tab->Size(44, 26).Background(Visuals::Clear).ToolTip(Strings::Get(definition.TitleKey));
    if (selected) {
        tab->Add<Border>()
            .Size(40, 26)
            .Centered()
            .CornerRadius(13)
            .Background(White(0.14))
            .HitTestVisible(false);
    }
    tab->Insert(*Icon(definition, 11.5, White(selected ? 1.0 : 0.42)));
    if (const int count = ShownCount(mode); count > 0)
        tab->Insert(*Badge(count, 7.5, {0, 1, 2, 0}));
    return tab;
}

void DockView::BuildDots()
{
    auto& dots = Add<Grid>().Height(16).Centered().HitTestVisible(false);
    Surface(dots, 16);
    auto& row = dots.Add<StackPanel>(Orientation::Horizontal).Spacing(6).Margin({8, 0}).VAlign(VA::Center);
    for (const VorleMode mode : modes_) {
        const bool selected = mode == selected_;
        // The selected mode is a longer bar, not just a brighter dot. Three modes take 16 + 6 + 6,
        // two gaps of 6 and margins of 8 on both sides: 56.
        row.Add<Border>()
            .Size(selected ? 16 : 6, 6)
            .CornerRadius(3)
            .Background(White(selected ? 0.95 : 0.4))
            .VAlign(VA::Center);
    }
}

Element* DockView::Icon(const WorkspaceDefinition& definition, double size, const Brush& brush)
{
    // Returned without a parent; the tab builders insert it at once.
    auto* icon = new FontIcon;
    icon->SetGlyph(definition.Glyph);
    icon->Size(size).Foreground(brush).Centered().HitTestVisible(false);
    return icon;
}

std::optional<int> DockView::Count(const WorkspaceDefinition& definition)
{
    if (!definition.Count)
        return std::nullopt;
    // The count comes from a workspace's own function. An exception there counts as no count, so
    // one failing workspace loses its badge and the rest of the dock is still built.
    try {
        return definition.Count();
    } catch (...) {
        return std::nullopt;
    }
}

// Callers ask for a pill only when the count is above 0. Digits of equal width keep it from
// changing size between, say, 11 and 18.
Element* DockView::CountPill(int count, double fontSize, const Brush& background)
{
    auto* pill = new Border;
    pill->CornerRadius(8).Padding({4, 1, 4, 1}).Background(background).VAlign(VA::Center).HitTestVisible(false);
    pill->Set<TextBlock>()
        .Text(CountText(count))
        .Family(Visuals::TextFont)
        .Size(fontSize)
        .Bold()
        .Foreground(White(0.95))
        .TabularDigits();
    return pill;
}

// A CountPill in the badge colour, pinned to the tab's top right corner; the margin moves it
// inwards, as {0, 1, 2, 0} does by 1 down and 2 left.
Element* DockView::Badge(int count, double fontSize, Thickness margin)
{
    Element* badge = CountPill(count, fontSize, BadgeColor);
    badge->SetHorizontalAlignment(HA::Right);
    badge->SetVerticalAlignment(VA::Top);
    badge->SetMargin(margin);
    return badge;
}

} // namespace VorleQuib
