#include "VorleQuib.App/Features/Chat/SendButton.h"

#include "VorleQuib.App/Features/Chat/MessageVisuals.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"

namespace VorleQuib {

SendButton::SendButton(std::function<void()> action)
{
    element_ = new Grid;
    element_->Size(34, 34).Background(Visuals::Clear);
    disc_ = &element_->Add<Ellipse>().Fill(ActivityVisuals::Brush(MessageVisuals::Accent, 1));
    icon_ = &element_->Insert(*ActivityVisuals::Icon(SendIcon, 14, Visuals::White(1)));
    spinner_ = &element_->Add<ProgressRing>().Active(false).Centered();
    spinner_->Size(16, 16);
    spinner_->SetMinWidth(0);
    spinner_->SetMinHeight(0);
    spinner_->SetIndeterminate(true);
    spinner_->SetForeground(Visuals::White(1));
    spinner_->SetCollapsed(true);
    spinner_->SetHitTestVisible(false);
    element_->OnTap([this, action = std::move(action)](TapArgs& args) {
        args.Handled = true;
        if (enabled_)
            action();
    });
}

void SendButton::Set(SendGlyph glyph, bool enabled, bool busy, const QString& label)
{
    enabled_ = enabled;
    icon_->SetGlyph(glyph == SendGlyph::Microphone ? MicrophoneIcon : SendIcon);
    disc_->SetOpacity(enabled || busy ? 1 : 0.4);
    icon_->SetOpacity(enabled ? 1 : 0.7);
    icon_->SetCollapsed(busy);
    spinner_->SetCollapsed(!busy);
    spinner_->SetActive(busy);
    element_->SetToolTip(label);
    element_->SetAccessibleName(label);
}

} // namespace VorleQuib
