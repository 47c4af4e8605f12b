/*
 * Places a pill list in a vertical scroller whose bar is hidden, with fades attached to the
 * scroller. The list follows the mixer by itself, so this view just builds the tree and keeps a
 * pointer to the list.
 */
#include "VorleQuib.App/Features/Media/Mixer/VolumeWidgetView.h"

#include "VorleQuib.App/Features/Media/Mixer/AppMixerService.h"
#include "VorleQuib.App/Features/Media/Mixer/VolumePillList.h"
#include "VorleQuib.App/Kit/ScrollFades.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {

VolumeWidgetView::VolumeWidgetView(double width, bool showOutput)
    : VolumeWidgetView(AppMixerService::Instance(), width, showOutput)
{
}

VolumeWidgetView::VolumeWidgetView(AppMixerService& mixer, double width, bool showOutput)
{
    SetAccessibleName(Strings::Get("QuibWidgetVolume"));
    auto& viewer = Add<ScrollViewer>().VerticalScrolling(true).HorizontalScrolling(false).VAlign(
        VerticalAlignment::Center);
    viewer.VerticalBar().SetCollapsed(true);
    // The new empty view passes to the list, which owns it, and the list becomes the scroller's
    // content; `list_` is a plain pointer for List().
    list_ = new VolumePillList(mixer, width, showOutput, EmptyState());
    list_->SetMargin({0, 2, 0, 2});
    list_->SetHorizontalAlignment(HorizontalAlignment::Center);
    viewer.SetContent(list_);
    ScrollFades::Attach(static_cast<GridPanel&>(*this), viewer, 14);
}

// Builds a fresh element on each call, and the caller takes it over. It ignores hits, so the
// pointer acts on what lies behind it.
Element* VolumeWidgetView::EmptyState()
{
    auto* empty = new StackPanel();
    empty->Spacing(4).MinHeight(60).VAlign(VerticalAlignment::Center).HitTestVisible(false);
    empty->Add<FontIcon>(Glyphs::Mute, 18).Foreground(Visuals::White(0.35)).HAlign(HorizontalAlignment::Center);
    empty->Add<TextBlock>(Strings::Get("VolumeNothingPlaying"))
        .Family(Visuals::TextFont)
        .Size(12)
        .SemiBold()
        .Foreground(Visuals::White(0.55))
        .HAlign(HorizontalAlignment::Center);
    return empty;
}

} // namespace VorleQuib
