#include "VorleQuib.App/Features/Tray/TrayWidget.h"

#include "VorleQuib.App/Features/Tray/TrayShelf.h"
#include "VorleQuib.Ui/Popups/ToolTips.h"

#include <algorithm>

namespace VorleQuib {

double TrayWidget::ShelfWidth(const WidgetContext& context)
{
    const int sides = context.Position == ArrayPosition::Single   ? 0
                      : context.Position == ArrayPosition::Middle ? 2
                                                                  : 1;
    return std::max(60.0, context.Width - sides * context.Padding);
}

TrayWidget::TrayWidget(const WidgetContext& context)
{
    shelf_ = &Add<TrayShelf>(context.Vorle, ShelfWidth(context), context.Height, true);
}

void TrayWidget::OnVisibleChanged(bool visible)
{
    shelf_->OnVisibleChanged(visible);
}

namespace TrayTips {

void Attach(Element& element, const QString& text)
{
    element.SetToolTip(text);
    element.PointerPressed.Add([&element](PointerArgs&) {
        ToolTips::Hide();
        element.SetToolTip({});
    });
    element.PointerExited.Add([&element, text](PointerArgs&) { element.SetToolTip(text); });
}

} // namespace TrayTips
} // namespace VorleQuib
