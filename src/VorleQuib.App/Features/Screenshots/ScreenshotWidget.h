#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Screenshots/ScreenshotWidgetSettings.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <functional>

namespace VorleQuib {

class TextBlock;

/// A small text link: the text and " ›", brighter under the pointer.
class HyperlinkLikeButton : public PanelOf<HyperlinkLikeButton, GridPanel> {
public:
    HyperlinkLikeButton(const QString& text, std::function<void()> action);

private:
    TextBlock* label_;
};

/// The screenshot widget: four capture buttons and, in the full style, the newest screenshot with a link to
/// the gallery. It follows the library only while the panel shows it.
class ScreenshotWidget : public PanelOf<ScreenshotWidget, GridPanel>, public IVorleVisibility {
public:
    explicit ScreenshotWidget(const WidgetContext& context);
    ~ScreenshotWidget() override;

    void OnVisibleChanged(bool visible) override;
    void RenderPreview();

    /// The buttons block's width for the widget's inner width.
    static double ButtonsWidth(ScreenshotWidgetStyle style, double innerWidth);

private:
    Element* Buttons(double width, double height);
    Element* Button(const QString& labelKey, char32_t glyph, bool accent, bool red, double width, double height,
                    std::function<void()> action);
    void ShowMenu(TapArgs& args);

    WidgetContext context_;
    ScreenshotWidgetSettings settings_;
    Grid* preview_ = nullptr;
    double previewWidth_ = 0;
    double previewHeight_ = 0;
    bool visible_ = false;
    QMetaObject::Connection changed_;
};

} // namespace VorleQuib
