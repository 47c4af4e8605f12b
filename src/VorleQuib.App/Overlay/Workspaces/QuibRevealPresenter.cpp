/*
 * Turns a reveal state into opacity, transform, margin, collapse and blur, once per Apply call.
 * Blur goes to a separate element and is skipped until SetUp has named it. Remembered flags limit
 * collapse calls to changes and end a blur with a single reset.
 */
#include "VorleQuib.App/Overlay/Workspaces/QuibRevealPresenter.h"

#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Effects/ContentBlur.h"

namespace VorleQuib {

QuibRevealPresenter::QuibRevealPresenter(Element& host, Size2 size) : host_(host), size_(size)
{
    host_.SetOpacity(0);
    host_.SetCollapsed(true);
    host_.SetHitTestVisible(false);
}

void QuibRevealPresenter::SetUp(Element& element)
{
    blurred_ = &element;
    SetContentBlur(element, 0);
    blurring_ = false;
}

void QuibRevealPresenter::SetSize(Size2 size)
{
    size_ = size;
}

void QuibRevealPresenter::Apply(const QuibRevealState& state, double left, bool keepVisible, double lift)
{
    const bool hidden = state.Opacity <= 0.001 && !keepVisible;
    if (hidden != hidden_) {
        hidden_ = hidden;
        host_.SetCollapsed(hidden);
    }
    host_.SetHitTestVisible(state.Opacity > 0);
    host_.SetOpacity(state.Opacity);

    const Thickness margin{left, -lift, 0, 0};
    if (!(host_.Margin() == margin))
        host_.SetMargin(margin);

    // The pivot lies at lift because the margin raised the host by that much: with lift 10 the top
    // is at -10 and scaling still centres on 0.
    host_.SetCenterPoint(QPointF(size_.Width / 2, lift));
    host_.SetScale(state.Scale, state.Scale);
    host_.SetTranslation(0, state.Offset);

    if (blurred_) {
        const bool blurring = !hidden_ && state.Blur > BlurThreshold;
        // The old flag lets one last call through: blur 0.5, 0.1, 0.1 writes 0.5, then 0, then
        // nothing.
        if (blurring || blurring_)
            SetContentBlur(*blurred_, blurring ? state.Blur : 0);
        blurring_ = blurring;
    }
}

} // namespace VorleQuib
