#include "VorleQuib.App/Features/Tray/TrayView.h"

#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/QuibVideoStatusCard.h"
#include "VorleQuib.App/Features/Tray/TrayConverterPanel.h"
#include "VorleQuib.App/Features/Tray/TrayConverterService.h"
#include "VorleQuib.App/Features/Tray/TrayShelf.h"
#include "VorleQuib.App/Features/Tray/TrayWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Core/Tray/TraySettings.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/FontIcon.h"

#include <algorithm>

namespace VorleQuib {

namespace {

/// The room the video download's card takes below the frame.
constexpr double CardRoom = 92;

} // namespace

Size2 TrayView::ContentSize(const WorkspaceContext& context)
{
    Size2 frame = TrayFrameSize(context.Settings.Get<TraySettings>(TraySettings::Key),
                                TrayConverterService::Instance().HasPanel());
    if (QuibVideoService::CardStatus())
        frame.Height += CardRoom;
    return VorleLayout::PanelContent(frame, 8);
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
    prompt_ = &Add<QuibVideoPromptView>(frame.Width - 36);
    prompt_->Align(HorizontalAlignment::Center, VerticalAlignment::Top)
        .Margin({0, 40 + (frame.Height - 62) / 2, 0, 0})
        .Collapsed(true);
    card_ = &Add<QuibVideoStatusCard>(frame.Width);
    card_->Align(HorizontalAlignment::Center, VerticalAlignment::Top).Collapsed(true);
    history_ = &HistoryButton();
    WhileLoaded(TrayConverterService::Instance(), &TrayConverterService::Changed, [this] { ApplyState(); });
    // The converter may have changed while the workspace was away.
    OnLoaded([this] { ApplyState(); });
    WhileLoaded(context.Settings, &SettingsStore::KeyChanged, [this](const QString& key) {
        if (key == DropAreaSettings::Key)
            ApplyState();
    });
    WhileLoaded(QuibVideoService::Events(), &QuibVideoEvents::Changed, [this] { OnVideoChanged(); });
    WhileLoaded(QuibVideoService::Events(), &QuibVideoEvents::ProgressChanged, [this] { ApplyCard(); });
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
    const auto& prompt = QuibVideoService::Prompt();
    const bool converterOpen = TrayConverterService::Instance().HasPanel();
    // The converter's panel takes the shelf's place first; the copied link waits until it is gone.
    const bool promptShown =
        !converterOpen && dropArea.QuibVideoEnabled && dropArea.QuibVideoShowClipboardPrompt && prompt;
    history_->SetCollapsed(!dropArea.QuibVideoEnabled || !editor || converterOpen || promptShown);
    shelf_->SetCollapsed(converterOpen || promptShown);
    converter_->SetCollapsed(!converterOpen);
    if (converterOpen)
        converter_->Rebuild();
    prompt_->SetCollapsed(!promptShown);
    if (promptShown)
        prompt_->Apply(prompt->Url, prompt->Text);
    ApplyCard();
}

void TrayView::ApplyCard()
{
    const auto status = QuibVideoService::CardStatus();
    if (!status) {
        card_->SetCollapsed(true);
        return;
    }
    const Size2 frame = TrayFrameSize(context_.Settings.Get<TraySettings>(TraySettings::Key),
                                      TrayConverterService::Instance().HasPanel());
    card_->SetMargin({0, frame.Height + 40 + 14, 0, 0});
    card_->SetCollapsed(false);
    card_->Apply(*status);
}

void TrayView::OnVideoChanged()
{
    ApplyState();
    // The workspace is taller while a card shows.
    context_.Vorle.UpdateDock();
    context_.Vorle.Controller().RefreshLayout();
}

void TrayView::OnVisibleChanged(bool visible)
{
    shelf_->OnVisibleChanged(visible);
    // A link copied while the panel was closed is offered as soon as the tray opens, and one copied while it
    // shows at once.
    QuibVideoService::WatchClipboard(visible);
    if (visible)
        QuibVideoService::RefreshClipboardPrompt();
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
    button.OnTap([] { QuibVideoService::OpenEditor(); });
    TrayTips::Attach(button, Strings::Get("TrimRecent"));
    return button;
}

} // namespace VorleQuib
