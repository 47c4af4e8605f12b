#include "VorleQuib.App/Features/Tray/TrayView.h"

#include "VorleQuib.App/Features/Tray/TrayConverterPanel.h"
#include "VorleQuib.App/Features/Tray/TrayConverterService.h"
#include "VorleQuib.App/Features/Tray/TrayShelf.h"
#include "VorleQuib.App/Features/Tray/TrayWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Core/Tray/TraySettings.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/FontIcon.h"

#include <algorithm>

namespace VorleQuib {

Size2 TrayView::ContentSize(const WorkspaceContext& context)
{
    return VorleLayout::PanelContent(TrayFrameSize(context.Settings.Get<TraySettings>(TraySettings::Key),
                                                   TrayConverterService::Instance().HasPanel()),
                                     8);
}

TrayView::TrayView(const WorkspaceContext& context) : context_(context)
{
    const Size2 frame = TrayFrameSize(context.Settings.Get<TraySettings>(TraySettings::Key), false);
    frameWidth_ = frame.Width;
    Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    shelf_ = &Add<TrayShelf>(context.Vorle, frame.Width, frame.Height, false);
    shelf_->Align(HorizontalAlignment::Center, VerticalAlignment::Top).Margin({0, 40, 0, 0});
    converter_ = &Add<TrayConverterPanel>(context.Settings, frame.Width);
    converter_->Align(HorizontalAlignment::Center, VerticalAlignment::Top).Margin({0, 40, 0, 0}).Collapsed();
    history_ = &HistoryButton();
    WhileLoaded(TrayConverterService::Instance(), &TrayConverterService::Changed, [this] { ApplyState(); });
    // The converter may have changed while the workspace was away.
    OnLoaded([this] { ApplyState(); });
    WhileLoaded(context.Settings, &SettingsStore::KeyChanged, [this](const QString& key) {
        if (key == DropAreaSettings::Key)
            ApplyState();
    });
    ApplyState();
}

void TrayView::ApplyState()
{
    const auto dropArea = context_.Settings.Get<DropAreaSettings>(DropAreaSettings::Key);
    const Size2 size = ContentSize(context_);
    SetWidth(size.Width);
    SetHeight(size.Height);
    history_->SetMargin({0, 50, std::max(0.0, (size.Width - frameWidth_) / 2) + 10, 0});
    // Shown once the video downloader, which owns the trim editor, has registered its command.
    const bool editor = FeatureRegistry::IsInitialized() &&
                        FeatureRegistry::Host().Commands.contains(QStringLiteral("quibvideo.editor"));
    const bool converterOpen = TrayConverterService::Instance().HasPanel();
    history_->SetCollapsed(!dropArea.QuibVideoEnabled || !editor || converterOpen);
    shelf_->SetCollapsed(converterOpen);
    converter_->SetCollapsed(!converterOpen);
    if (converterOpen)
        converter_->Rebuild();
}

void TrayView::OnVisibleChanged(bool visible)
{
    shelf_->OnVisibleChanged(visible);
}

Grid& TrayView::HistoryButton()
{
    auto& button = Add<Grid>()
                       .Size(24, 24)
                       .Align(HorizontalAlignment::Right, VerticalAlignment::Top)
                       .Background(Visuals::Clear)
                       .AccessibleName(Strings::Get("TrimRecent"));
    auto& circle = button.Add<Border>().CornerRadius(12).Background(Visuals::White(0.1)).HitTestVisible(false);
    button.Add<FontIcon>(0xE81C, 13).Foreground(Visuals::White(0.85)).Centered().HitTestVisible(false);
    button.OnPointerEntered([&circle](PointerArgs&) { circle.Background(Visuals::White(0.2)); });
    button.OnPointerExited([&circle](PointerArgs&) { circle.Background(Visuals::White(0.1)); });
    // The trim editor on the latest download belongs to the video downloader, which registers the command.
    button.OnTap([] { FeatureRegistry::RunCommand(QStringLiteral("quibvideo.editor")); });
    TrayTips::Attach(button, Strings::Get("TrimRecent"));
    return button;
}

} // namespace VorleQuib
